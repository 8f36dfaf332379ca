#include "gui/models/tuner_display.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

constexpr double kDegree = 3.14159265358979 / 180.0;

// The scale's pivot is (w / 2, h - 5) with w / 2 an integer division; 0 cents points straight up and +-50 cents lie
// 72.5 degrees to either side (within a hundredth of a pixel: the scale's degree is 3.1415 / 180 radians).
TEST(TunerScale, GeometryFollowsTheCents) {
    const struct {
        int width;
        float cents;
        double degreesFromUp;
    } rows[] = {{220, 0.0f, 0.0}, {221, 0.0f, 0.0}, {220, 50.0f, 72.5}, {220, -50.0f, -72.5}, {220, 10.0f, 14.5}};
    constexpr int kHeight = 120;
    constexpr float kRadius = 90.0f;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cents);
        const ScalePoint tip = scalePoint(row.width, kHeight, row.cents, kRadius);
        const ScalePoint pivot = scalePoint(row.width, kHeight, row.cents, 0.0f);
        EXPECT_FLOAT_EQ(pivot.x, static_cast<float>(row.width / 2));
        EXPECT_FLOAT_EQ(pivot.y, kHeight - 5.0f);
        EXPECT_NEAR(tip.x, row.width / 2 + kRadius * std::sin(row.degreesFromUp * kDegree), 0.01);
        EXPECT_NEAR(tip.y, kHeight - 5 - kRadius * std::cos(row.degreesFromUp * kDegree), 0.01);
    }
}

TEST(TunerScale, NeedleClosesAQuarterOfTheDistancePerTick) {
    for (float target : {20.0f, -37.5f, 0.0f}) {
        float needle = 12.0f;
        for (int tick = 0; tick < 20; ++tick) {
            const float before = target - needle;
            needle = nextNeedle(needle, target);
            EXPECT_NEAR(target - needle, 0.75f * before, 1e-4f);
        }
    }
}

// Opacity 0.5 - 0.03 x jump, never below 0; an octave's jump hides the needle and the names.
TEST(TunerScale, JumpsFadeTheNeedleAndHideTheName) {
    const struct {
        TunerReading now;
        TunerReading previous;
        double jump;
        float opacity;
    } rows[] = {
        {{48, 3.0f, 2.0f}, {48, 3.0f, 2.0f}, 0.0, 0.5f},
        {{48, 8.0f, 2.0f}, {48, -2.0f, 2.0f}, 10.0, 0.2f},
        {{36, 0.0f, 2.0f}, {24, 0.0f, 2.0f}, 1200.0, 0.0f},
        {{24, 40.0f, 2.0f}, {25, -40.0f, 2.0f}, 20.0, 0.0f},
    };
    for (const auto& row : rows) {
        const double jump = noteJump(row.now, row.previous);
        EXPECT_NEAR(jump, row.jump, 1e-4);
        EXPECT_NEAR(needleOpacity(jump), row.opacity, 1e-6f);
    }
    const TunerReading octave{36, 0.0f, 3.0f};
    const TunerReading before{24, 0.0f, 3.0f};
    EXPECT_FALSE(showsNoteName(octave, before, noteJump(octave, before), kScaleNameJump));
    EXPECT_FALSE(showsNoteName(octave, before, noteJump(octave, before), kStrobeNameJump));
}

// Both ticks above 1.5 and a jump below 90 (the scale) or 50 (the strobe).
TEST(TunerScale, NameRules) {
    const struct {
        float clarity;
        float previousClarity;
        double jump;
        bool onScale;
        bool inStrobe;
    } rows[] = {
        {2.0f, 2.0f, 0.0, true, true},    {1.5f, 2.0f, 0.0, false, false}, {2.0f, 1.5f, 0.0, false, false},
        {1.51f, 1.51f, 49.9, true, true}, {2.0f, 2.0f, 50.0, true, false}, {2.0f, 2.0f, 89.9, true, false},
        {2.0f, 2.0f, 90.0, false, false}, {0.0f, 0.0f, 0.0, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.clarity << " " << row.previousClarity << " " << row.jump);
        const TunerReading now{48, 0.0f, row.clarity};
        const TunerReading previous{48, 0.0f, row.previousClarity};
        EXPECT_EQ(showsNoteName(now, previous, row.jump, kScaleNameJump), row.onScale);
        EXPECT_EQ(showsNoteName(now, previous, row.jump, kStrobeNameJump), row.inStrobe);
    }
}

