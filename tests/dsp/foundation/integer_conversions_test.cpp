/*
 * Checks that the integer conversion helpers give defined, saturated results for NaN, infinities,
 * huge values and values at the edge of a cap. It also checks that their optional range and
 * row-count arguments clamp. Each row of the hostile table drives all four helpers with one input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/foundation/integer_conversions.h"
#include "tests/support/non_finite.h"

namespace tmn {
namespace {

// Hostile and edge values; a cap of 441000 samples (10 s at 44100 Hz).
TEST(IntegerConversions, HostileValuesConvertDefined) {
    const std::int32_t cap = delayLineCap(44100.0);
    ASSERT_EQ(cap, 441000);
    // Each row lists one input and what every helper must return for it. NaN maps to 0 throughout.
    // -2.5 shows integerPart truncating toward zero (-2) while floorToInt rounds down (-3).
    const struct {
        double value;
        std::int32_t integer;  // integerPart, full range
        std::int32_t floor;    // floorToInt, full range
        std::int32_t row;      // tableRow of 16 rows
        std::int32_t size;     // cappedSize(value, cap)
        // capped is true only above the cap: 441000.0 is not capped, while 441000.5 is, even
        // though its integer part equals the cap.
        bool capped;
    } rows[] = {
        {std::nan(""), 0, 0, 0, 0, false},
        {test::kInfDouble, kInt32Highest, kInt32Highest, 15, cap, true},
        {-test::kInfDouble, kInt32Lowest, kInt32Lowest, 0, 0, false},
        {1e30, kInt32Highest, kInt32Highest, 15, cap, true},
        {-1e30, kInt32Lowest, kInt32Lowest, 0, 0, false},
        {-2.5, -2, -3, 0, 0, false},
        {7.9, 7, 7, 7, 7, false},
        {441000.0, 441000, 441000, 15, cap, false},
        {441001.0, 441001, 441001, 15, cap, true},
        {441000.5, 441000, 441000, 15, cap, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(integerPart(row.value), row.integer) << row.value;
        EXPECT_EQ(floorToInt(row.value), row.floor) << row.value;
        EXPECT_EQ(tableRow(row.value, 16), row.row) << row.value;
        const CappedSize size = cappedSize(row.value, cap);
        EXPECT_EQ(size.size, row.size) << row.value;
        EXPECT_EQ(size.capped, row.capped) << row.value;
    }
}

TEST(IntegerConversions, RangesAndCaps) {
    // 12.7 is clamped to the upper bound 10, and floor(-0.5) = -1 is clamped to the lower bound 0.
    EXPECT_EQ(integerPart(12.7, 0, 10), 10);
    EXPECT_EQ(floorToInt(-0.5, 0, 10), 0);
    EXPECT_EQ(tableRow(3.0, 0), 0) << "no rows still answers a row";
    EXPECT_EQ(delayLineCap(48000.0), 480000);
    EXPECT_EQ(delayLineCap(std::nan("")), 1);
    EXPECT_EQ(delayLineCap(1e300), kInt32Highest);
}

}  // namespace
}  // namespace tmn
