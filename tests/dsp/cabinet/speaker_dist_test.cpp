/*
 * Tests speaker_dist, whose log and atan stages each get their own setup call reading one field of
 * SpeakerDistSettings: setupLogCurve reads stressA and setupAtanCurve reads stressB. Each setup
 * fills a curve description and a lookup table. Below a small stress the curve is marked bypass
 * and its table is the identity. processSample then runs a signal through the chain, which is
 * checked for level, for finite output under extreme settings and for making no allocation.
 */
#include "dsp/cabinet/speaker_dist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

// Value-initialises every setting and then sets only the two stress fields, so each test varies
// stress alone.
SpeakerDistSettings stress(float a, float b) {
    SpeakerDistSettings s{};
    s.stressA = a;
    s.stressB = b;
    return s;
}

TEST(SpeakerDist, StressBelowThresholdMakesIdentityTables) {
    speaker_dist dist;
    // 0.029 for the log curve and 0.02 for the atan curve both still count as bypass, as the
    // checks below require.
    dist.setupLogCurve(stress(0.029f, 0.0f), 44100.0f);
    dist.setupAtanCurve(stress(0.0f, 0.02f), 44100.0f);
    EXPECT_TRUE(dist.logCurve().bypass);
    EXPECT_TRUE(dist.atanCurve().bypass);
    for (float x : {0.0f, 0.25f, 1.0f, 1.9f}) {
        EXPECT_NEAR(dist.logTable().lookup(x), x, 1e-5f) << x;
    }
    for (float x : {0.0f, 3.0f, 50.0f, 99.0f}) {
        EXPECT_NEAR(dist.atanTable().lookup(x), x, 1e-3f) << x;
    }
}

TEST(SpeakerDist, CurvesFollowTheirFormulas) {
    speaker_dist dist;
    dist.setupLogCurve(stress(2.0f, 0.0f), 44100.0f);
    dist.setupAtanCurve(stress(0.0f, 4.0f), 44100.0f);
    EXPECT_FALSE(dist.logCurve().bypass);
    // For stressA 2 the drive is 6 and the scale 2.71 / 7, which equals 2.71 / (drive + 1) at this
    // point.
    EXPECT_FLOAT_EQ(dist.logCurve().drive, 6.0f);
    EXPECT_FLOAT_EQ(dist.logCurve().scale, 2.71f / 7.0f);
    EXPECT_FLOAT_EQ(dist.atanCurve().drive, 0.02f);
    // For stressB 4 the drive is 0.02 and the scale 100 / (0.6 + 0.2) = 125, the factor used in
    // the atan check below.
    EXPECT_FLOAT_EQ(dist.atanCurve().scale, 100.0f / (0.02f * 30.0f + 0.2f));
    // Points on the grid of the tables.
    const float logStep = 2.0f / 2048.0f;
    // In 2048 steps each, the log table spans [0, 2) and the atan table spans [0, 100).
    const float atanStep = 100.0f / 2048.0f;
    for (int i : {0, 1, 100, 1000, 2000}) {
        const float x = logStep * float(i);
        EXPECT_NEAR(dist.logTable().lookup(x), std::log(6.0f * x + 1.0f) * (2.71f / 7.0f), 1e-4f) << i;
        const float z = atanStep * float(i);
        EXPECT_NEAR(dist.atanTable().lookup(z), std::atan(0.02f * z) * 125.0f, 1e-3f) << i;
    }
}

TEST(SpeakerDist, SetupsAreIndependent) {
    speaker_dist dist;
    dist.setupLogCurve(stress(5.0f, 0.0f), 44100.0f);
    // stress(5, 0) leaves stressB at zero, so only the log curve leaves bypass.
    dist.setupAtanCurve(stress(5.0f, 0.0f), 44100.0f);
    EXPECT_FALSE(dist.logCurve().bypass);
    EXPECT_TRUE(dist.atanCurve().bypass);
    // Running the log setup again, now with zero stressA and a new rate, bypasses it and leaves
    // the atan curve as it was. The log kit's differentiator scale follows the new rate.
    dist.setupLogCurve(stress(0.0f, 5.0f), 48000.0f);
    EXPECT_TRUE(dist.logCurve().bypass);
    EXPECT_TRUE(dist.atanCurve().bypass);
    EXPECT_FLOAT_EQ(dist.logKit().differentiatorScale(), 48000.0f * 0.000022675737f);
    EXPECT_FLOAT_EQ(dist.atanKit().integratorScale(), 1.0f);
}

// With both curves bypassed the chain is a band-limited unity path: a low sine keeps most of its level.
TEST(SpeakerDist, BypassedChainPassesMidFrequencies) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        speaker_dist dist;
        dist.setupLogCurve(stress(0.0f, 0.0f), rate);
        dist.setupAtanCurve(stress(0.0f, 0.0f), rate);
        // One second of a 1 kHz sine at amplitude 0.5. Only the second half is measured, so the
        // chain's start-up does not count.
        const int n = int(rate);
        double in = 0.0;
        double out = 0.0;
        for (int i = 0; i < n; ++i) {
            const float x = 0.5f * std::sin(6.2831853f * 1000.0f * float(i) / rate);
            const float y = dist.processSample(x, 0);
            if (i > n / 2) {
                in += double(x) * x;
                out += double(y) * y;
            }
        }
        // RMS ratio of output to input, which must stay within a factor of two either way.
        const double ratio = std::sqrt(out / in);
        EXPECT_GT(ratio, 0.5) << rate;
        EXPECT_LT(ratio, 2.0) << rate;
    }
}

TEST(SpeakerDist, HostileStressKeepsOutputFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (SpeakerDistSettings s :
         {stress(nan, nan), stress(inf, -inf), stress(1e30f, 1e30f), stress(-5.0f, -5.0f), stress(10.0f, 10.0f)}) {
        speaker_dist dist;
        dist.setupLogCurve(s, 44100.0f);
        dist.setupAtanCurve(s, 44100.0f);
        for (int i = 0; i < 4096; ++i) {
            // The second argument alternates between 0 and 1 from sample to sample.
            const float y = dist.processSample(std::sin(0.02f * float(i)), i & 1);
            ASSERT_TRUE(std::isfinite(y)) << s.stressA << " sample " << i;
        }
    }
}

TEST(SpeakerDist, ProcessingAllocatesNothing) {
    speaker_dist dist;
    dist.setupLogCurve(stress(3.0f, 3.0f), 48000.0f);
    dist.setupAtanCurve(stress(3.0f, 3.0f), 48000.0f);
    float sum = 0.0f;
    ASSERT_NO_ALLOCATION({
        for (int i = 0; i < 1024; ++i) {
            sum += dist.processSample(float(i % 9) * 0.1f, i & 1);
        }
    });
    // The running sum also checks that every output stayed finite.
    EXPECT_TRUE(std::isfinite(sum));
}

}  // namespace
}  // namespace tmn::test
