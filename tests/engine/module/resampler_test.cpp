/*
 * Checks 2x sample repetition and the resampler pair. It counts the low-rate values a downsampler
 * yields per block given its pending sample. repeatSamples2x must carry one value across blocks so
 * that each value appears twice in order, and must refuse sizes that do not fit without changing
 * anything. Downsampling then upsampling a sine must give back the input with a fractional delay.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/sample_repetition.h"
#include "tests/support/test_engine.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

// Low-rate values the downsampler produces from n high-rate values, tracking its pending sample.
int lowRateCount(int n, bool& downPending) {
    const bool odd = n % 2 != 0;
    // Example: pending with n = 7 gives 4 and clears pending, then n = 8 gives 4, then n = 9 gives
    // 4 and sets pending again.
    const int m = downPending ? (odd ? (n + 1) / 2 : n / 2) : (odd ? (n - 1) / 2 : n / 2);
    if (odd) downPending = !downPending;
    return m;
}

TEST(SampleRepetition, EveryLowRateValueAppearsExactlyTwiceInOrder) {
    const int sizes[] = {7, 8, 9, 64, 1, 2, 3, 3, 5, 6, 2, 11, 4, 1, 1, 10};
    CarriedSample carried;
    bool downPending = true;  // as preparation leaves the downsampler
    std::vector<float> stream;
    float nextValue = 1.0f;
    for (int round = 0; round < 3; ++round) {
        for (int n : sizes) {
            const int m = lowRateCount(n, downPending);
            std::vector<float> block(n, -1.0f);
            // Only the first m entries hold new values; the -1 fill is what repeatSamples2x has to
            // overwrite.
            for (int i = 0; i < m; ++i) block[i] = nextValue++;
            ASSERT_TRUE(repeatSamples2x(block.data(), m, n, carried)) << "m " << m << " n " << n;
            stream.insert(stream.end(), block.begin(), block.end());
        }
    }
    // A value still carried after the last block is appended, so the stream holds every value
    // twice.
    if (carried.pending) stream.push_back(carried.value);
    ASSERT_EQ(stream.size(), 2 * static_cast<std::size_t>(nextValue - 1.0f));
    // k / 2 + 1 runs 1, 1, 2, 2, 3, 3 and so on.
    for (std::size_t k = 0; k < stream.size(); ++k) ASSERT_EQ(stream[k], static_cast<float>(k / 2 + 1)) << k;
}

TEST(SampleRepetition, EvenBlockAfterOddStartsWithTheCarriedValue) {
    CarriedSample carried{9.0f, true};
    float block[4] = {1.0f, 2.0f, 0.0f, 0.0f};
    ASSERT_TRUE(repeatSamples2x(block, 2, 4, carried));
    // Traced: the carried 9 goes first, then 1 twice, then the first copy of 2; its second copy is
    // carried into the next block.
    EXPECT_EQ(std::vector<float>(block, block + 4), (std::vector<float>{9.0f, 1.0f, 1.0f, 2.0f}));
    EXPECT_TRUE(carried.pending);
    EXPECT_EQ(carried.value, 2.0f);
}

TEST(SampleRepetition, SizesThatDoNotFitAreRefusedUntouched) {
    struct Case {
        int m, n;
        bool pending;
    };
    // In every case n is neither pending + 2m nor pending + 2m - 1, or a count is negative.
    const Case cases[] = {{2, 5, false}, {2, 3, true}, {2, 6, false},  {2, 2, true}, {1, 4, true},
                          {0, 1, false}, {0, 2, true}, {3, -1, false}, {-1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "m " << c.m << " n " << c.n << " pending " << c.pending);
        CarriedSample carried{7.0f, c.pending};
        std::vector<float> block(8, 3.0f);
        EXPECT_FALSE(repeatSamples2x(block.data(), c.m, c.n, carried));
        EXPECT_EQ(block, std::vector<float>(8, 3.0f));
        EXPECT_EQ(carried.pending, c.pending);
        EXPECT_EQ(carried.value, 7.0f);
    }
}

// Down, then up again, over varying block sizes: the stream keeps its length and equals the input delayed.
TEST(Resampler2x, DownThenUpMatchesTheDelayedInput) {
    TestEngine engine;
    auto* module = new StereoPassThrough(&engine);
    engine.insertModule(module);

    constexpr double kCyclesPerSample = 0.01;  // well inside the pass band of both rates
    const int sizes[] = {7, 8, 9, 64};
    std::vector<float> input, output;
    for (int round = 0; input.size() < 4000; ++round) {
        const int n = sizes[round % 4];
        std::vector<float> block(n);
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(input.size() + i);
            block[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * kCyclesPerSample * t));
        }
        input.insert(input.end(), block.begin(), block.end());
        const int m = module->downsample2x(0, block.data(), n);
        // Upsampling fills all n samples of the same block from its m low-rate values, so output
        // grows by n just as input does.
        ASSERT_TRUE(module->upsample2x(m, block.data(), n, 0));
        output.insert(output.end(), block.begin(), block.end());
    }
    ASSERT_EQ(output.size(), input.size());

    // The delay is fractional (two IIR half-bands plus the one-sample start); find it, then bound the error.
    constexpr int kWarmUp = 500;
    double bestError = 1e9, bestDelay = 0.0;
    // Scanning delays in 0.01 steps and keeping the smallest worst-case error after the warm-up
    // finds the fractional delay to within one step.
    for (double delay = 0.0; delay < 12.0; delay += 0.01) {
        double worst = 0.0;
        for (std::size_t k = kWarmUp; k < output.size(); ++k) {
            const double expected = 0.5 * std::sin(2.0 * M_PI * kCyclesPerSample * (static_cast<double>(k) - delay));
            worst = std::max(worst, std::fabs(output[k] - expected));
        }
        if (worst < bestError) {
            bestError = worst;
            bestDelay = delay;
        }
    }
    RecordProperty("delay", std::to_string(bestDelay));
    EXPECT_GT(bestDelay, 1.0);
    EXPECT_LT(bestError, 0.01) << "delay " << bestDelay;  // 2% of the amplitude
}

}  // namespace
}  // namespace tmn::test