// The jump is computed in double for any note index and any finite cents; cents and clarity that are not finite
// count as 0.
TEST(TunerScale, HugeAndNonFiniteReadingsStayFinite) {
    const TunerReading cleaned = finiteReading({48, kNaN, kInf});
    EXPECT_EQ(cleaned.note, 48);
    EXPECT_EQ(cleaned.cents, 0.0f);
    EXPECT_EQ(cleaned.clarity, 0.0f);
    EXPECT_EQ(finiteReading({1, -kInf, 2.0f}).cents, 0.0f);
    const struct {
        TunerReading now;
        TunerReading previous;
    } rows[] = {
        {{INT_MAX, 3.4e38f, 2.0f}, {INT_MIN, -3.4e38f, 2.0f}},
        {{INT_MIN, 0.0f, 2.0f}, {INT_MAX, 0.0f, 2.0f}},
        {{-1, 1e30f, 2.0f}, {96, 0.0f, 2.0f}},
    };
    for (const auto& row : rows) {
        const double jump = noteJump(row.now, row.previous);
        EXPECT_TRUE(std::isfinite(jump));
        EXPECT_GT(jump, 1e9);
        EXPECT_EQ(needleOpacity(jump), 0.0f);
        const float needle = nextNeedle(nextNeedle(0.0f, row.now.cents), row.now.cents);
        EXPECT_TRUE(std::isfinite(needle));
        const ScalePoint tip = scalePoint(220, 120, needle, kNeedleOuter);
        EXPECT_TRUE(std::isfinite(tip.x) && std::isfinite(tip.y));
    }
}

// A steady +10 cents at clarity 2 moves the bars 5 pixels right per tick and wraps them back by 60 once past 0;
// once the signal stops they drift at 2 x 10 / 24 pixels per tick.
TEST(TunerStrobeTest, SteadyNoteAndDrift) {
    TunerStrobe strobe;
    const TunerReading note{48, 10.0f, 2.0f};
    std::vector<float> phases;
    for (int tick = 0; tick < 13; ++tick) {
        strobe.advance(note, true);
        phases.push_back(strobe.phase());
    }
    const std::vector<float> expected{-55, -50, -45, -40, -35, -30, -25, -20, -15, -10, -5, 0, -55};
    EXPECT_EQ(phases, expected);
    const float before = strobe.phase();
    strobe.advance({48, 0.0f, 0.0f}, false);
    EXPECT_NEAR(strobe.phase() - before, 2.0f * 10.0f / 24.0f, 1e-5f);
    EXPECT_EQ(tunerStrobeColour(true), (Rgb{255, 66, 66}));
    EXPECT_EQ(tunerStrobeColour(false), (Rgb{150, 70, 70}));
}

// Bar k covers columns trunc(k x spacing + phase) to that + 14 and the geometry's rows, clipped to a 3-pixel margin.
TEST(TunerStrobeTest, BarsAreClippedToTheMargin) {
    const StrobeBars tuner = strobeBars(-55.5f, kTunerStrobe, 340, 68);
    ASSERT_GE(tuner.count, 1);
    EXPECT_EQ(tuner.bars[0].left, 4) << "trunc(60 - 55.5) = 4; bar 0 lies wholly left of the margin";
    EXPECT_EQ(tuner.bars[0].right, 19);
    EXPECT_EQ(tuner.bars[0].top, 50);
    EXPECT_EQ(tuner.bars[0].bottom, 60);
    for (int k = 0; k < tuner.count; ++k) {
        const StrobeBar& bar = tuner.bars[static_cast<size_t>(k)];
        EXPECT_GE(bar.left, 3);
        EXPECT_LE(bar.right, 340 - 3);
        EXPECT_LT(bar.left, bar.right);
    }
    const StrobeBars clipped = strobeBars(-10.0f, kTunerStrobe, 340, 68);
    EXPECT_EQ(clipped.bars[0].left, 3) << "columns -10 to 4 keep 3 and 4";
    EXPECT_EQ(clipped.bars[0].right, 5);
    const StrobeBars string = strobeBars(0.0f, kStringStrobe, 300, 26);
    EXPECT_EQ(string.count, 10);
    EXPECT_EQ(string.bars[0].top, 6);
    EXPECT_EQ(string.bars[0].bottom, 20);
    EXPECT_EQ(string.bars[9].left, 270);
    EXPECT_EQ(string.bars[9].right, 285);
    EXPECT_EQ(strobeBars(0.0f, kTunerStrobe, 340, 40).count, 0) << "rows 50-59 lie below a 40-pixel image";
}

// The reference wrap: one step each way, as a single-step strobe would take it.
float singleStepWrap(float phase, const StrobeGeometry& geometry) {
    if (phase < geometry.lowest) phase += geometry.wrapStep;
    if (phase > 0.0f) phase -= geometry.wrapStep;
    return phase;
}

