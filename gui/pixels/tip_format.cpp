/*
 * Checks printf-style tip texts before formatting them with a double, plus a unit string for value
 * texts. A text that fails the check is returned as it is, with a warning. isTipFormat walks the
 * text with readConversion, and only after it accepts do formatTip and formatValueText hand the
 * text to formatChecked.
 */
#include "gui/pixels/tip_format.h"

#include <cstdio>
#include <cstring>

#include "engine/log/trace_log.h"

namespace tmn {
namespace {

// Longest width or precision accepted; keeps the formatted text short and its length representable.
constexpr size_t kMaxDigits = 3;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to kMaxDigits + 1 digits, one past the limit, so the caller can spot an overlong field
// such as the 1234 of "%1234f".
size_t skipDigits(std::string_view text, size_t at) {
    const size_t start = at;
    while (at < text.size() && isDigit(text[at]) && at - start <= kMaxDigits) ++at;
    return at;
}

// Reads one conversion after a '%' at `at`; returns its letter, or 0 when it is malformed. `at` ends past it.
char readConversion(std::string_view text, size_t& at) {
    while (at < text.size() && std::strchr("-+ #0", text[at]) != nullptr) ++at;
    size_t end = skipDigits(text, at);
    if (end - at > kMaxDigits) return 0;
    at = end;
    if (at < text.size() && text[at] == '.') {
        ++at;
        end = skipDigits(text, at);
        if (end - at > kMaxDigits) return 0;
        at = end;
    }
    // A trailing '%', or one followed only by flags and digits, is malformed.
    if (at >= text.size()) return 0;
    return text[at++];
}

bool isFloating(char conversion) { return conversion != 0 && std::strchr("feEgGaAF", conversion) != nullptr; }

std::string shownLiterally(std::string_view format) {
    pbLog(LogLevel::Warning, "Tip text is not a value format, shown as it is: \"%.*s\"",
          static_cast<int>(format.size()), format.data());
    return std::string(format);
}

// Formats through a checked format; the caller has validated it.
template <typename... Args>
std::string formatChecked(const std::string& format, Args... args) {
    // A null buffer only measures the output; a negative length means a formatting error, and the
    // format is returned unformatted.
    const int length = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (length < 0) return format;
    std::string out(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), args...);
    out.resize(static_cast<size_t>(length));
    return out;
}

}  // namespace

bool isTipFormat(std::string_view format, TipFormatKind kind) {
    // An embedded NUL would cut the format short at c_str(), so such a text is refused.
    if (format.find('\0') != std::string_view::npos) return false;
    int floating = 0;
    int strings = 0;
    for (size_t at = 0; at < format.size();) {
        if (format[at++] != '%') continue;
        if (at < format.size() && format[at] == '%') {
            ++at;
            continue;
        }
        const size_t start = at;
        const char conversion = readConversion(format, at);
        // Only one floating conversion is allowed, and it must come first. A bare %s, with no
        // flags, width or precision, may follow it only for Value. So "%.1f %s" passes and "%s
        // %.1f" fails.
        if (isFloating(conversion) && floating == 0 && strings == 0) {
            ++floating;
        } else if (kind == TipFormatKind::Value && conversion == 's' && at == start + 1 && floating == 1 &&
                   strings == 0) {
            ++strings;
        } else {
            return false;
        }
    }
    // Skin accepts a text with no conversion at all; Value needs exactly one floating conversion.
    return kind == TipFormatKind::Skin || floating == 1;
}

std::string formatTip(std::string_view format, double value) {
    if (!isTipFormat(format, TipFormatKind::Skin)) return shownLiterally(format);
    return formatChecked(std::string(format), value);
}

std::string formatValueText(std::string_view format, double value, std::string_view unit) {
    if (!isTipFormat(format, TipFormatKind::Value)) return shownLiterally(format);
    // Copied so that %s gets a NUL-terminated string.
    const std::string unitText(unit);
    return formatChecked(std::string(format), value, unitText.c_str());
}

}  // namespace tmn
