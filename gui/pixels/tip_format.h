#pragma once

#include <string>
#include <string_view>

namespace tmn {

// What a tip text may hold when it is used as a printf format.
enum class TipFormatKind {
    Skin,   // at most one floating conversion (f, e, g, a with flags, width, precision) for one double
    Value,  // a floating conversion, optionally followed by one %s for the unit text
};

// Whether `format` can be given to printf with one double (Skin) or one double and one string (Value).
// "%%" is allowed in both; no conversion at all is allowed for Skin.
bool isTipFormat(std::string_view format, TipFormatKind kind);

// A skin tip text with the value: the format applied when it is a Skin format, otherwise the text as it is,
// with one warning line.
std::string formatTip(std::string_view format, double value);

// A value text: the format applied to value and unit when it is a Value format, otherwise the text as it is,
// with one warning line.
std::string formatValueText(std::string_view format, double value, std::string_view unit);

}  // namespace tmn
