/*
 * Checks qwxTransformer: the value and table range prepare sets from size and boost, the per-rate
 * factors, the small-signal gain against drive, and limiting of large swings. It also checks the
 * 20 Hz high pass that alone runs when the size is not positive, state reset by prepare, block and
 * allocation behaviour, bitwise agreement of the stereo lane step with the channel steps, and
 * finite output for out-of-range sizes. Each test prepares its own transformer with a
 * TransformerSettings holding only the size.
 */
#include <gtest/gtest.h>

#include <immintrin.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>

#include "dsp/amp_blocks/transformer.h"
#include "tests/dsp/amp_blocks/signal_measure.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/lane_values.h"

namespace tmn::test {
namespace {

// A size and boost flag, with the value k() must then return.
struct SizeCase {
    int32_t size;
    bool boost;
    float k;
};

TEST(Transformer, SizeAndBoostSetTheCoreAndItsTableRange) {
    const SizeCase cases[] = {
        {1, false, 1000.0f}, {2, false, 2000.0f}, {3, false, 3000.0f},  {4, false, 4000.0f},
        {5, false, 5000.0f}, {3, true, 60000.0f}, {5, true, 100000.0f},
    };
    // Unboosted sizes 1 to 5 expect 1000 times the size, and boosted sizes 3 and 5 expect 60000
    // and 100000. The table must span 0 to 8 times that value, for example 0 to 8000 for size 1.
    for (const SizeCase& c : cases) {
        qwxTransformer transformer;
        const TransformerSettings s{c.size};
        transformer.prepare(&s, 44100.0f, c.boost);
        EXPECT_FALSE(transformer.isBypassed()) << c.size;
        EXPECT_EQ(transformer.k(), c.k) << c.size;
        // Exact equality, so the reciprocal must match the single float division 1.0f / value.
        EXPECT_EQ(transformer.reciprocal(), 1.0f / c.k) << c.size;
        EXPECT_EQ(transformer.coreTable().xMin(), 0.0f);
        EXPECT_EQ(transformer.coreTable().xMax(), 8.0f * c.k) << c.size;
        // atan(1) is π/4, so for 1000 the transfer must give about 785.4, within 1e-3 of the
        // value, that is 1.
        EXPECT_NEAR(transformer.transfer(c.k), c.k * std::atan(1.0f), 1e-3f * c.k);
        EXPECT_NEAR(transformer.coreTable().lookup(1.0f), 1.0f, 1e-5f) << "unity slope at 0";
    }
}

TEST(Transformer, FactorsFollowTheSampleRate) {
    qwxTransformer transformer;
    const TransformerSettings s{3};
    transformer.prepare(&s, 88200.0f, false);
    // At 88200 Hz the integrator scale must be 0.5 and the differentiator scale 2.
    EXPECT_FLOAT_EQ(transformer.differentiatorIntegrator().integratorScale(), 0.5f);
    EXPECT_FLOAT_EQ(transformer.differentiatorIntegrator().differentiatorScale(), 2.0f);
}

TEST(Transformer, SmallMidBandSignalsPassAtTheLeakTimesTheDrive) {
    for (const float rate : kSampleRates) {
        for (const float drive : {0.5f, 1.0f, 2.0f}) {
            qwxTransformer transformer;
            const TransformerSettings s{3};
            transformer.prepare(&s, rate, false);
            // A frequency of rate / 48 gives exactly 48 samples per period (for example 1000 Hz at
            // 48000 Hz), so measuredGain's projection is exact; the 0.01 amplitude keeps the
            // signal small.
            const double gain =
                measuredGain([&transformer, drive](float x) { return transformer.processSample(x, 0, drive); },
                             rate / 48.0, rate, 0.01);
            // At drive 2 the gain must lie within 0.0004 of 1.9994.
            EXPECT_NEAR(gain, 0.9997 * drive, 2e-4 * drive) << rate << " Hz, drive " << drive;
        }
    }
}

TEST(Transformer, LargeFluxSwingsAreLimitedByTheCore) {
    qwxTransformer transformer;
    const TransformerSettings s{1};
    // Size 1 with amplitude 100 at 40 Hz must lose over 10 percent of the gain.
    transformer.prepare(&s, 48000.0f, false);
    const double gain =
        measuredGain([&transformer](float x) { return transformer.processSample(x, 0, 1.0f); }, 40.0, 48000.0, 100.0);
    EXPECT_LT(gain, 0.9);
}

TEST(Transformer, WithoutATransformerOnlyTheTwentyHertzHighPassRuns) {
    // Zero, negative and the most negative sizes all bypass, even with boost on.
    for (const int32_t size : {0, -3, INT_MIN}) {
        for (const float rate : kSampleRates) {
            qwxTransformer transformer;
            const TransformerSettings s{size};
            transformer.prepare(&s, rate, true);
            EXPECT_TRUE(transformer.isBypassed()) << size;
            EXPECT_EQ(transformer.k(), 0.0f);
            EXPECT_EQ(transformer.reciprocal(), 1.0f);
            EXPECT_FALSE(transformer.coreTable().isBuilt());
            // Reference high pass with the same rate, 20 Hz and the 0.5 argument, run first order
            // on the same channel.
            qwxGenfilter reference;
            reference.setHighPass(rate, 20.0f, 0.5f);
            bool same = true;
            for (int i = 0; i < 2000; ++i) {
                // A slow sine offset by 0.25, with drive cycling from 0 to 4 to show that drive
                // has no effect.
                const float x = std::sin(0.003f * static_cast<float>(i)) + 0.25f;
                const float drive = static_cast<float>(i % 5);
                // Exact float equality on every sample, not closeness.
                same = same && transformer.processSample(x, 1, drive) == reference.processFirstOrder(1, x);
            }
            EXPECT_TRUE(same) << size << " at " << rate;
        }
    }
}

TEST(Transformer, PrepareClearsTheFluxAndBlocksMatchOneRun) {
    for (const float rate : kSampleRates) {
        const TransformerSettings s{2};
        qwxTransformer reference;
        reference.prepare(&s, rate, false);
        std::vector<float> expected;
        // The reference is 8192 samples from one fresh prepare, at drive 40.
        for (int i = 0; i < 8192; ++i) {
            expected.push_back(reference.processSample(std::sin(0.01f * static_cast<float>(i)), 0, 40.0f));
        }
        for (const int block : kBlockSizes) {
            qwxTransformer transformer;
            transformer.prepare(&s, rate, false);
            // 500 samples of 1.0 at drive 3 leave state behind; the second prepare must clear it,
            // or the output below would differ from the reference.
            for (int i = 0; i < 500; ++i) {
                transformer.processSample(1.0f, 0, 3.0f);
            }
            transformer.prepare(&s, rate, false);
            std::vector<float> output(expected.size());
            {
                AllocationGuard guard;
                for (std::size_t start = 0; start < output.size(); start += static_cast<std::size_t>(block)) {
                    const std::size_t end = std::min(output.size(), start + static_cast<std::size_t>(block));
                    for (std::size_t i = start; i < end; ++i) {
                        output[i] = transformer.processSample(std::sin(0.01f * static_cast<float>(i)), 0, 40.0f);
                    }
                }
                EXPECT_EQ(guard.violations(), 0u);
            }
            EXPECT_EQ(output, expected) << rate << " Hz, block " << block;
        }
    }
}

// The lane step equals the channel steps to the bit on both lanes, with a different signal and drive per channel:
// without a transformer (the high pass), with cores of every size, boosted or not, at 44.1 to 96 kHz, driven past the
// core's table and fed subnormal, huge, infinite and NaN samples near the end.
TEST(Transformer, LanesEqualTheChannelStepsToTheBit) {
    struct LaneCase {
        int32_t size;
        bool boost;
        float rate;
        float amplitude;
    };
    // Size 0 runs the bypass; amplitude 1e-39 is below the smallest normal float, so those inputs
    // are subnormal.
    const LaneCase cases[] = {
        {0, false, 44100.0f, 0.5f},   {1, false, 48000.0f, 40.0f}, {2, true, 96000.0f, 3.0f},
        {3, false, 44100.0f, 1e-39f}, {3, true, 48000.0f, 500.0f},
    };
    constexpr int kFrames = 4000;
    for (const LaneCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << (c.boost ? " boosted " : " ") << c.rate << " " << c.amplitude);
        const TransformerSettings s{c.size};
        qwxTransformer lanes;
        qwxTransformer channels;
        lanes.prepare(&s, c.rate, c.boost);
        channels.prepare(&s, c.rate, c.boost);
        for (int i = 0; i < kFrames; ++i) {
            float left = c.amplitude * std::sin(0.031f * float(i)) * std::sin(0.0007f * float(i));
            float right = -0.3f * c.amplitude * std::sin(0.013f * float(i));
            // For frames before the last 60, this subtraction wraps when cast to size_t, but the i
            // check is tested first. In the last 60 frames, every tenth one (up to the table's
            // length) takes the next edge value, negated on the right.
            const std::size_t edge = static_cast<std::size_t>(i - (kFrames - 60));
            if (i >= kFrames - 60 && edge % 10 == 0 && edge / 10 < std::size(kLaneEdgeValues)) {
                left = kLaneEdgeValues[edge / 10];
                right = -kLaneEdgeValues[edge / 10];
            }
            // Drives repeat every 97 and 31 frames so the two lanes differ: left runs from 0.5 to
            // about 1, right from 1 down to about 0.7.
            const float leftDrive = 0.5f + 0.5f * float(i % 97) / 97.0f;
            const float rightDrive = 1.0f - 0.3f * float(i % 31) / 31.0f;
            // Lanes 2 and 3 carry zeros and are not checked.
            const __m128 y = lanes.processStereoLanes(_mm_setr_ps(left, right, 0.0f, 0.0f),
                                                      _mm_setr_ps(leftDrive, rightDrive, 0.0f, 0.0f));
            // ASSERT stops at the first mismatching frame; NaN in both counts as a match.
            ASSERT_PRED2(sameBitsOrBothNaN, _mm_cvtss_f32(y), channels.processSample(left, 0, leftDrive)) << i;
            ASSERT_PRED2(sameBitsOrBothNaN, secondLane(y), channels.processSample(right, 1, rightDrive)) << i;
        }
    }
}

TEST(Transformer, HostileSizesGiveFiniteOutput) {
    // Sizes above 5 and negative sizes, each with and without boost, at drive 1000.
    for (const int32_t size : {-3, 0, 6, 1000, INT_MAX}) {
        for (const bool boost : {false, true}) {
            qwxTransformer transformer;
            const TransformerSettings s{size};
            transformer.prepare(&s, 44100.0f, boost);
            bool finite = true;
            for (int i = 0; i < 44100; ++i) {
                // A 100 Hz square wave at 44100 Hz (period 441), alternating channels by frame
                // parity.
                const float x = (i % 441 < 220) ? 1.0f : -1.0f;
                finite = finite && std::isfinite(transformer.processSample(x, i & 1, 1000.0f));
            }
            EXPECT_TRUE(finite) << size << (boost ? " boosted" : "");
        }
    }
}

}  // namespace
}  // namespace tmn::test
