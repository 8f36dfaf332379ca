/*
 * Checks DirectConvolution.prepare, which accepts a pair of impulse responses only when both are
 * non-empty and of equal length. It stores each one reversed, with subnormals flushed to zero, and
 * gives each channel a zeroed history of that length. The tests also check that preparing again
 * discards the history and the write position.
 */
#include "dsp/cabinet/direct_convolution.h"

#include <gtest/gtest.h>

#include <vector>

namespace tmn::test {
namespace {

TEST(DirectConvolution, HoldsAnImpulseOnlyForTwoEqualNonEmptyChannels) {
    struct Case {
        const char* name;
        std::vector<float> left;
        std::vector<float> right;
        std::int32_t length;
    };
    const Case cases[] = {
        {"both empty", {}, {}, 0},
        {"right longer", {0.5f}, {0.5f, 0.25f}, 0},
        {"left only", {0.5f, 0.25f}, {}, 0},
        {"equal", {0.5f, 0.25f, 1e-40f}, {1.0f, 0.0f, -0.5f}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirectConvolution convolution;
        convolution.prepare(48000.0f, c.left, c.right);
        EXPECT_EQ(convolution.length(), c.length);
        // A rejected pair leaves length 0 and empty buffers rather than keeping one channel.
        if (c.length == 0) {
            EXPECT_TRUE(convolution.impulse(0).empty());
            EXPECT_TRUE(convolution.history(1).empty());
            continue;
        }
        const std::vector<float> left(convolution.impulse(0).begin(), convolution.impulse(0).end());
        const std::vector<float> right(convolution.impulse(1).begin(), convolution.impulse(1).end());
        EXPECT_EQ(left, (std::vector<float>{0.0f, 0.25f, 0.5f})) << "reversed, the subnormal flushed";
        EXPECT_EQ(right, (std::vector<float>{-0.5f, 0.0f, 1.0f}));
        EXPECT_EQ(convolution.history(0).size(), 3u);
    }
}

TEST(DirectConvolution, PreparingAgainStartsFromSilence) {
    const std::vector<float> impulse = {1.0f, 0.5f};
    DirectConvolution convolution;
    convolution.prepare(44100.0f, impulse, impulse);
    std::vector<float> block = {1.0f, 0.0f, 0.0f};
    float* buffers[] = {block.data()};
    convolution.processBlock(buffers, 3, 1);
    // The write position advances once per frame, modulo the length: 3 frames over a length of 2
    // leave it at 1.
    EXPECT_EQ(convolution.writePosition(0), 1);

    convolution.prepare(44100.0f, impulse, impulse);
    EXPECT_EQ(convolution.writePosition(0), 0);
    for (float past : convolution.history(0)) EXPECT_EQ(past, 0.0f);
    DirectConvolution fresh;
    fresh.prepare(44100.0f, impulse, impulse);
    std::vector<float> again = {0.3f, -0.2f, 0.1f};
    std::vector<float> reference = again;
    float* againBuffers[] = {again.data()};
    float* referenceBuffers[] = {reference.data()};
    // Identical output from the re-prepared instance and a fresh one shows that no past input
    // leaked through.
    convolution.processBlock(againBuffers, 3, 1);
    fresh.processBlock(referenceBuffers, 3, 1);
    EXPECT_EQ(again, reference);
}

}  // namespace
}  // namespace tmn::test
