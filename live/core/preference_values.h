#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What the preferences dialog reads from and writes into the bytes of one record (size field first, layout in
// preference_record.h). Every write checks the record's value type and stays within its bytes, however short they
// are; numbers are formatted and parsed in the C locale. Any thread: the caller owns the bytes for the call.

namespace tmn {

// The value switch's "on" word (value types 1 and 3).
inline constexpr int32_t kPreferenceSwitchOn = 2006;

struct PreferenceColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// The value as the text editor shows it: types 1 and 3 as a 32-bit and type 2 as a 64-bit decimal, types 4 and 5
// with six decimals, type 7 the stored text. Empty for type 6, an unknown type and a record too short for its type.
std::string preferenceValueText(std::span<const uint8_t> record);

// Stores the text editor's text as the value: types 1 and 2 as decimal integers, type 3 as 2006 when the number is
// above 0 else 0, types 4 and 5 as floats, type 7 as a text block (at most 511 characters). Numbers out of the type's
// range saturate; text that does not parse (a non-finite float included) gives 0. False, with nothing written, for
// type 6, an unknown type and a record too short for its type.
bool applyPreferenceText(std::span<uint8_t> record, std::string_view text);

// The check box: 2006 when checked, else 0, into a type 1 or 3 record only. False when nothing was written.
bool writePreferenceSwitch(std::span<uint8_t> record, bool checked);
// True when a type 1 or 3 record holds 2006.
bool preferenceSwitchOn(std::span<const uint8_t> record);

// The colour control: red, green and blue bytes into a type 6 record only. False when nothing was written.
bool writePreferenceColour(std::span<uint8_t> record, PreferenceColour colour);
// The colour of a type 6 record; none for other types.
std::optional<PreferenceColour> preferenceColour(std::span<const uint8_t> record);

// The parsers behind apply. Leading white space and a sign are accepted and text after the number is ignored.
int32_t parsePreferenceInt32(std::string_view text);
int64_t parsePreferenceInt64(std::string_view text);
float parsePreferenceFloat(std::string_view text);
double parsePreferenceDouble(std::string_view text);

}  // namespace tmn
