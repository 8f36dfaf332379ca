/*
 * Checks ControlValue, a model that holds a control's ends, value, curve, default and integer
 * lock. It runs ordered setter steps on it and reads back its getters. A parameterised suite
 * passes each case's steps through apply, then compares the ends, the stored and caller-facing
 * values, the rounded integer and the inversion flag, and requires the derived positions to stay
 * finite. Plain tests cover the flags setValue returns, one warning per named control, the limit
 * on defaults, mapping between position and value, integer-locked drawing and truncatedPayload.
 * Step order matters throughout, because clamping starts only once both ends have been set.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/models/control_value.h"
#include "tests/support/log_capture.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// One step applied to a model, in order: an end, a value or a curve.
struct Step {
    enum Kind { Min, Max, Value, Curve } kind;
    double number;
};

// Runs one step on its setter. Cases depend on the order of their steps: a value set before both
// ends keeps its unclamped number.
void apply(ControlValue& model, const Step& step) {
    switch (step.kind) {
    case Step::Min:
        model.setMin(step.number);
        break;
    case Step::Max:
        model.setMax(step.number);
        break;
    case Step::Value:
        model.setValue(step.number);
        break;
    case Step::Curve:
        model.setCurve(step.number);
        break;
    }
}

// Expected state after all steps. minimum and maximum are the ends in ascending order, and stored
// is the value as kept against them. value is the caller's value, which differs from stored only
// on an inverted model.
struct ValueCase {
    const char* name;
    std::vector<Step> steps;
    float minimum, maximum, stored, value;
    // intValue is value rounded with halves going down: 2.5 gives 2, 2.51 gives 3, -2.5 gives -3.
    // A value of 1e38 saturates at the int maximum.
    int intValue;
    bool inverted;
};

class ControlValueRules : public ::testing::TestWithParam<ValueCase> {};

// Each case gets a fresh model, so no state carries from one case to the next. The two derived
// positions need only be finite, including on zero-width and widest ranges.
TEST_P(ControlValueRules, StoresClampsAndMirrors) {
    const ValueCase& c = GetParam();
    ControlValue model;
    for (const Step& step : c.steps) apply(model, step);
    EXPECT_EQ(model.minimum(), c.minimum);
    EXPECT_EQ(model.maximum(), c.maximum);
    EXPECT_FLOAT_EQ(model.storedValue(), c.stored);
    EXPECT_FLOAT_EQ(model.value(), c.value);
    EXPECT_EQ(model.intValue(), c.intValue);
    EXPECT_EQ(model.inverted(), c.inverted);
    EXPECT_TRUE(std::isfinite(model.normalisedValue()));
    EXPECT_TRUE(std::isfinite(model.drawingPosition()));
}

using S = Step;
// ReversedRangeInverts shows the mirroring: ends 10 then 0 give the range 0..10 with inversion,
// and a caller value of 2 is stored as 0 + 10 - 2 = 8. Once inverted, a later setMax sets the
// upper stored end: LaterEndsKeepTheInversion goes to 0..20 and stores 20 - 5 = 15, and
// ZeroWidthInverted narrows 4..5 to 4..4. NaN, infinities and magnitudes beyond float such as 1e40
// leave the previous value, end or curve in place. With both ends rejected, the defaults 0 and 1
// remain and 7 stays unclamped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlValueRules,
    ::testing::Values(
        ValueCase{"UnclampedBeforeBothEnds", {{S::Max, 10}, {S::Value, 20}}, 0, 10, 20, 20, 20, false},
        ValueCase{"ClampedAfterBothEnds",
                  {{S::Max, 10}, {S::Value, 20}, {S::Min, 0}, {S::Value, 20}},
                  0,
                  10,
                  10,
                  10,
                  10,
                  false},
        ValueCase{"ClampedBelow", {{S::Min, 0}, {S::Max, 10}, {S::Value, -3}}, 0, 10, 0, 0, 0, false},
        ValueCase{"EndsDoNotTouchTheValue", {{S::Value, 20}, {S::Min, 0}, {S::Max, 10}}, 0, 10, 20, 20, 20, false},
        ValueCase{"ReversedRangeInverts", {{S::Min, 10}, {S::Max, 0}, {S::Value, 2}}, 0, 10, 8, 2, 2, true},
        ValueCase{
            "InvertedClampsInCallerOrientation", {{S::Min, 10}, {S::Max, 0}, {S::Value, 12}}, 0, 10, 0, 10, 10, true},
        ValueCase{"LaterEndsKeepTheInversion",
                  {{S::Min, 10}, {S::Max, 0}, {S::Max, 20}, {S::Value, 5}},
                  0,
                  20,
                  15,
                  5,
                  5,
                  true},
        ValueCase{"HalfRoundsDown", {{S::Min, 0}, {S::Max, 10}, {S::Value, 2.5}}, 0, 10, 2.5, 2.5, 2, false},
        ValueCase{"AboveHalfRoundsUp", {{S::Min, 0}, {S::Max, 10}, {S::Value, 2.51}}, 0, 10, 2.51f, 2.51f, 3, false},
        ValueCase{
            "NegativeHalfRoundsDown", {{S::Min, -10}, {S::Max, 10}, {S::Value, -2.5}}, -10, 10, -2.5, -2.5, -3, false},
        ValueCase{"ZeroWidthRange", {{S::Min, 5}, {S::Max, 5}, {S::Value, 7}}, 5, 5, 5, 5, 5, false},
        ValueCase{"ZeroWidthInverted", {{S::Min, 5}, {S::Max, 4}, {S::Max, 4}, {S::Value, 9}}, 4, 4, 4, 4, 4, true},
        ValueCase{"NaNValueIgnored",
                  {{S::Min, 0}, {S::Max, 10}, {S::Value, 3}, {S::Value, kNaNDouble}},
                  0,
                  10,
                  3,
                  3,
                  3,
                  false},
        ValueCase{"InfiniteValuesIgnored",
                  {{S::Min, 0}, {S::Max, 10}, {S::Value, 3}, {S::Value, kInfDouble}, {S::Value, -kInfDouble}},
                  0,
                  10,
                  3,
                  3,
                  3,
                  false},
        ValueCase{"ValueBeyondFloatIgnored",
                  {{S::Min, 0}, {S::Max, 10}, {S::Value, 3}, {S::Value, 1e40}, {S::Value, -1e40}},
                  0,
                  10,
                  3,
                  3,
                  3,
                  false},
        ValueCase{"NaNEndsIgnored", {{S::Min, kNaNDouble}, {S::Max, kNaNDouble}, {S::Value, 7}}, 0, 1, 7, 7, 7, false},
        ValueCase{"InfiniteEndsIgnored",
                  {{S::Min, 0}, {S::Max, 10}, {S::Min, -kInfDouble}, {S::Max, kInfDouble}, {S::Value, 4}},
                  0,
                  10,
                  4,
                  4,
                  4,
                  false},
        ValueCase{"EndsBeyondFloatIgnored",
                  {{S::Min, -1e40}, {S::Max, 1e40}, {S::Min, 0}, {S::Max, 10}, {S::Value, 11}},
                  0,
                  10,
                  10,
                  10,
                  10,
                  false},
        ValueCase{"WidestRangeStaysFinite",
                  {{S::Min, -3e38}, {S::Max, 3e38}, {S::Value, 1e38}},
                  -3e38f,
                  3e38f,
                  1e38f,
                  1e38f,
                  std::numeric_limits<int>::max(),
                  false},
        ValueCase{"NaNCurveIgnored",
                  {{S::Curve, 3}, {S::Curve, kNaNDouble}, {S::Min, 0}, {S::Max, 1}, {S::Value, 0.5}},
                  0,
                  1,
                  0.5,
                  0.5,
                  0,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// setValue reports three flags: accepted means the number was usable, ruled means both ends were
// set so clamping applied, and changed means the stored value moved. Repeating a value reports no
// change, and NaN clears all three.
TEST(ControlValue, SetValueReportsChangesAndWhenTheRulesApply) {
    ControlValue model;
    EXPECT_TRUE(model.setValue(3).changed);
    EXPECT_FALSE(model.setValue(3).ruled) << "no ends yet";
    EXPECT_FALSE(model.setValue(3).changed);
    model.setMin(0);
    model.setMax(10);
    const ControlValue::SetOutcome same = model.setValue(3);
    EXPECT_TRUE(same.accepted && same.ruled && !same.changed);
    const ControlValue::SetOutcome rejected = model.setValue(kNaNDouble);
    EXPECT_FALSE(rejected.accepted || rejected.changed || rejected.ruled);
}

// The first control receives three unusable numbers through value, min and curve, yet its name
// appears on only one log line. The second control's name is counted separately, so the limit
// holds per control.
TEST(ControlValue, UnusableNumbersWarnOncePerControl) {
    LogCapture log;
    ControlValue first("IDS_FIRST");
    ControlValue second("IDS_SECOND");
    first.setValue(kNaNDouble);
    first.setMin(kInfDouble);
    first.setCurve(1e40);
    second.setMax(-kInfDouble);
    int firstLines = 0;
    int secondLines = 0;
    for (const auto& row : log.rows()) {
        if (row.text.find("IDS_FIRST") != std::string::npos) ++firstLines;
        if (row.text.find("IDS_SECOND") != std::string::npos) ++secondLines;
    }
    EXPECT_EQ(firstLines, 1);
    EXPECT_EQ(secondLines, 1);
}

// A default counts only up to 1e18: 5 and 1e18 are kept, while 1e19, 1e20 and NaN are not. A fresh
// model has no default.
TEST(ControlValue, DefaultExistsUpTo1e18) {
    struct Case {
        double value;
        bool exists;
    };
    for (const Case c : {Case{5, true}, Case{1e18, true}, Case{1e19, false}, Case{1e20, false}}) {
        ControlValue model;
        EXPECT_FALSE(model.hasDefault());
        model.setDefault(c.value);
        EXPECT_EQ(model.hasDefault(), c.exists) << c.value;
    }
    ControlValue model;
    model.setDefault(kNaNDouble);
    EXPECT_FALSE(model.hasDefault());
}

// Positions map linearly over the range. With ends -10 and 30 the width is 40, so value 10 is 20 /
// 40 = 0.5 and position 0.25 is -10 + 10 = 0.
TEST(ControlValue, PositionsAndValues) {
    ControlValue model;
    model.setMin(-10);
    model.setMax(30);
    EXPECT_DOUBLE_EQ(model.positionFromValue(-10), 0.0);
    EXPECT_DOUBLE_EQ(model.positionFromValue(10), 0.5);
    EXPECT_DOUBLE_EQ(model.valueFromPosition(0.25), 0.0);
    EXPECT_DOUBLE_EQ(model.valueFromPosition(1.0), 30.0);
}

// With the lock on, the drawing position uses the rounded value over 0..5. 2.6 rounds to 3, which
// draws at 0.6, while 2.5 and 2.49 both give 2, which draws at 0.4. 0.5 draws at 0 and 4.6 at 1.
// Without the lock, 2.5 draws at 0.5.
TEST(ControlValue, IntegerLockedDrawingPositions) {
    struct Case {
        double value;
        bool locked;
        double position;
    };
    for (const Case c : {Case{2.5, true, 0.4}, Case{2.6, true, 0.6}, Case{2.49, true, 0.4}, Case{2.5, false, 0.5},
                         Case{0.5, true, 0.0}, Case{4.6, true, 1.0}}) {
        ControlValue model;
        model.setMin(0);
        model.setMax(5);
        model.setIntegerLocked(c.locked);
        model.setValue(c.value);
        EXPECT_NEAR(model.drawingPosition(), c.position, 1e-6) << c.value << (c.locked ? " locked" : "");
        EXPECT_FLOAT_EQ(model.storedValue(), static_cast<float>(c.value)) << "the stored value is not rounded";
    }
}

// truncatedPayload turns a double into an int. It truncates toward zero (6.9 gives 6, -6.9 gives
// -6) and saturates at the int limits. NaN gives 0 and positive infinity gives the int maximum.
TEST(ControlValue, PayloadsTruncateTowardZeroWithinTheIntRange) {
    struct Case {
        double value;
        int payload;
    };
    for (const Case c :
         {Case{6.9, 6}, Case{-6.9, -6}, Case{0.0, 0}, Case{1e30, std::numeric_limits<int>::max()},
          Case{-1e30, std::numeric_limits<int>::min()}, Case{kNaNDouble, 0}, Case{kInfDouble, 2147483647}})
        EXPECT_EQ(truncatedPayload(c.value), c.payload) << c.value;
}

}  // namespace
}  // namespace tmn::test
