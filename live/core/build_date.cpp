/*
 * Turns the compiler's date text into a "yy.mm.dd" string. When the text cannot be read,
 * buildDateText logs it, shows it in a message box and answers a fixed text instead.
 */
#include "live/core/build_date.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "engine/bridge/message.h"
#include "engine/log/trace_log.h"

namespace tmn {

namespace {
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

std::optional<std::string> decodeBuildDate(const std::string& compileDate) {
    char month[4] = {};
    int day = 0;
    int year = 0;
    // %3s reads at most three characters, which month holds with its terminator. Fewer than three
    // converted fields give none.
    if (std::sscanf(compileDate.c_str(), "%3s %d %d", month, &day, &year) != 3) return std::nullopt;
    // A month text that matches none of the twelve names falls through to none.
    for (std::size_t index = 0; index < kMonthNames.size(); ++index) {
        if (kMonthNames[index] != month) continue;
        char text[48];
        // Example: "Dec 18 2006" matches index 11 and prints "06.12.18". Subtracting 2000 gives
        // two digits for the years 2000 to 2099.
        std::snprintf(text, sizeof text, "%02d.%02d.%02d", year - 2000, static_cast<int>(index) + 1, day);
        return std::string(text);
    }
    return std::nullopt;
}

std::string buildDateText(const std::string& compileDate) {
    if (std::optional<std::string> text = decodeBuildDate(compileDate)) return *text;
    pbLog(LogLevel::Bug, "Could not decode __DATE__ : %s", compileDate.c_str());
    qwxMessage(msg::kOk | msg::kIconError, "Could not decode __DATE__ : %s", compileDate.c_str());
    return "Unknown build date";
}

}  // namespace tmn