// Where one step suffices (strings below 30 cents a tick, the tuner below 60 pixels a tick), the phases are exactly
// the single-step rule's.
TEST(TunerStrobeTest, SmallStepsGiveTheSingleStepRulesPhases) {
    std::mt19937 random(59);
    std::uniform_real_distribution<float> stringCents(-29.99f, 29.99f);
    std::uniform_real_distribution<float> tunerCents(-119.9f, 119.9f);
    float phase = 0.0f;
    float reference = 0.0f;
    for (int tick = 0; tick < 20000; ++tick) {
        const float cents = stringCents(random);
        phase = nextStringPhase(phase, cents);
        reference = singleStepWrap(reference + cents, kStringStrobe);
        ASSERT_EQ(phase, reference) << "tick " << tick;
    }
    TunerStrobe strobe;
    float tunerReference = 0.0f;
    for (int tick = 0; tick < 20000; ++tick) {
        const float cents = tunerCents(random);
        strobe.advance({48, cents, 2.0f}, true);
        tunerReference = singleStepWrap(tunerReference + 0.5f * cents, kTunerStrobe);
        ASSERT_EQ(strobe.phase(), tunerReference) << "tick " << tick;
    }
}

// Strings report a fixed cents value while their band is silent, about 26 to 41 cents: 10000 ticks at +37 keep the
// phase in range and bars on the strip; so do huge and non-finite values.
TEST(TunerStrobeTest, RunawayHugeAndNonFiniteStepsStayInRange) {
    const float steps[] = {37.0f, -37.0f, 41.0f, 1e30f, -1e30f, 3.4e38f, kInf, -kInf, kNaN};
    for (float cents : steps) {
        SCOPED_TRACE(cents);
        float phase = 0.0f;
        for (int tick = 0; tick < 10000; ++tick) {
            phase = nextStringPhase(phase, cents);
            ASSERT_GE(phase, kStringStrobe.lowest);
            ASSERT_LE(phase, 0.0f);
        }
        EXPECT_GE(strobeBars(phase, kStringStrobe, 300, 26).count, 1);

        TunerStrobe strobe;
        strobe.advance(finiteReading({48, cents, 1000.0f}), true);
        for (int tick = 0; tick < 10000; ++tick) {
            strobe.advance({48, 0.0f, 0.0f}, false);
            ASSERT_GE(strobe.phase(), kTunerStrobe.lowest);
            ASSERT_LE(strobe.phase(), 0.0f);
        }
        EXPECT_GE(strobeBars(strobe.phase(), kTunerStrobe, 340, 68).count, 1);
    }
    EXPECT_EQ(wrapStrobePhase(kNaN, kTunerStrobe), 0.0f);
    EXPECT_EQ(wrapStrobePhase(-kInf, kStringStrobe), 0.0f);
}

// s = min(1, 0.03 x strength): (66 s, 255 s, 66 s) truncated, and no cents text below s = 0.25.
TEST(StringStrobe, StrengthSetsColourAndText) {
    const struct {
        float strength;
        Rgb colour;
        const char* text;
    } rows[] = {
        {0.0f, {0, 0, 0}, ""},           {8.33f, {16, 63, 16}, ""},       {8.34f, {16, 63, 16}, "(12)"},
        {16.67f, {33, 127, 33}, "(12)"}, {33.34f, {66, 255, 66}, "(12)"}, {1000.0f, {66, 255, 66}, "(12)"},
        {-5.0f, {0, 0, 0}, ""},          {kNaN, {0, 0, 0}, ""},           {kInf, {0, 0, 0}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.strength);
        EXPECT_EQ(stringStrobeColour(row.strength), row.colour);
        EXPECT_EQ(stringCentsText(12.9f, row.strength), row.text);
    }
    const struct {
        float cents;
        const char* text;
    } texts[] = {{-3.9f, "(-3)"},           {0.4f, "(0)"}, {-0.4f, "(0)"}, {1e30f, "(2147483647)"},
                 {-1e30f, "(-2147483648)"}, {kNaN, "(0)"}, {-kInf, "(0)"}};
    for (const auto& row : texts) EXPECT_EQ(stringCentsText(row.cents, 50.0f), row.text) << row.cents;
}

// Steps stay within 0..96 (96 is "-"); a press at an end changes nothing; a stored target outside comes back in.
TEST(StringTargets, StepsAreLimitedToTheNotes) {
    const struct {
        int current;
        int step;
        std::optional<int> next;
    } rows[] = {
        {95, 1, 96},      {96, 1, std::nullopt}, {0, -1, std::nullopt}, {19, -1, 18},
        {19, 1, 20},      {200, -1, 96},         {200, 1, 96},          {-5, 1, 0},
        {INT_MAX, 1, 96}, {INT_MIN, -1, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(steppedTargetNote(row.current, row.step), row.next) << row.current << " " << row.step;
}

}  // namespace
}  // namespace tmn::test
