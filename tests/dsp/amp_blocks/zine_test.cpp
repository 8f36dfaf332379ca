/*
 * Checks the single-precision sine table qwxZine<N>. fill writes one period, scaled by an
 * amplitude and raised by an offset, and a default-built table already holds a unit sine.
 * wrapPhase reduces a phase in place into [0, N), sending infinities and NaN to 0. lookup wraps
 * the caller's phase the same way, then interpolates linearly between neighbouring entries, with
 * the last entry pairing with entry 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "dsp/amp_blocks/zine.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// The angle runs in single precision (step 2 pi / N rounded to float, each sum rounded), so the table follows that
// angle exactly and the ideal sine within the drift it accumulates.
template <int N>
void expectSineTable(float amplitude, float offset) {
    qwxZine<N> zine;
    zine.fill(amplitude, offset);
    const float step = static_cast<float>(2.0 * std::numbers::pi / N);
    float angle = 0.0f;
    for (int i = 0; i < N; ++i) {
        const double onAngle = std::sin(static_cast<double>(angle)) * amplitude + offset;
        const double ideal = std::sin(2.0 * std::numbers::pi * i / N) * amplitude + offset;
        // The tolerance scales with the table's largest magnitude; for example, amplitude -2 and
        // offset 3 allow 5e-7.
        ASSERT_NEAR(zine.entries()[i], onAngle, 1e-7 * (std::fabs(amplitude) + std::fabs(offset))) << "entry " << i;
        ASSERT_NEAR(zine.entries()[i], ideal, 3e-5 * std::fabs(amplitude)) << "entry " << i;
        angle = angle + step;
    }
}

TEST(Zine, FillHoldsOnePeriodScaledAndOffset) {
    expectSineTable<256>(1.0f, 0.0f);
    expectSineTable<256>(0.5f, 0.5f);
    expectSineTable<512>(1.0f, 0.0f);
    expectSineTable<512>(-2.0f, 3.0f);
}

TEST(Zine, ConstructedTableIsAPlainSine) {
    const qwxZine<256> zine;
    EXPECT_EQ(zine.entries()[0], 0.0f);
    // With N = 256, entry 64 is a quarter period and entry 192 is three quarters, so the unit sine
    // reaches +1 and -1 there.
    EXPECT_NEAR(zine.entries()[64], 1.0f, 1e-6f);
    EXPECT_NEAR(zine.entries()[192], -1.0f, 1e-6f);
}

struct WrapCase {
    float phase;
    float expected;
};

TEST(Zine, WrapPhaseFollowsTheStepLoopsAndStaysBounded) {
    // A negative phase gains one period after reduction: -70000.5 leaves -112.5, which becomes
    // 143.5. A positive phase just loses whole periods: 65000.5 minus 253 periods is 232.5. A
    // float as large as 1e12 is a multiple of 256, so both signs land on 0.
    const WrapCase cases[] = {
        {0.0f, 0.0f},
        {255.5f, 255.5f},
        {256.0f, 0.0f},
        {300.25f, 44.25f},
        {-0.25f, 255.75f},
        {-10.0f, 246.0f},
        {-512.5f, 255.5f},
        {65536.0f, 0.0f},
        {-65536.0f, 0.0f},
        {65000.5f, 232.5f},
        {1e12f, std::fmod(1e12f, 256.0f)},
        {-1e12f, 0.0f},
        {-70000.5f, std::fmod(-70000.5f, 256.0f) + 256.0f},
        {3.0e38f, std::fmod(3.0e38f, 256.0f)},
        {kInf, 0.0f},
        {-kInf, 0.0f},
        {kNaN, 0.0f},
    };
    for (const WrapCase& c : cases) {
        float phase = c.phase;
        qwxZine<256>::wrapPhase(phase);
        EXPECT_EQ(phase, c.expected) << "phase " << c.phase;
        // The bounds also hold for the non-finite and huge inputs, so every wrapped phase here can
        // index the table.
        EXPECT_GE(phase, 0.0f);
        EXPECT_LT(phase, 256.0f);
    }
}

struct LookupCase {
    float phase;
    int i0;
    int i1;
    float fraction;
    float wrapped;
};

TEST(Zine, LookupInterpolatesFromThePhaseBeforeTheWrap) {
    qwxZine<256> zine;
    zine.fill(1.0f, 0.0f);
    const auto& t = zine.entries();
    // Each case gives the two entries and the fraction lookup must blend, and the phase it must
    // leave behind. For example, -300.5 wraps to 211.5, blending entries 211 and 212 equally, and
    // 255.5 blends entry 255 with entry 0.
    const LookupCase cases[] = {
        {255.5f, 255, 0, 0.5f, 255.5f},    {-0.25f, 255, 0, 0.75f, 255.75f},
        {64.0f, 64, 65, 0.0f, 64.0f},      {300.25f, 44, 45, 0.25f, 44.25f},
        {-300.5f, 211, 212, 0.5f, 211.5f}, {1e12f, 0, 1, 0.0f, std::fmod(1e12f, 256.0f)},
        {kInf, 0, 1, 0.0f, 0.0f},          {kNaN, 0, 1, 0.0f, 0.0f},
    };
    for (const LookupCase& c : cases) {
        float phase = c.phase;
        const float value = zine.lookup(phase);
        const float expected = t[c.i1] * c.fraction + (1.0f - c.fraction) * t[c.i0];
        EXPECT_FLOAT_EQ(value, expected) << "phase " << c.phase;
        // lookup writes the wrapped phase back into its argument.
        EXPECT_EQ(phase, c.wrapped) << "phase " << c.phase;
    }
}

TEST(Zine, LookupOfAHugePhaseTakesTheIndexFromTheReducedPhase) {
    qwxZine<256> zine;
    zine.fill(1.0f, 0.0f);
    for (const float huge : {70000.75f, 1e9f + 64.0f, -1e20f, 3.4e38f, -3.4e38f}) {
        float phase = huge;
        // The fmod result keeps the phase's sign, and lookup wraps it again, so both calls must
        // reach the same index and fraction bit for bit.
        float reduced = std::fmod(huge, 256.0f);
        const float expected = zine.lookup(reduced);
        EXPECT_EQ(zine.lookup(phase), expected) << huge;
        EXPECT_TRUE(std::isfinite(expected));
    }
}

}  // namespace
}  // namespace tmn::test
