/*
 * Checks a stereo RMS compressor. It keys on the mean square of both channels, compares that key
 * in decibels with a threshold, and scales both samples by one shared gain. setRatioValue stores
 * the reciprocal of the ratio, with a floor, and setSampleRate and setWindow reach an averaging
 * detector. The helper drives both channels with the same DC or sine, lets the compressor settle
 * over the first half, and measures the gain from energies in the second half. Silence holds both
 * followers at 1e-25, and resetState returns them there.
 */
#include "dsp/time_cores/compressor_rms.h"

#include "tests/support/allocation_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tmn::test {
namespace {

double gainDbAfterSettling(qwxCompressorRMS& comp, double amplitude, double frequency, double seconds) {
    const double rate = comp.sampleRate();
    const int frames = static_cast<int>(seconds * rate);
    double inEnergy = 0.0;
    double outEnergy = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double x =
            frequency > 0.0 ? amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / rate) : amplitude;
        double a = x;
        double b = x;
        comp.processPair(a, b);
        // Only the second half is measured, so the attack from silence is left out.
        if (i >= frames / 2) {
            inEnergy += x * x;
            outEnergy += a * a;
        }
    }
    return 10.0 * std::log10(outEnergy / inEnergy);
}

// The gain answered for a pair is the factor the same step applies to it.
TEST(CompressorRms, PairGainIsTheFactorProcessPairApplies) {
    qwxCompressorRMS applied;
    qwxCompressorRMS answered;
    // Twin instances get the same settings and input: one applies the step, the other only answers
    // its gain.
    for (qwxCompressorRMS* comp : {&applied, &answered}) {
        comp->setSampleRate(48000.0);
        comp->setThreshold(-20.0);
        comp->setRatioValue(3.0);
    }
    for (int i = 0; i < 4800; ++i) {
        const double x = 0.8 * std::sin(0.05 * i);
        const double y = 0.3 * std::cos(0.02 * i);
        double a = x;
        double b = y;
        applied.processPair(a, b);
        const double gain = answered.pairGain(x, y);
        // Exact equality: pairGain must advance the state exactly as processPair does.
        ASSERT_EQ(a, x * gain) << i;
        ASSERT_EQ(b, y * gain) << i;
    }
    EXPECT_LT(answered.pairGain(0.8, 0.3), 0.9);
}

TEST(CompressorRms, ThresholdZeroRatioOneLeavesEveryLevelAlone) {
    for (double level : {1e-6, 0.1, 1.0, 10.0}) {
        qwxCompressorRMS comp;
        comp.setThreshold(0.0);
        comp.setRatioValue(1.0);
        EXPECT_NEAR(gainDbAfterSettling(comp, level, 0.0, 0.5), 0.0, 1e-9) << level;
    }
}

TEST(CompressorRms, KeyTenDecibelsOverAFourToOneThresholdGivesMinusSevenAndAHalf) {
    struct Case {
        double amplitude;  // key -10 dB: mono mean square of 2 x^2 equals 0.1
        double frequency;
        double tolerance;
    };
    // A DC input of √0.05 on both channels gives 2 × 0.05 = 0.1, that is −10 dB. A sine of
    // amplitude √0.1 averages 0.05 per channel, which gives the same key. At 4:1, 10 dB over the
    // threshold leaves 2.5 dB, so the gain is −7.5 dB. The sine gets a looser tolerance for
    // ripple.
    const Case cases[] = {{std::sqrt(0.05), 0.0, 1e-6}, {std::sqrt(0.1), 4000.0, 0.1}};
    for (const Case& c : cases) {
        qwxCompressorRMS comp;
        comp.setSampleRate(44100.0);
        comp.setThreshold(-20.0);
        comp.setRatioValue(4.0);
        EXPECT_DOUBLE_EQ(comp.ratio(), 0.25);
        double gainDb = 0.0;
        ASSERT_NO_ALLOCATION(gainDb = gainDbAfterSettling(comp, c.amplitude, c.frequency, 2.0));
        EXPECT_NEAR(gainDb, -7.5, c.tolerance) << c.frequency;
    }
}

TEST(CompressorRms, SilenceKeepsTheKeyAtMinus250Decibels) {
    qwxCompressorRMS comp;
    comp.setThreshold(-240.0);
    comp.setRatioValue(100.0);
    for (int i = 0; i < 10000; ++i) {
        double a = 0.0;
        double b = 0.0;
        comp.processPair(a, b);
    }
    EXPECT_DOUBLE_EQ(comp.meanSquareState(), 1e-25);
    // -250 dB lies below the threshold: nothing over it, so the envelope stays at its floor.
    EXPECT_NEAR(comp.envelopeState(), 1e-25, 1e-30);
    // 20 / ln 10 ≈ 8.6859 turns the natural log of the floor's root into decibels: √1e-25 ≈
    // 3.16e-13, which is about −250 dB.
    EXPECT_NEAR(8.685889638065037 * std::log(std::sqrt(1e-25) + 1e-25), -250.0, 1e-9);
}

TEST(CompressorRms, RatioValuesAtOrBelowTheFloorCountAsOneHundredthOfOne) {
    struct Case {
        double value;
        double stored;
    };
    // The stored ratio is the reciprocal: 4 gives 0.25 and 0.5 gives 2, while 0.01, 0 and any
    // negative value give 100.
    const Case cases[] = {{4.0, 0.25}, {1.0, 1.0}, {0.5, 2.0}, {0.01, 100.0}, {0.0, 100.0}, {-3.0, 100.0}};
    for (const Case& c : cases) {
        qwxCompressorRMS comp;
        comp.setRatioValue(c.value);
        EXPECT_DOUBLE_EQ(comp.ratio(), c.stored) << c.value;
    }
}

TEST(CompressorRms, SampleRateAndWindowReachTheAveragingDetector) {
    qwxCompressorRMS comp;
    EXPECT_DOUBLE_EQ(comp.window(), 5.0);
    EXPECT_NEAR(comp.averagingDetector().coefficient(), 0.995475, 5e-7);
    comp.setSampleRate(48000.0);
    EXPECT_DOUBLE_EQ(comp.averagingDetector().sampleRate(), 48000.0);
    EXPECT_DOUBLE_EQ(comp.sampleRate(), 48000.0);
    comp.setWindow(20.0);
    EXPECT_DOUBLE_EQ(comp.window(), 20.0);
}

TEST(CompressorRms, ResetStateRestartsBothFollowers) {
    qwxCompressorRMS comp;
    comp.setThreshold(-40.0);
    double a = 1.0;
    double b = 1.0;
    // One full-scale pair lifts both followers well above their floor.
    comp.processPair(a, b);
    EXPECT_GT(comp.meanSquareState(), 1e-3);
    EXPECT_GT(comp.envelopeState(), 1e-3);
    comp.resetState();
    EXPECT_DOUBLE_EQ(comp.meanSquareState(), 1e-25);
    EXPECT_DOUBLE_EQ(comp.envelopeState(), 1e-25);
}

}  // namespace
}  // namespace tmn::test
