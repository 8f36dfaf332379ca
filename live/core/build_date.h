#pragma once

#include <optional>
#include <string>

namespace tmn {

// The compile date in the compiler's date-macro form ("Dec 18 2006") as "yy.mm.dd" ("06.12.18"); none when the
// month is not one of the twelve English abbreviations or a number is missing.
std::optional<std::string> decodeBuildDate(const std::string& compileDate);

// decodeBuildDate, or on failure the internal-fault log line, a message box with the undecoded text and
// "Unknown build date". GUI thread (it may show a message box).
std::string buildDateText(const std::string& compileDate);

}  // namespace tmn
