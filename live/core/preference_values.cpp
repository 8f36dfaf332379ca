/*
 * Reads and writes the value part of a preferences record's bytes, and parses the text the
 * dialog's editor supplies into each stored type. Each accessor first asks checkedValueType, so a
 * record shorter than its type needs is never read or written. Integer parsing saturates and float
 * parsing stays finite, so any text gives a storable value, with 0 when nothing parses. Floats
 * print and parse in the C locale, so the process locale's decimal mark does not change what is
 * stored.
 */
#include "live/core/preference_values.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <limits>

#include <locale.h>

#include "engine/state/name_block.h"
#include "live/core/preference_record.h"

namespace tmn {
namespace {

constexpr std::size_t kPrefValueTypeAt = offsetof(PreferenceRecordHead, valueType);

// The value type of a record that holds every byte its type needs; none for a shorter one.
std::optional<int32_t> checkedValueType(std::span<const uint8_t> record) {
    // Reading the type at offset 1544 needs the fixed part of 1680 bytes first.
    if (record.size() < kPreferenceValueOffset) return std::nullopt;
    const int32_t type = recordField<int32_t>(record, kPrefValueTypeAt);
    // An Integer record of only 1680 bytes fails here because its type needs 1692; an unknown type
    // needs only the fixed part and is returned.
    if (record.size() < preferenceRecordNeed(type)) return std::nullopt;
    return type;
}

bool isSwitchable(std::optional<int32_t> type) {
    // An empty optional equals neither type, so a short record is never switchable.
    return type == PreferenceType::Integer || type == PreferenceType::Switch;
}

// "%f" in the C locale.
std::string sixDecimals(double value) {
    // to_chars in fixed format ignores the locale: 1.5 gives "1.500000".
    char text[400];  // the longest is -DBL_MAX: sign, 309 digits, point and six decimals
    const std::to_chars_result end =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, 6);
    return std::string(text, end.ptr);
}

// The C locale for float parsing (the process locale may use a decimal comma); null when it cannot be made.
locale_t numberLocale() {
    // Made once on first use; newlocale returns null on failure, and the callers then fall back to
    // the process locale.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// A parsed float as stored: 0 when nothing parsed or the text spelled a non-finite value, the largest finite value
// of the sign on overflow.
template <typename Float>
Float finiteOrSaturated(Float value, bool parsed, bool outOfRange) {
    // "abc" gives 0; "inf" parses but is not finite and sets no ERANGE, so it gives 0; "1e400" as
    // a double gives the largest double, "-1e400" its negative; "1e-400" is finite and is kept.
    if (!parsed) return 0;
    if (std::isfinite(value)) return value;
    if (outOfRange) return std::copysign(std::numeric_limits<Float>::max(), value);
    return 0;
}

// Text read as a float of the given width in the C locale (or the process locale when the C one cannot be made),
// then kept finite as stored.
template <typename Float>
Float parseStoredFloat(std::string_view text, Float (*parseInLocale)(const char*, char**, locale_t),
                       Float (*parseInProcessLocale)(const char*, char**)) {
    // A string_view need not end in a NUL, so the text is copied before the C parsers read it.
    const std::string terminated(text);
    char* end = nullptr;
    // errno is cleared first so that ERANGE reflects only this parse.
    errno = 0;
    const locale_t locale = numberLocale();
    const Float value =
        locale ? parseInLocale(terminated.c_str(), &end, locale) : parseInProcessLocale(terminated.c_str(), &end);
    return finiteOrSaturated(value, end != terminated.c_str(), errno == ERANGE);
}

}  // namespace

int64_t parsePreferenceInt64(std::string_view text) {
    // strtoll skips leading blanks and ignores trailing text: "42kg" gives 42, while "kg" parses
    // nothing and gives 0.
    const std::string terminated(text);
    char* end = nullptr;
    const long long value = std::strtoll(terminated.c_str(), &end, 10);  // saturates on overflow
    if (end == terminated.c_str()) return 0;
    return value;
}

int32_t parsePreferenceInt32(std::string_view text) {
    const std::string terminated(text);
    char* end = nullptr;
    const long value = std::strtol(terminated.c_str(), &end, 10);  // saturates at the long's range
    if (end == terminated.c_str()) return 0;
    // Clamps where long is wider than 32 bits: "3000000000" gives 2147483647.
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

float parsePreferenceFloat(std::string_view text) { return parseStoredFloat<float>(text, strtof_l, std::strtof); }

double parsePreferenceDouble(std::string_view text) { return parseStoredFloat<double>(text, strtod_l, std::strtod); }

std::string preferenceValueText(std::span<const uint8_t> record) {
    const std::optional<int32_t> type = checkedValueType(record);
    if (!type) return {};
    switch (*type) {
    case PreferenceType::Integer:
    case PreferenceType::Switch:
        // A switch shows its raw stored integer, not on or off.
        return std::to_string(recordField<int32_t>(record, kPreferenceValueOffset));
    case PreferenceType::Int64:
        return std::to_string(recordField<int64_t>(record, kPreferenceValueOffset));
    case PreferenceType::Float:
        return sixDecimals(recordField<float>(record, kPreferenceValueOffset));
    case PreferenceType::Double:
        return sixDecimals(recordField<double>(record, kPreferenceValueOffset));
    case PreferenceType::Text:
        // The text block starts at 1680 and fills the rest of a 3728-byte record.
        return utf32BlockToString(record.data() + kPreferenceValueOffset, kTextValueBlockSize);
    // Colour and unknown types have no text form.
    default:
        return {};
    }
}

bool applyPreferenceText(std::span<uint8_t> record, std::string_view text) {
    const std::optional<int32_t> type = checkedValueType(record);
    if (!type) return false;
    switch (*type) {
    case PreferenceType::Integer:
        setRecordField<int32_t>(record, kPreferenceValueOffset, parsePreferenceInt32(text));
        return true;
    case PreferenceType::Int64:
        setRecordField<int64_t>(record, kPreferenceValueOffset, parsePreferenceInt64(text));
        return true;
    case PreferenceType::Switch:
        // Any number above 0 stores the on value: "5" turns it on, while "0", "-1" or "abc" store
        // 0.
        setRecordField<int32_t>(record, kPreferenceValueOffset,
                                parsePreferenceInt32(text) > 0 ? kPreferenceSwitchOn : 0);
        return true;
    case PreferenceType::Float:
        setRecordField<float>(record, kPreferenceValueOffset, parsePreferenceFloat(text));
        return true;
    case PreferenceType::Double:
        setRecordField<double>(record, kPreferenceValueOffset, parsePreferenceDouble(text));
        return true;
    case PreferenceType::Text:
        // The record check guarantees 2048 bytes from offset 1680, since 1680 + 2048 = 3728.
        stringToUtf32Block(kTextValueBlockSize, text, record.data() + kPreferenceValueOffset);
        return true;
    // Colours are not edited as text, so they are refused here.
    default:
        return false;
    }
}

bool writePreferenceSwitch(std::span<uint8_t> record, bool checked) {
    if (!isSwitchable(checkedValueType(record))) return false;
    // An Integer record also takes the on value or 0, replacing its number.
    setRecordField<int32_t>(record, kPreferenceValueOffset, checked ? kPreferenceSwitchOn : 0);
    return true;
}

bool preferenceSwitchOn(std::span<const uint8_t> record) {
    if (!isSwitchable(checkedValueType(record))) return false;
    // Only the exact on value counts as on; any other integer reads as off.
    return recordField<int32_t>(record, kPreferenceValueOffset) == kPreferenceSwitchOn;
}

bool writePreferenceColour(std::span<uint8_t> record, PreferenceColour colour) {
    if (checkedValueType(record) != PreferenceType::Colour) return false;
    // The three bytes at offsets 1680 to 1682 lie within the 1683 bytes a Colour record needs.
    record[kPreferenceValueOffset] = colour.red;
    record[kPreferenceValueOffset + 1] = colour.green;
    record[kPreferenceValueOffset + 2] = colour.blue;
    return true;
}

std::optional<PreferenceColour> preferenceColour(std::span<const uint8_t> record) {
    if (checkedValueType(record) != PreferenceType::Colour) return std::nullopt;
    return PreferenceColour{record[kPreferenceValueOffset], record[kPreferenceValueOffset + 1],
                            record[kPreferenceValueOffset + 2]};
}

}  // namespace tmn
