#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "dsp/foundation/genfilter.h"

namespace tmn::test {
namespace {

// The stereo step, frame by frame and over blocks of uneven sizes, equals two channel steps to the bit, for every
// response type and for signals that reach the edges of float: subnormals, huge values, infinities and NaN.
TEST(GenfilterStereo, BothLanesEqualTheChannelStepsToTheBit) {
    struct Case {
        int type;
        float hz;
        float gainDb;
        float q;
    };
    const Case cases[] = {
        {qwxGenfilter::kEqualizer, 1200.0f, 6.0f, 0.7f},  {qwxGenfilter::kLowShelf, 230.0f, 4.0f, 0.5f},
        {qwxGenfilter::kHighShelf, 5000.0f, -9.0f, 1.0f}, {qwxGenfilter::kLowPass, 10000.0f, 0.0f, 1.0f},
        {qwxGenfilter::kHighPass, 40.0f, 0.0f, 0.7f},     {qwxGenfilter::kNotch, 3000.0f, 0.0f, 4.0f},
        {qwxGenfilter::kBandPass, 800.0f, 0.0f, 2.0f},
    };
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> left(4096);
    std::vector<float> right(4096);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = value(generator);
        right[i] = value(generator) * 1e-3f;
    }
    const float edges[] = {
        1e-40f, -1e-42f, 3e38f, -3e38f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
        0.0f,   -0.0f};
    for (std::size_t k = 0; k < std::size(edges); ++k) {
        left[4000 + 2 * k] = edges[k];
        right[4040 + 3 * k] = edges[k];
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(qwxGenfilter::typeName(c.type));
        qwxGenfilter channelSteps;
        channelSteps.setSampleRate(48000.0f);
        channelSteps.setType(c.type);
        channelSteps.setFrequency(c.hz);
        channelSteps.setGainDb(c.gainDb);
        channelSteps.setQ(c.q);
        qwxGenfilter stereoSteps = channelSteps;
        qwxGenfilter blockSteps = channelSteps;
        std::vector<float> blockLeft = left;
        std::vector<float> blockRight = right;
        for (std::size_t at = 0, size = 1; at < left.size(); at += size, size = size * 3 % 97 + 1) {
            const std::size_t frames = std::min(size, left.size() - at);
            blockSteps.processStereoBlock(blockLeft.data() + at, blockRight.data() + at, int(frames));
        }
        for (std::size_t i = 0; i < left.size(); ++i) {
            const float expectedLeft = channelSteps.processSample(0, left[i]);
            const float expectedRight = channelSteps.processSample(1, right[i]);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(blockLeft[i]), std::bit_cast<std::uint32_t>(expectedLeft)) << i;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(blockRight[i]), std::bit_cast<std::uint32_t>(expectedRight)) << i;
            float l = left[i];
            float r = right[i];
            stereoSteps.processStereoSample(l, r);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(l), std::bit_cast<std::uint32_t>(expectedLeft)) << i;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(r), std::bit_cast<std::uint32_t>(expectedRight)) << i;
        }
        for (const qwxGenfilter* steps : {&stereoSteps, &blockSteps}) {
            for (int ch = 0; ch < 2; ++ch) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(steps->stateY1(ch)),
                          std::bit_cast<std::uint32_t>(channelSteps.stateY1(ch)));
                EXPECT_EQ(std::bit_cast<std::uint32_t>(steps->stateY2(ch)),
                          std::bit_cast<std::uint32_t>(channelSteps.stateY2(ch)));
                EXPECT_EQ(std::bit_cast<std::uint32_t>(steps->stateX1(ch)),
                          std::bit_cast<std::uint32_t>(channelSteps.stateX1(ch)));
                EXPECT_EQ(std::bit_cast<std::uint32_t>(steps->stateX2(ch)),
                          std::bit_cast<std::uint32_t>(channelSteps.stateX2(ch)));
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
