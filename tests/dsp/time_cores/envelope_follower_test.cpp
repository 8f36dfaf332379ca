/*
 * Checks the envelope detector's one-pole smoothing and the attack/release pair built on it. The
 * coefficient is exp(-1000 / (ms × rate)). Hostile time constants fall back to a 0.1 ms floor, and
 * unusable rates are ignored. Each follow moves the state 1 − coefficient of the way to the input.
 * AttRelEnvelope uses its attack detector while the input rises and its release detector while it
 * falls, and passes its sample rate to both.
 */
#include "dsp/time_cores/envelope_follower.h"
#include "tests/support/non_finite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tmn::test {
namespace {

TEST(EnvelopeDetector, CoefficientIsExpOfMinusOneOverTimeConstantInSamples) {
    struct Case {
        double ms;
        double rate;
        double coefficient;
    };
    // Worked example: 10 ms at 44100 Hz is 441 samples, so exp(-1 / 441) = 0.997735; at 88200 Hz
    // the same 10 ms is 882 samples, giving exp(-1 / 882) = 0.998867.
    const Case cases[] = {
        {10.0, 44100.0, 0.997735},
        {100.0, 44100.0, 0.999773},
        {5.0, 44100.0, 0.995475},
        {10.0, 88200.0, 0.998867},
        {1.0, 48000.0, std::exp(-1000.0 / 48000.0)},
    };
    for (const Case& c : cases) {
        EnvelopeDetector detector(c.ms);
        detector.setSampleRate(c.rate);
        EXPECT_NEAR(detector.coefficient(), c.coefficient, 5e-7) << c.ms << " ms at " << c.rate;
        EXPECT_DOUBLE_EQ(detector.timeConstant(), c.ms);
        EXPECT_DOUBLE_EQ(detector.sampleRate(), c.rate);
    }
}

TEST(EnvelopeDetector, HostileTimeConstantsCountAsTheFloor) {
    // Negative, hugely negative, NaN and minus infinity must all read back as the 0.1 ms floor and
    // still give a coefficient inside [0, 1].
    for (double ms : {-1.0, -1e30, kNaNDouble, -kInfDouble}) {
        EnvelopeDetector detector(10.0);
        detector.setTimeConstant(ms);
        EXPECT_DOUBLE_EQ(detector.timeConstant(), 0.1) << ms;
        EXPECT_GE(detector.coefficient(), 0.0);
        EXPECT_LE(detector.coefficient(), 1.0);
    }
}

TEST(EnvelopeDetector, RatesThatAreNotPositiveFiniteAreIgnored) {
    for (double hz : {0.0, -44100.0, kNaNDouble, kInfDouble, -kInfDouble}) {
        EnvelopeDetector detector(10.0);
        detector.setSampleRate(48000.0);
        // Each rejected rate must leave both the stored 48000 Hz and the coefficient computed from
        // it untouched.
        const double before = detector.coefficient();
        detector.setSampleRate(hz);
        EXPECT_DOUBLE_EQ(detector.sampleRate(), 48000.0) << hz;
        EXPECT_DOUBLE_EQ(detector.coefficient(), before) << hz;
    }
}

TEST(EnvelopeDetector, FollowMovesOneTimeConstantTowardsTheInput) {
    EnvelopeDetector detector(1.0);
    detector.setSampleRate(1000.0);  // one sample per time constant
    double state = 0.0;
    detector.follow(1.0, state);
    // A 1 ms time constant at 1000 Hz is exactly one sample, so one step from 0 towards 1 lands on
    // 1 − e^-1.
    EXPECT_NEAR(state, 1.0 - std::exp(-1.0), 1e-15);
}

TEST(AttRelEnvelope, AttackWhileRisingReleaseWhileFalling) {
    AttRelEnvelope envelope;
    EXPECT_DOUBLE_EQ(envelope.attack(), 10.0);
    EXPECT_DOUBLE_EQ(envelope.release(), 100.0);
    double state = 0.0;
    envelope.follow(1.0, state);
    // From 0, a rise to 1 uses the attack coefficient; the following fall to 0 scales the peak by
    // the release coefficient.
    EXPECT_NEAR(state, 1.0 - envelope.attackDetector().coefficient(), 1e-15);
    const double peak = state;
    envelope.follow(0.0, state);
    EXPECT_NEAR(state, peak * envelope.releaseDetector().coefficient(), 1e-15);
}

TEST(AttRelEnvelope, TimesBelowTheFloorAreRaised) {
    // 0.05 ms is valid but below the floor, so it is raised to 0.1 ms just like the invalid
    // values.
    for (double ms : {0.0, 0.05, -5.0, kNaNDouble}) {
        AttRelEnvelope envelope;
        envelope.setAttack(ms);
        envelope.setRelease(ms);
        EXPECT_DOUBLE_EQ(envelope.attack(), 0.1) << ms;
        EXPECT_DOUBLE_EQ(envelope.release(), 0.1) << ms;
    }
}

TEST(AttRelEnvelope, SampleRateReachesBothDetectors) {
    AttRelEnvelope envelope;
    envelope.setSampleRate(96000.0);
    EXPECT_DOUBLE_EQ(envelope.sampleRate(), 96000.0);
    EXPECT_DOUBLE_EQ(envelope.releaseDetector().sampleRate(), 96000.0);
    // The default 10 ms attack at 96000 Hz spans 960 samples, giving exp(-1 / 960).
    EXPECT_NEAR(envelope.attackDetector().coefficient(), std::exp(-1000.0 / 960000.0), 1e-15);
}

}  // namespace
}  // namespace tmn::test
