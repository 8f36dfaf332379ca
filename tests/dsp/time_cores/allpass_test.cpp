/*
 * Checks a delay element that offers both a feedback comb and an allpass step over one buffer. The
 * constructor allocates ten samples beyond the requested length and starts with the delay equal to
 * that length and feedback 0.5. setDelay and setFeedback change these later. The impulse tests
 * trace each recursion over several delay periods, and a long silent tail must leave only exact
 * zeros.
 */
#include "dsp/time_cores/allpass.h"

#include "tests/support/allocation_guard.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace tmn::test {
namespace {

TEST(Allpass, ConstructedReadsLieTheLengthBehind) {
    for (int n : {0, 1, 30, 1146}) {
        qwxAllpass element(n);
        EXPECT_EQ(element.size(), n + 10);
        EXPECT_EQ(element.delay(), n);
        EXPECT_EQ(element.feedback(), 0.5f);
        EXPECT_EQ(element.feedbackSquared(), 0.25f);
    }
    qwxAllpass negative(-5);
    // A negative length counts as zero, leaving only the ten spare samples.
    EXPECT_EQ(negative.size(), 10);
}

TEST(Allpass, CombImpulseRepeatsEveryDelayScaledByG) {
    constexpr int kDelay = 7;
    qwxAllpass comb(40);
    comb.setDelay(kDelay);
    comb.setFeedback(0.6f);
    float expected = 1.0f;
    // The first echo comes out at sample 7 with amplitude 1, then 0.6, 0.36 and so on every seven
    // samples; every other output is exactly zero.
    for (int i = 0; i < 5 * kDelay + 1; ++i) {
        const float y = comb.processComb(i == 0 ? 1.0f : 0.0f);
        if (i > 0 && i % kDelay == 0) {
            EXPECT_FLOAT_EQ(y, expected) << i;
            expected *= 0.6f;
        } else {
            EXPECT_EQ(y, 0.0f) << i;
        }
    }
}

TEST(Allpass, AllpassImpulseFollowsItsRecursion) {
    // y[n] = (1 - g^2)(x[n-L] + g y[n-L]) - g x[n]: -g at 0, then (1 - g^2)^2 at L, then (1 - g^2) g y[n-L].
    constexpr int kDelay = 23;
    for (float g : {0.05f, 0.5f, 0.9f}) {
        qwxAllpass section(100);
        section.setDelay(kDelay);
        section.setFeedback(g);
        // For g = 0.5, k = 0.75, so the peak at 23 is 0.5625 and the one at 46 is 0.5625 × 0.375 ≈
        // 0.211.
        const double k = 1.0 - static_cast<double>(g) * g;
        double expected = k * k;
        for (int i = 0; i < 4 * kDelay + 1; ++i) {
            const float y = section.processAllpass(i == 0 ? 1.0f : 0.0f);
            if (i == 0) {
                EXPECT_FLOAT_EQ(y, -g);
            } else if (i % kDelay == 0) {
                EXPECT_NEAR(y, expected, 1e-6) << g << " at " << i;
                expected *= k * g;
            } else {
                EXPECT_EQ(y, 0.0f) << i;
            }
        }
    }
}

TEST(Allpass, DelayIsClampedIntoTheBuffer) {
    struct Case {
        int requested;
        int delay;
    };
    // Constructed with 30, the buffer holds 40 samples, so the delay is clamped to the range 0
    // through 39.
    const Case cases[] = {{-9, 0}, {0, 0}, {5, 5}, {39, 39}, {40, 39}, {1000000, 39}};
    for (const Case& c : cases) {
        qwxAllpass element(30);
        element.setDelay(c.requested);
        EXPECT_EQ(element.delay(), c.delay) << c.requested;
    }
}

TEST(Allpass, FeedbackTailEndsInZeroNotSubnormals) {
    qwxAllpass comb(10);
    comb.setDelay(3);
    comb.setFeedback(0.5f);
    comb.processComb(1.0f);
    // At g = 0.5 the echo halves every three samples and falls far below the smallest normal
    // float. The buffer must then hold positive zeros, never subnormals or negative zero.
    ASSERT_NO_ALLOCATION(for (int i = 0; i < 3000; ++i) comb.processComb(0.0f));
    for (float v : comb.outputBuffer()) {
        EXPECT_TRUE(v == 0.0f || std::isnormal(v)) << v;
        EXPECT_FALSE(std::signbit(v) && v == 0.0f);
    }
}

}  // namespace
}  // namespace tmn::test
