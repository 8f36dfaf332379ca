/*
 * Checks the partitioned convolver against the direct-form convolver, used as a reference. Both
 * get the same left and right impulses and run in place, block by block through runBlocks, over
 * copies of the same stereo noise. Further cases cover which impulse pairs it accepts, that
 * preparing again clears its history, and when long impulses switch to a section of long
 * partitions. Allocation is watched only around processing, so prepare may allocate.
 */
#include "dsp/cabinet/partitioned_convolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "dsp/cabinet/direct_convolution.h"
#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

// Uniform noise in [-1, 1) under an envelope exp(-4 i / count): at i = count / 2 the envelope is
// e^-2, about 0.135, and the last samples sit near e^-4. A fixed seed makes every run draw the
// same samples.
std::vector<float> decayingNoise(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = value(generator) * std::exp(-4.0f * float(i) / float(count));
    }
    return out;
}

using Stereo = std::vector<float>[2];

// Runs both channels (or the first only) through the convolution in blocks of the given size.
template <class Convolution>
void runBlocks(Convolution& convolution, Stereo& signal, int channels, int block) {
    const std::size_t frames = signal[0].size();
    for (std::size_t at = 0; at < frames; at += std::size_t(block)) {
        // The last block is shorter when the block size does not divide the length: 1000 frames in
        // blocks of 64 give fifteen full blocks and a final one of 40.
        const int count = int(std::min<std::size_t>(std::size_t(block), frames - at));
        // Both channel pointers are always passed, and the channels argument tells processBlock
        // how many of them to use.
        float* buffers[] = {signal[0].data() + at, signal[1].data() + at};
        convolution.processBlock(buffers, count, channels);
    }
}

// The output equals the direct form's within a millionth of its peak at every impulse length around the partition
// boundaries, for every block size, without allocating; with one channel the second stays untouched.
TEST(PartitionedConvolution, MatchesTheDirectFormForEveryLengthAndBlockSize) {
    // Besides the lengths near 64, 1024, 4096 and 16384, the list has 1, 2 and 20000, which add
    // the smallest lengths and one far from a power of two.
    for (int taps : {1, 2, 63, 64, 65, 129, 1025, 4097, 16385, 20000}) {
        // Each signal is 3000 frames longer than its impulse, so most output frames mix a full
        // impulse's worth of input.
        const std::size_t frames = std::size_t(taps) + 3000;
        const std::vector<float> left = decayingNoise(std::size_t(taps), 1);
        const std::vector<float> right = decayingNoise(std::size_t(taps), 2);
        const Stereo input = {decayingNoise(frames, 3), decayingNoise(frames, 4)};
        for (int channels : {1, 2}) {
            DirectConvolution direct;
            direct.prepare(48000.0f, left, right);
            // The reference runs once per channel count at block 64, and every partitioned block
            // size is compared with that same output.
            Stereo expected = {input[0], input[1]};
            runBlocks(direct, expected, channels, 64);
            for (int block : {1, 7, 64, 256, 4096}) {
                SCOPED_TRACE(::testing::Message() << taps << " taps, " << channels << " channel(s), block " << block);
                PartitionedConvolution partitioned;
                partitioned.prepare(48000.0f, left, right);
                ASSERT_EQ(partitioned.length(), taps);
                Stereo output = {input[0], input[1]};
                // The guard spans only runBlocks, which comes after prepare, so allocating while
                // preparing is allowed.
                AllocationGuard guard;
                runBlocks(partitioned, output, channels, block);
                EXPECT_EQ(guard.violations(), 0u);
                for (int c = 0; c < channels; ++c) {
                    float peak = 0.0f;
                    // The tolerance scales with the reference channel's own peak, so each channel
                    // is held to the same relative error.
                    for (float x : expected[c]) peak = std::max(peak, std::fabs(x));
                    for (std::size_t n = 0; n < frames; ++n) {
                        ASSERT_NEAR(output[c][n], expected[c][n], 1e-6f * peak) << "channel " << c << " frame " << n;
                    }
                }
                // With one channel processed, the second buffer must still equal its input copy.
                if (channels == 1) {
                    EXPECT_EQ(output[1], input[1]);
                }
            }
        }
    }
}

// A 2-tap and a 1-tap impulse do not match in length, so the convolver holds no impulse at all.
TEST(PartitionedConvolution, HoldsAnImpulseOnlyForTwoEqualNonEmptyChannels) {
    const std::vector<float> two = {0.5f, 0.25f};
    const std::vector<float> one = {0.5f};
    PartitionedConvolution convolution;
    convolution.prepare(48000.0f, two, one);
    EXPECT_EQ(convolution.length(), 0);
    EXPECT_TRUE(convolution.impulse(0).empty());
    EXPECT_TRUE(convolution.history(1).empty());
    std::vector<float> block = {1.0f, 2.0f};
    float* buffers[] = {block.data()};
    convolution.processBlock(buffers, 2, 1);
    EXPECT_EQ(block, (std::vector<float>{1.0f, 2.0f})) << "without an impulse the audio passes unchanged";

    convolution.prepare(48000.0f, two, two);
    EXPECT_EQ(convolution.length(), 2);
    // The stored impulse is in reversed order: taps {0.5, 0.25} are held as {0.25, 0.5}.
    EXPECT_EQ(std::vector<float>(convolution.impulse(0).begin(), convolution.impulse(0).end()),
              (std::vector<float>{0.25f, 0.5f}));
}

// Preparing again with the same impulse must empty the history. A used convolver and a fresh one
// must then give bit-identical output on the same new noise.
TEST(PartitionedConvolution, PreparingAgainStartsFromSilence) {
    const std::vector<float> impulse = decayingNoise(700, 5);
    PartitionedConvolution used;
    used.prepare(44100.0f, impulse, impulse);
    Stereo noise = {decayingNoise(1000, 6), decayingNoise(1000, 7)};
    runBlocks(used, noise, 2, 64);
    used.prepare(44100.0f, impulse, impulse);
    EXPECT_TRUE(used.history(0).empty());

    PartitionedConvolution fresh;
    fresh.prepare(44100.0f, impulse, impulse);
    Stereo again = {decayingNoise(1000, 8), decayingNoise(1000, 9)};
    Stereo reference = {again[0], again[1]};
    runBlocks(used, again, 2, 64);
    runBlocks(fresh, reference, 2, 64);
    EXPECT_EQ(again[0], reference[0]);
    EXPECT_EQ(again[1], reference[1]);
}

// Up to 4096 taps no long partitions are used (0). One tap more selects partitions of 512, and
// 32768 taps select 1024.
TEST(PartitionedConvolution, LongImpulsesTakeASectionOfLongPartitions) {
    EXPECT_EQ(PartitionedConvolution::longPartitionFor(4096), 0);
    EXPECT_EQ(PartitionedConvolution::longPartitionFor(4097), 512);
    EXPECT_EQ(PartitionedConvolution::longPartitionFor(32768), 1024);
}

}  // namespace
}  // namespace tmn::test
