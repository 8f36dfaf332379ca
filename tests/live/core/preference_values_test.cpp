/*
 * Checks the value functions on raw record bytes. preferenceValueText formats a record's value by
 * type, applyPreferenceText parses text into it, and the switch and colour read and write
 * functions serve the check box and colour editors. Records come from the builder, mostly filled
 * with a marker byte, so onlyValueChanged can prove each write stayed inside the value's own
 * bytes. Short records must be refused by every function, and parsed numbers saturate at their
 * type's limits.
 */
#include "live/core/preference_values.h"

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live/core/preference_record_builder.h"

namespace tmn::test {
namespace {

// A non-zero marker, so any stray write of zeros shows up as a change.
constexpr uint8_t kValueFill = 0xA5;
// A value type that none of the functions handle.
constexpr int32_t kUnknownValueType = 9;

// How many value bytes a type's editor may write.
std::size_t valueWidth(int32_t valueType) {
    switch (valueType) {
    case PreferenceType::Int64:
    case PreferenceType::Double:
        return 8;
    case PreferenceType::Colour:
        return 3;
    case PreferenceType::Text:
        return kTextValueBlockSize;
    default:
        return 4;
    }
}

// True when every byte outside the value's own bytes is as it was.
bool onlyValueChanged(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, int32_t valueType) {
    if (before.size() != after.size()) return false;
    // Bytes in [kPreferenceValueOffset, end) may change; every other byte must match.
    const std::size_t end = kPreferenceValueOffset + valueWidth(valueType);
    for (std::size_t i = 0; i < before.size(); ++i)
        if ((i < kPreferenceValueOffset || i >= end) && before[i] != after[i]) return false;
    return true;
}

struct ValueTextCase {
    const char* name;
    int32_t valueType;
    std::vector<uint8_t> (*make)(int32_t valueType);
    std::string expected;
};

// The value is a template argument, so each instantiation fits the plain function pointer make.
template <typename T, T value>
std::vector<uint8_t> recordHolding(int32_t valueType) {
    std::vector<uint8_t> bytes = preferenceRecordBytes({.valueType = valueType});
    setPreferenceValue(bytes, value);
    return bytes;
}

// Ignores the type argument, which it takes only to match make.
std::vector<uint8_t> floatRecord(int32_t) {
    std::vector<uint8_t> bytes = preferenceRecordBytes({.valueType = PreferenceType::Float});
    setPreferenceValue(bytes, 1.5f);
    return bytes;
}

std::vector<uint8_t> doubleRecord(int32_t) {
    std::vector<uint8_t> bytes = preferenceRecordBytes({.valueType = PreferenceType::Double});
    setPreferenceValue(bytes, -1234.0000004);
    return bytes;
}

std::vector<uint8_t> textRecord(int32_t) {
    std::vector<uint8_t> bytes = preferenceRecordBytes({.valueType = PreferenceType::Text});
    stringToUtf32Block(kTextValueBlockSize, "Gerät \xF0\x9F\x8E\xB8", bytes.data() + kPreferenceValueOffset);
    return bytes;
}

// Fill 7 makes the value bytes non-zero, so an empty result comes from the type, not from zeroed
// bytes.
std::vector<uint8_t> plainRecord(int32_t valueType) { return preferenceRecordBytes({.valueType = valueType}, 7); }

TEST(PreferenceValues, ValueTextByType) {
    // Floating values print with six decimals, so -1234.0000004 shows as -1234.000000. Colours and
    // unknown types print nothing, even though their value bytes are non-zero.
    const ValueTextCase cases[] = {
        {"integer", PreferenceType::Integer, recordHolding<int32_t, -17>, "-17"},
        {"integer maximum", PreferenceType::Integer, recordHolding<int32_t, INT32_MAX>, "2147483647"},
        {"switch on", PreferenceType::Switch, recordHolding<int32_t, 2006>, "2006"},
        {"int64 minimum", PreferenceType::Int64, recordHolding<int64_t, INT64_MIN>, "-9223372036854775808"},
        {"float with six decimals", PreferenceType::Float, floatRecord, "1.500000"},
        {"double rounded to six decimals", PreferenceType::Double, doubleRecord, "-1234.000000"},
        {"colour shows nothing", PreferenceType::Colour, plainRecord, ""},
        {"text decoded", PreferenceType::Text, textRecord, "Gerät \xF0\x9F\x8E\xB8"},
        {"unknown type shows nothing", kUnknownValueType, plainRecord, ""},
    };
    for (const ValueTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preferenceValueText(c.make(c.valueType)), c.expected);
    }
}

// Each record is one byte shorter than its type needs, so every reader returns nothing and every
// writer returns false without touching a byte.
TEST(PreferenceValues, RecordsShorterThanTheirTypeShowAndTakeNothing) {
    for (const int32_t type :
         {PreferenceType::Integer, PreferenceType::Int64, PreferenceType::Switch, PreferenceType::Float,
          PreferenceType::Double, PreferenceType::Colour, PreferenceType::Text}) {
        SCOPED_TRACE(type);
        const std::vector<uint8_t> before =
            preferenceRecordOfSize({.valueType = type}, preferenceRecordNeed(type) - 1, kValueFill);
        std::vector<uint8_t> record = before;
        EXPECT_EQ(preferenceValueText(record), "");
        EXPECT_FALSE(applyPreferenceText(record, "1"));
        EXPECT_FALSE(writePreferenceSwitch(record, true));
        EXPECT_FALSE(writePreferenceColour(record, {1, 2, 3}));
        EXPECT_FALSE(preferenceColour(record));
        EXPECT_TRUE(record == before);
    }
    // 100 bytes do not even hold the fixed head, so the value type itself cannot be read.
    std::vector<uint8_t> stub(100, 0);
    EXPECT_EQ(preferenceValueText(stub), "");
    EXPECT_FALSE(applyPreferenceText(stub, "1"));
    EXPECT_FALSE(writePreferenceSwitch(stub, true));
    EXPECT_EQ(stub, std::vector<uint8_t>(100, 0));
}

struct ApplyTextCase {
    const char* name;
    int32_t valueType;
    std::string text;
    std::string expectedValueText;
};

TEST(PreferenceValues, ApplyParsesByTypeAndWritesOnlyTheValue) {
    const std::string longText(600, 'x');
    // Integers saturate at int32 limits even past the range of long. They accept leading spaces
    // and a sign and stop at the first non-digit, so "  +42 apples" gives 42; garbage and empty
    // text give 0. A switch stores 2006 when the parsed value is above 0, and 0 otherwise. NaN and
    // infinities become 0, a decimal comma ends the number ("3,75" gives 3), and text keeps 511 of
    // 600 characters.
    const ApplyTextCase cases[] = {
        {"integer", PreferenceType::Integer, "123", "123"},
        {"integer garbage gives 0", PreferenceType::Integer, "abc", "0"},
        {"integer above range saturates", PreferenceType::Integer, "99999999999", "2147483647"},
        {"integer below range saturates", PreferenceType::Integer, "-99999999999", "-2147483648"},
        {"integer beyond a long saturates", PreferenceType::Integer, "-99999999999999999999999", "-2147483648"},
        {"integer with spaces, sign and a tail", PreferenceType::Integer, "  +42 apples", "42"},
        {"empty integer gives 0", PreferenceType::Integer, "", "0"},
        {"int64 minimum", PreferenceType::Int64, "-9223372036854775808", "-9223372036854775808"},
        {"int64 above range saturates", PreferenceType::Int64, "9223372036854775808", "9223372036854775807"},
        {"int64 garbage gives 0", PreferenceType::Int64, "x1", "0"},
        {"switch 1 is on", PreferenceType::Switch, "1", "2006"},
        {"switch 0 is off", PreferenceType::Switch, "0", "0"},
        {"switch below 0 is off", PreferenceType::Switch, "-5", "0"},
        {"switch above range is on", PreferenceType::Switch, "99999999999", "2006"},
        {"switch garbage is off", PreferenceType::Switch, "on", "0"},
        {"float", PreferenceType::Float, "2.25", "2.250000"},
        {"float exponent", PreferenceType::Float, "-1.5e2", "-150.000000"},
        {"float garbage gives 0", PreferenceType::Float, "abc", "0.000000"},
        {"float nan gives 0", PreferenceType::Float, "nan", "0.000000"},
        {"float infinity gives 0", PreferenceType::Float, "-inf", "0.000000"},
        {"double", PreferenceType::Double, "-0.125", "-0.125000"},
        {"double decimal comma stops at the comma", PreferenceType::Double, "3,75", "3.000000"},
        {"text", PreferenceType::Text, "Pedal board", "Pedal board"},
        {"text cut at 511 characters", PreferenceType::Text, longText, longText.substr(0, 511)},
    };
    for (const ApplyTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a record filled with kValueFill. The written value is read back
        // through preferenceValueText, and onlyValueChanged proves that nothing outside the value
        // moved.
        const std::vector<uint8_t> before = preferenceRecordBytes({.valueType = c.valueType}, kValueFill);
        std::vector<uint8_t> record = before;
        EXPECT_TRUE(applyPreferenceText(record, c.text));
        EXPECT_EQ(preferenceValueText(record), c.expectedValueText);
        EXPECT_TRUE(onlyValueChanged(before, record, c.valueType));
    }
}

// The text printed for INT64_MIN must parse back to INT64_MIN, the one value whose magnitude does
// not fit a positive int64.
TEST(PreferenceValues, Int64MinimumGoesBackAndForth) {
    std::vector<uint8_t> record = preferenceRecordBytes({.valueType = PreferenceType::Int64});
    ASSERT_TRUE(applyPreferenceText(record, "-9223372036854775808"));
    EXPECT_EQ(preferenceValueAs<int64_t>(record), INT64_MIN);
    const std::string shown = preferenceValueText(record);
    // Clears the value, so the second apply has to write it again.
    setPreferenceValue<int64_t>(record, 0);
    ASSERT_TRUE(applyPreferenceText(record, shown));
    EXPECT_EQ(preferenceValueAs<int64_t>(record), INT64_MIN);
}

struct FloatRangeCase {
    const char* text;
    double expected;
};

TEST(PreferenceValues, FloatsBeyondTheirRangeSaturate) {
    // 1e50 overflows float and stores plus or minus FLT_MAX; 1e-50 underflows to 0.
    for (const FloatRangeCase c :
         {FloatRangeCase{"1e50", FLT_MAX}, FloatRangeCase{"-1e50", -FLT_MAX}, FloatRangeCase{"1e-50", 0.0}}) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> record = preferenceRecordBytes({.valueType = PreferenceType::Float});
        ASSERT_TRUE(applyPreferenceText(record, c.text));
        EXPECT_EQ(preferenceValueAs<float>(record), static_cast<float>(c.expected));
    }
    // 1e400 overflows even a double and stores plus or minus DBL_MAX.
    for (const FloatRangeCase c : {FloatRangeCase{"1e400", DBL_MAX}, FloatRangeCase{"-1e400", -DBL_MAX}}) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> record = preferenceRecordBytes({.valueType = PreferenceType::Double});
        ASSERT_TRUE(applyPreferenceText(record, c.text));
        EXPECT_EQ(preferenceValueAs<double>(record), c.expected);
    }
}

