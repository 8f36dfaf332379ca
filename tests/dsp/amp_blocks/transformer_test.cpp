#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "dsp/amp_blocks/transformer.h"
#include "tests/dsp/amp_blocks/signal_measure.h"
#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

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
    for (const SizeCase& c : cases) {
        qwxTransformer transformer;
        const TransformerSettings s{c.size};
        transformer.prepare(&s, 44100.0f, c.boost);
        EXPECT_FALSE(transformer.isBypassed()) << c.size;
        EXPECT_EQ(transformer.k(), c.k) << c.size;
        EXPECT_EQ(transformer.reciprocal(), 1.0f / c.k) << c.size;
        EXPECT_EQ(transformer.coreTable().xMin(), 0.0f);
        EXPECT_EQ(transformer.coreTable().xMax(), 8.0f * c.k) << c.size;
        EXPECT_NEAR(transformer.transfer(c.k), c.k * std::atan(1.0f), 1e-3f * c.k);
        EXPECT_NEAR(transformer.coreTable().lookup(1.0f), 1.0f, 1e-5f) << "unity slope at 0";
    }
}

TEST(Transformer, FactorsFollowTheSampleRate) {
    qwxTransformer transformer;
    const TransformerSettings s{3};
    transformer.prepare(&s, 88200.0f, false);
    EXPECT_FLOAT_EQ(transformer.differentiatorIntegrator().integratorScale(), 0.5f);
    EXPECT_FLOAT_EQ(transformer.differentiatorIntegrator().differentiatorScale(), 2.0f);
}

TEST(Transformer, SmallMidBandSignalsPassAtTheLeakTimesTheDrive) {
    for (const float rate : kSampleRates) {
        for (const float drive : {0.5f, 1.0f, 2.0f}) {
            qwxTransformer transformer;
            const TransformerSettings s{3};
            transformer.prepare(&s, rate, false);
            const double gain =
                measuredGain([&transformer, drive](float x) { return transformer.processSample(x, 0, drive); },
                             rate / 48.0, rate, 0.01);
            EXPECT_NEAR(gain, 0.9997 * drive, 2e-4 * drive) << rate << " Hz, drive " << drive;
        }
    }
}

TEST(Transformer, LargeFluxSwingsAreLimitedByTheCore) {
    qwxTransformer transformer;
    const TransformerSettings s{1};
    transformer.prepare(&s, 48000.0f, false);
    const double gain =
        measuredGain([&transformer](float x) { return transformer.processSample(x, 0, 1.0f); }, 40.0, 48000.0, 100.0);
    EXPECT_LT(gain, 0.9);
}

TEST(Transformer, WithoutATransformerOnlyTheTwentyHertzHighPassRuns) {
    for (const int32_t size : {0, -3, INT_MIN}) {
        for (const float rate : kSampleRates) {
            qwxTransformer transformer;
            const TransformerSettings s{size};
            transformer.prepare(&s, rate, true);
            EXPECT_TRUE(transformer.isBypassed()) << size;
            EXPECT_EQ(transformer.k(), 0.0f);
            EXPECT_EQ(transformer.reciprocal(), 1.0f);
            EXPECT_FALSE(transformer.coreTable().isBuilt());
            qwxGenfilter reference;
            reference.setHighPass(rate, 20.0f, 0.5f);
            bool same = true;
            for (int i = 0; i < 2000; ++i) {
                const float x = std::sin(0.003f * static_cast<float>(i)) + 0.25f;
                const float drive = static_cast<float>(i % 5);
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
        for (int i = 0; i < 8192; ++i) {
            expected.push_back(reference.processSample(std::sin(0.01f * static_cast<float>(i)), 0, 40.0f));
        }
        for (const int block : kBlockSizes) {
            qwxTransformer transformer;
            transformer.prepare(&s, rate, false);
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

TEST(Transformer, HostileSizesGiveFiniteOutput) {
    for (const int32_t size : {-3, 0, 6, 1000, INT_MAX}) {
        for (const bool boost : {false, true}) {
            qwxTransformer transformer;
            const TransformerSettings s{size};
            transformer.prepare(&s, 44100.0f, boost);
            bool finite = true;
            for (int i = 0; i < 44100; ++i) {
                const float x = (i % 441 < 220) ? 1.0f : -1.0f;
                finite = finite && std::isfinite(transformer.processSample(x, i & 1, 1000.0f));
            }
            EXPECT_TRUE(finite) << size << (boost ? " boosted" : "");
        }
    }
}

}  // namespace
}  // namespace tmn::test
