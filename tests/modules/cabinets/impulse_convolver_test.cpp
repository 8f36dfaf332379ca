/*
 * Tests the impulse convolver on its own. It covers how setImpulse trims, cleans, resamples and
 * reverses an interleaved impulse, whether it reports loaded, silent or failed, and how
 * processBlock filters audio. Each case builds a fresh convolver, since setImpulse and
 * processBlock both change its state. The reference sweep compares block output with a
 * double-precision direct convolution built from the stored reversed taps, across rates, channel
 * counts and block sizes, while an allocation guard watches processing. Further cases cover
 * pass-through with no impulse, subnormal input, and a convolver that still filters after move
 * assignment.
 */
#include "modules/cabinets/impulse_convolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/support/allocation_guard.h"
#include "tests/support/param_names.h"

namespace tmn::test {
namespace {

using Result = qwxConvolver::ImpulseResult;

// Uniform values in [-1, 1) from a seeded Mersenne Twister, so each seed gives the same signal on
// every run.
std::vector<float> randomSignal(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> out(count);
    for (float& v : out) v = value(generator);
    return out;
}

TEST(ConvolverImpulse, SetImpulseTrimsQuietEndsZeroesNonFiniteSamplesAndReversesTheTaps) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        Result result;
        std::vector<float> reversedTaps;
    };
    // The single loud sample trims to one tap, which is reported silent with no taps stored. In
    // "trimmed ends", 0.001 and 0.002 lie below the -32 dB threshold of about 0.0248 and are cut,
    // leaving 0.5, 0, -0.5, 0.5, which is stored back to front. Non-finite samples become 0, so
    // NaN, 1, inf, 1 trims to 1, 0, 1 and is stored as 0.5, 0, 0.5.
    const Case cases[] = {
        {"single loud sample", {0.0f, 1.0f, 0.0f, 0.0f}, Result::silent, {}},
        {"pair", {1.0f, 1.0f}, Result::loaded, {0.5f, 0.5f}},
        {"trimmed ends", {0.001f, 0.5f, 0.0f, -0.5f, 0.5f, 0.002f}, Result::loaded, {0.5f, -0.5f, 0.0f, 0.5f}},
        {"all quiet", {0.01f, -0.02f, 0.0f}, Result::silent, {}},
        {"empty", {}, Result::silent, {}},
        {"not finite",
         {std::numeric_limits<float>::quiet_NaN(), 1.0f, std::numeric_limits<float>::infinity(), 1.0f},
         Result::loaded,
         {0.5f, 0.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        qwxConvolver convolver;
        // Equal file and processing rates leave the trimmed length unchanged, so the stored length
        // must equal the expected tap count.
        EXPECT_EQ(convolver.setImpulse(c.samples.data(), int64_t(c.samples.size()), 1, 44100.0f, 44100.0f, -32.0f),
                  c.result)
            << c.name;
        // ASSERT ends a case on a wrong length before impulse(k) is read past the stored taps.
        ASSERT_EQ(convolver.length(), int32_t(c.reversedTaps.size())) << c.name;
        for (std::size_t k = 0; k < c.reversedTaps.size(); ++k) {
            // The 0 dB pre-filter passes the samples up to float rounding.
            EXPECT_NEAR(convolver.impulse(0)[k], c.reversedTaps[k], 1e-6f) << c.name << " tap " << k;
            // A mono impulse must fill both channels with the same taps.
            EXPECT_NEAR(convolver.impulse(1)[k], c.reversedTaps[k], 1e-6f) << c.name << " tap " << k;
        }
    }
}

TEST(ConvolverImpulse, ThresholdsOfTheTrimLevels) {
    const float pair[] = {1.0f, 1.0f};
    // The lowest float level, minus FLT_MAX, must give a threshold of exactly 0.
    for (auto [db, expected] : {std::pair{-32.0f, 0.0248f}, {-48.0f, 0.0039f}, {-3.4028235e38f, 0.0f}}) {
        qwxConvolver convolver;
        convolver.setImpulse(pair, 2, 1, 44100.0f, 44100.0f, db);
        EXPECT_NEAR(convolver.trimThreshold(), expected, 0.0001f) << db;
    }
}

TEST(ConvolverImpulse, StereoChannelsKeepTheirOwnImpulse) {
    // Left 1, 1, 0; right 0, 1, 1: the loud region spans all three frames.
    const float samples[] = {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    qwxConvolver convolver;
    ASSERT_EQ(convolver.setImpulse(samples, 3, 2, 48000.0f, 48000.0f, -48.0f), Result::loaded);
    ASSERT_EQ(convolver.length(), 3);
    // Each channel is stored back to front and scaled on its own: left 1, 1, 0 becomes 0, 0.5,
    // 0.5, and right 0, 1, 1 becomes 0.5, 0.5, 0.
    const float left[] = {0.0f, 0.5f, 0.5f};
    const float right[] = {0.5f, 0.5f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(convolver.impulse(0)[k], left[k]);
        EXPECT_FLOAT_EQ(convolver.impulse(1)[k], right[k]);
    }
}

TEST(ConvolverImpulse, HalfRateHalvesTheTrimmedLength) {
    std::vector<float> samples = randomSignal(1001, 3);
    // Loud first and last samples keep all 1001 frames through the trim. Resampling from 44100 Hz
    // to 22050 Hz then gives trunc(1001 / 2) = 500 taps, and both rates are kept as given.
    samples[0] = samples[1000] = 0.9f;
    qwxConvolver convolver;
    ASSERT_EQ(convolver.setImpulse(samples.data(), 1001, 1, 44100.0f, 22050.0f, -48.0f), Result::loaded);
    EXPECT_EQ(convolver.length(), 500);
    EXPECT_FLOAT_EQ(convolver.sampleRate(), 22050.0f);
    EXPECT_FLOAT_EQ(convolver.fileRate(), 44100.0f);
}

TEST(ConvolverImpulse, UnusableRatesFail) {
    const float pair[] = {1.0f, 1.0f};
    // Rows: a zero file rate, a negative processing rate, a NaN file rate, and a 1 to 1e9 ratio
    // whose resampled length is out of bounds. Each must fail and leave no taps.
    for (auto [file, rate] : {std::pair{0.0f, 44100.0f},
                              {44100.0f, -1.0f},
                              {std::numeric_limits<float>::quiet_NaN(), 44100.0f},
                              {1.0f, 1e9f}}) {
        qwxConvolver convolver;
        EXPECT_EQ(convolver.setImpulse(pair, 2, 1, file, rate, -48.0f), Result::failed) << file << " " << rate;
        EXPECT_EQ(convolver.length(), 0);
    }
}

TEST(ConvolverProcess, WithoutImpulseAudioPassesUnchanged) {
    qwxConvolver convolver;
    std::vector<float> left = randomSignal(64, 1);
    std::vector<float> right = randomSignal(64, 2);
    const std::vector<float> originalLeft = left;
    float* buffers[] = {left.data(), right.data()};
    convolver.processBlock(buffers, 64, 2);
    // Only the left buffer is compared. With no impulse it must come back bit for bit.
    EXPECT_EQ(left, originalLeft);
}

// The output equals a plain double-precision convolution with the unreversed impulse, whatever the block size.
struct SweepCase {
    float rate;
    int channels;
};

class ConvolverReference : public ::testing::TestWithParam<SweepCase> {};

TEST_P(ConvolverReference, MatchesDirectConvolutionForEveryBlockSize) {
    const SweepCase& p = GetParam();
    constexpr std::size_t kTaps = 301;
    constexpr std::size_t kFrames = 8192;
    std::vector<float> impulse = randomSignal(kTaps * 2, 11);
    // Setting the first frame to 0.9 and the last frame to -0.9 in both channels keeps all 301
    // frames through the -48 dB trim.
    impulse[0] = impulse[1] = 0.9f;
    impulse[2 * kTaps - 2] = impulse[2 * kTaps - 1] = -0.9f;
    qwxConvolver model;
    ASSERT_EQ(model.setImpulse(impulse.data(), kTaps, 2, p.rate, p.rate, -48.0f), Result::loaded);
    ASSERT_EQ(model.length(), int32_t(kTaps));

    std::vector<float> input[2] = {randomSignal(kFrames, 21), randomSignal(kFrames, 22)};
    std::vector<float> expected[2];
    for (int c = 0; c < p.channels; ++c) {
        const auto reversed = model.impulse(c);
        expected[c].resize(kFrames);
        for (std::size_t n = 0; n < kFrames; ++n) {
            double sum = 0.0;
            for (std::size_t m = 0; m < kTaps && m <= n; ++m) {
                // reversed[kTaps - 1 - m] is tap m in file order, so this is y[n] = sum over m <=
                // n of h[m] x[n - m], with zero history before the signal starts.
                sum += double(reversed[kTaps - 1 - m]) * double(input[c][n - m]);
            }
            expected[c][n] = float(sum);
        }
    }

    std::vector<float> first[2];
    // Block sizes run from single frames to half the signal. The size 7 does not divide 8192, so
    // the last block is shorter.
    for (int block : {1, 7, 64, 256, 4096}) {
        qwxConvolver convolver;
        convolver.setImpulse(impulse.data(), kTaps, 2, p.rate, p.rate, -48.0f);
        std::vector<float> out[2] = {input[0], input[1]};
        std::size_t violations = 0;
        {
            // The guard counts heap allocations made while it is alive; any count above zero fails
            // the run.
            AllocationGuard guard;
            for (std::size_t at = 0; at < kFrames; at += std::size_t(block)) {
                const int frames = int(std::min<std::size_t>(std::size_t(block), kFrames - at));
                float* buffers[] = {out[0].data() + at, out[1].data() + at};
                convolver.processBlock(buffers, frames, p.channels);
            }
            violations = guard.violations();
        }
        EXPECT_EQ(violations, 0u);
        for (int c = 0; c < p.channels; ++c) {
            for (std::size_t n = 0; n < kFrames; ++n) {
                // The tolerance scales with the result: 2e-6 near zero, and 2e-6 times (1 + |y|)
                // for larger values.
                ASSERT_NEAR(out[c][n], expected[c][n], 2e-6f * (1.0f + std::fabs(expected[c][n])))
                    << "block " << block << " channel " << c << " frame " << n;
            }
            // The first block size's output becomes the reference, and every later size must match
            // it exactly, not just within tolerance.
            if (first[c].empty()) {
                first[c] = out[c];
            } else {
                EXPECT_EQ(out[c], first[c]) << "block " << block;
            }
        }
        if (p.channels == 1) {
            // Mono processing must leave the second buffer as it was.
            EXPECT_EQ(out[1], input[1]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sweep, ConvolverReference,
                         ::testing::Values(SweepCase{44100.0f, 1}, SweepCase{44100.0f, 2}, SweepCase{48000.0f, 1},
                                           SweepCase{48000.0f, 2}, SweepCase{96000.0f, 1}, SweepCase{96000.0f, 2}),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             const auto& c = info.param;
                             using tmn::test::numberName;
                             return numberName(c.rate) + "Hz_" + std::to_string(c.channels) + "ch";
                         });

TEST(ConvolverProcess, SubnormalInputsEnterTheHistoryAsZero) {
    const float pair[] = {1.0f, 1.0f};
    qwxConvolver convolver;
    convolver.setImpulse(pair, 2, 1, 44100.0f, 44100.0f, -48.0f);
    // 1e-40 is below the smallest normal float. It must enter the history as 0, and the first
    // output sample must also be exactly 0.
    float block[] = {1e-40f, 0.0f};
    float* buffers[] = {block};
    convolver.processBlock(buffers, 2, 1);
    EXPECT_EQ(convolver.history(0)[0], 0.0f);
    EXPECT_EQ(block[0], 0.0f);
}

TEST(ConvolverProcess, MovingKeepsTheImpulseAndState) {
    const float pair[] = {1.0f, 1.0f};
    qwxConvolver built;
    built.setImpulse(pair, 2, 1, 44100.0f, 44100.0f, -48.0f);
    qwxConvolver current;
    // After move assignment the target still convolves with the 0.5, 0.5 impulse, so a click 1, 0,
    // 0 gives 0.5, 0.5, 0.
    current = std::move(built);
    float block[] = {1.0f, 0.0f, 0.0f};
    float* buffers[] = {block};
    current.processBlock(buffers, 3, 1);
    EXPECT_FLOAT_EQ(block[0], 0.5f);
    EXPECT_FLOAT_EQ(block[1], 0.5f);
    EXPECT_FLOAT_EQ(block[2], 0.0f);
}

}  // namespace
}  // namespace tmn::test