// Neither type takes text, so apply answers false and leaves every byte as it was.
TEST(PreferenceValues, ApplyOnColourAndUnknownTypesWritesNothing) {
    for (const int32_t type : {PreferenceType::Colour, kUnknownValueType}) {
        SCOPED_TRACE(type);
        const std::vector<uint8_t> before = preferenceRecordBytes({.valueType = type}, kValueFill);
        std::vector<uint8_t> record = before;
        EXPECT_FALSE(applyPreferenceText(record, "12"));
        EXPECT_TRUE(record == before);
    }
}

struct EditorWriteCase {
    int32_t valueType;
    bool switchWrites;
    bool colourWrites;
};

// Each record is exactly as long as its type needs, so a write past the value would leave the block.
TEST(PreferenceValues, CheckBoxAndColourWriteOnlyTheirTypesWithinTheBlock) {
    const EditorWriteCase cases[] = {
        {PreferenceType::Integer, true, false}, {PreferenceType::Int64, false, false},
        {PreferenceType::Switch, true, false},  {PreferenceType::Float, false, false},
        {PreferenceType::Double, false, false}, {PreferenceType::Colour, false, true},
        {PreferenceType::Text, false, false},   {kUnknownValueType, false, false},
    };
    for (const EditorWriteCase& c : cases) {
        SCOPED_TRACE(c.valueType);
        const std::vector<uint8_t> before = preferenceRecordBytes({.valueType = c.valueType}, kValueFill);
        std::vector<uint8_t> record = before;

        // Only Integer and Switch records accept a switch write, and preferenceSwitchOn then reads
        // on.
        EXPECT_EQ(writePreferenceSwitch(record, true), c.switchWrites);
        EXPECT_EQ(preferenceSwitchOn(record), c.switchWrites);
        if (c.switchWrites) {
            // On stores 2006 and off stores 0.
            EXPECT_EQ(preferenceValueAs<int32_t>(record), 2006);
            EXPECT_TRUE(writePreferenceSwitch(record, false));
            EXPECT_EQ(preferenceValueAs<int32_t>(record), 0);
            EXPECT_TRUE(onlyValueChanged(before, record, c.valueType));
            // Restores the record, so the colour half starts from the original bytes.
            record = before;
        }
        EXPECT_TRUE(record == before);

        // Only a Colour record takes a colour. The others keep every byte and give no colour back.
        EXPECT_EQ(writePreferenceColour(record, {10, 20, 30}), c.colourWrites);
        if (c.colourWrites) {
            const std::optional<PreferenceColour> colour = preferenceColour(record);
            ASSERT_TRUE(colour);
            EXPECT_EQ(colour->red, 10);
            EXPECT_EQ(colour->green, 20);
            EXPECT_EQ(colour->blue, 30);
            EXPECT_EQ(record.size(), before.size());
            EXPECT_TRUE(onlyValueChanged(before, record, c.valueType));
        } else {
            EXPECT_FALSE(preferenceColour(record));
            EXPECT_TRUE(record == before);
        }
    }
}

}  // namespace
}  // namespace tmn::test
