/*
 * Checks the compressor that maps an input level through a knee curve into a 2048-entry gain
 * table, with a one-pole envelope whose coefficient is rescaled from a 44100 Hz reference to the
 * prepared rate. Each test builds settings with the local helper, calls prepare, and then reads
 * the derived figures or runs samples through processSample. The last argument of prepare decides
 * whether the envelope is cleared. setSmoothing may be called later without touching the envelope
 * or the table. Hostile stored values must still give finite coefficients, table entries and
 * output, and the per-sample step must not allocate.
 */
#include "dsp/foundation/simple_compressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/decibels.h"
#include "tests/dsp/foundation/test_signals.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// Only threshold, curve factor and smoothing are set; every other field keeps its
// value-initialised default.
SimpleCompressorSettings settings(float thresholdDb, float k, float smoothing) {
    SimpleCompressorSettings s{};
    s.threshold = thresholdDb;
    s.curveFactor = k;
    s.smoothing = smoothing;
    return s;
}

TEST(SimpleCompressor, KneeAtZeroDb) {
    qwxSimpleCompressor comp;
    const SimpleCompressorSettings s = settings(0.0f, 15.0f, 0.0005f);
    comp.prepare(&s, 44100.0f, true);
    // A threshold of 0 dB becomes the linear level 1.
    EXPECT_EQ(comp.threshold(), 1.0f);
    EXPECT_EQ(comp.curveFactor(), 15.0f);
    EXPECT_FLOAT_EQ(comp.curveFactorReciprocal(), 1.0f / 15.0f);
    const qwxAutoLut<2048>& table = comp.table();
    EXPECT_EQ(table.xMax(), 20.0f);
    EXPECT_EQ(table.entries()[0], 1.0f);
    for (float level : {0.0f, 0.2f, 0.7f, 0.99f}) {
        // Below the knee the gain is exactly one, not just close to it.
        EXPECT_FLOAT_EQ(table.lookup(level), 1.0f) << level;
    }
    EXPECT_NEAR(table.lookup(1.0f), 1.0f, 2e-4f);  // the knee falls inside one table step
    // The gain at level 2 is transfer(2) divided by 2. ln 16 / 15 ≈ 0.1848, so 1.1848 / 2 ≈
    // 0.5924, which the next check pins as a number.
    EXPECT_NEAR(table.lookup(2.0f), (1.0f + std::log(16.0f) / 15.0f) / 2.0f, 1e-4f);
    EXPECT_NEAR(table.lookup(2.0f), 0.5924f, 1e-4f);
    // Below the threshold the transfer passes the level through unchanged.
    EXPECT_EQ(comp.transfer(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(comp.transfer(2.0f), 1.0f + std::log(16.0f) / 15.0f);
}

TEST(SimpleCompressor, EnvelopeCoefficientIsRateIndependent) {
    struct Case {
        float smoothing;
        float rate;
        double c;
    };
    // The expected coefficient is 1 − (1 − smoothing)^(44100 / rate); at 88200 Hz the exponent is
    // 0.5. Smoothing above 1 gives 1, and negative or NaN smoothing gives 0.
    const Case cases[] = {
        {0.0005f, 44100.0f, 0.0005f},
        {0.0005f, 88200.0f, 1.0 - std::pow(1.0 - 0.0005, 0.5)},
        {0.0005f, 48000.0f, 1.0 - std::pow(1.0 - 0.0005, 44100.0 / 48000.0)},
        {0.25f, 96000.0f, 1.0 - std::pow(0.75, 44100.0 / 96000.0)},
        {1.0f, 96000.0f, 1.0},
        {0.0f, 96000.0f, 0.0},
        {3.0f, 48000.0f, 1.0},
        {-2.0f, 48000.0f, 0.0},
        {kNaN, 48000.0f, 0.0},
    };
    for (const Case& c : cases) {
        qwxSimpleCompressor comp;
        const SimpleCompressorSettings s = settings(-48.0f, 15.0f, c.smoothing);
        comp.prepare(&s, c.rate, true);
        EXPECT_NEAR(comp.smoothingCoefficient(), c.c, 1e-7) << c.smoothing << " at " << c.rate;
    }
    // Exactly the stored value at 44100 Hz, so stored presets sound the same there.
    qwxSimpleCompressor comp;
    const SimpleCompressorSettings s = settings(-48.0f, 15.0f, 0.0005f);
    comp.prepare(&s, 44100.0f, true);
    EXPECT_EQ(comp.smoothingCoefficient(), 0.0005f);
}

// The smoothing setter follows prepare's law at the prepared rate and leaves the envelope and the table alone.
TEST(SimpleCompressor, SmoothingSetterMatchesPreparation) {
    for (float rate : {44100.0f, 48000.0f, 88200.0f, 96000.0f}) {
        for (float smoothing : {0.001f, 0.000505f, 0.000109f, 2.0f, kNaN}) {
            qwxSimpleCompressor prepared;
            const SimpleCompressorSettings target = settings(-20.0f, 50.0f, smoothing);
            prepared.prepare(&target, rate, true);
            qwxSimpleCompressor set;
            const SimpleCompressorSettings start = settings(-20.0f, 50.0f, 0.25f);
            set.prepare(&start, rate, true);
            // A nonzero envelope and the table gain at that level are recorded so the checks below
            // can show setSmoothing changed neither.
            set.envelope = 0.7f;
            const float gainBefore = set.table().lookup(0.7f);
            AllocationGuard guard;
            set.setSmoothing(smoothing);
            EXPECT_EQ(guard.violations(), 0u);
            // Exact equality: the setter and prepare must compute the same coefficient at every
            // rate, including the clamped 2.0 and the NaN input.
            EXPECT_EQ(set.smoothingCoefficient(), prepared.smoothingCoefficient()) << smoothing << " at " << rate;
            EXPECT_EQ(set.envelope, 0.7f);
            EXPECT_EQ(set.table().lookup(0.7f), gainBefore);
        }
    }
}

TEST(SimpleCompressor, EnvelopeTimeConstantMatchesAcrossRates) {
    // The envelope reaches about 63 % of a step after the same time at every rate.
    double seconds[3];
    const float rates[] = {44100.0f, 88200.0f, 96000.0f};
    for (int r = 0; r < 3; ++r) {
        qwxSimpleCompressor comp;
        const SimpleCompressorSettings s = settings(0.0f, 15.0f, 0.0005f);
        comp.prepare(&s, rates[r], true);
        int n = 0;
        // 1 − e⁻¹ ≈ 0.632 is one time constant; the million-sample cap ends the loop if the
        // envelope never gets there.
        while (comp.envelope < 1.0f - std::exp(-1.0f) && n < 1000000) {
            comp.processSample(1.0f);
            ++n;
        }
        seconds[r] = n / double(rates[r]);
    }
    // The allowed spread is 0.1 % of the 44100 Hz time plus two samples at that rate, which covers
    // rounding to whole-sample counts.
    EXPECT_NEAR(seconds[1], seconds[0], 0.001 * seconds[0] + 2.0 / 44100.0);
    EXPECT_NEAR(seconds[2], seconds[0], 0.001 * seconds[0] + 2.0 / 44100.0);
}

TEST(SimpleCompressor, GainReductionAndEnvelopeReset) {
    qwxSimpleCompressor comp;
    const SimpleCompressorSettings s = settings(0.0f, 15.0f, 0.5f);
    comp.prepare(&s, 44100.0f, true);
    EXPECT_EQ(comp.gainReductionDb(), 0.0f);
    // Envelope 2 selects the table gain of about 0.5924 traced in KneeAtZeroDb, so the reduction
    // is that gain in decibels.
    comp.envelope = 2.0f;
    EXPECT_NEAR(comp.gainReductionDb(), 8.656f * std::log(0.5924f), 2e-3f);
    // Preparing with false keeps the envelope across a rate change; preparing with true clears it.
    comp.prepare(&s, 48000.0f, false);
    EXPECT_EQ(comp.envelope, 2.0f);
    comp.prepare(&s, 48000.0f, true);
    EXPECT_EQ(comp.envelope, 0.0f);
}

TEST(SimpleCompressor, SilenceThresholdAndZeroCurveFactor) {
    qwxSimpleCompressor comp;
    // A threshold of minus the largest float in decibels gives linear 0. A curve factor of 0 must
    // give a reciprocal of 1 rather than an infinite one.
    SimpleCompressorSettings s = settings(-3.4028235e38f, 0.0f, 0.5f);
    comp.prepare(&s, 44100.0f, true);
    EXPECT_EQ(comp.threshold(), 0.0f);
    EXPECT_EQ(comp.curveFactorReciprocal(), 1.0f);
    for (float level : {0.5f, 5.0f, 19.0f}) {
        EXPECT_TRUE(std::isfinite(comp.table().lookup(level))) << level;
    }
}

// Hostile stored records: after prepare, a second of noise stays finite.
TEST(SimpleCompressor, HostileRecordsStayFinite) {
    // Each bad value is written in turn into threshold, curve factor and smoothing, while the
    // other two fields keep valid values.
    const float bad[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, 0.0f, -5.0f};
    const auto noise = whiteNoise(48000);
    for (int field = 0; field < 3; ++field) {
        for (float v : bad) {
            SimpleCompressorSettings s = settings(-48.0f, 15.0f, 0.0005f);
            float* fields[] = {&s.threshold, &s.curveFactor, &s.smoothing};
            *fields[field] = v;
            qwxSimpleCompressor comp;
            comp.prepare(&s, 48000.0f, true);
            EXPECT_TRUE(std::isfinite(comp.curveFactorReciprocal())) << field << " " << v;
            EXPECT_GE(comp.curveFactor(), 0.0f) << field << " " << v;
            bool finite = true;
            for (float x : noise) {
                // The noise is scaled by four so levels go well over the −48 dB threshold and
                // reach the compressed part of the table.
                finite = finite && std::isfinite(comp.processSample(4.0f * x));
            }
            EXPECT_TRUE(finite) << field << " " << v;
            // Every table entry is checked, not only the ones the noise reached.
            for (int i = 0; i < 2048; ++i) {
                ASSERT_TRUE(std::isfinite(comp.table().entries()[i])) << field << " " << v << " entry " << i;
            }
        }
    }
}

TEST(SimpleCompressor, PerSampleStepDoesNotAllocate) {
    qwxSimpleCompressor comp;
    const SimpleCompressorSettings s = settings(-20.0f, 15.0f, 0.01f);
    comp.prepare(&s, 48000.0f, true);
    const auto noise = whiteNoise(4096);
    float sum = 0.0f;
    // Both the loop and the final gain-reduction read run under the no-allocation check. The sum
    // is tested afterwards so the outputs are used.
    ASSERT_NO_ALLOCATION({
        for (float x : noise) {
            sum += comp.processSample(x);
        }
        sum += comp.gainReductionDb();
    });
    EXPECT_TRUE(std::isfinite(sum));
}

}  // namespace
}  // namespace tmn::test
