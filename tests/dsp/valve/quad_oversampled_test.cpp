#include <gtest/gtest.h>

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/valve/quad_oversampled.h"
#include "tests/dsp/valve/tube_lane_check.h"
#include "tests/dsp/valve/tube_signals.h"
#include "tests/support/lane_values.h"

namespace tmn::test {
namespace {

constexpr int kLanes = 4;

// Lane l runs channel l % 2 of the first (l < 2) or second stage.
float channelStep(qwxTube& first, qwxTube& second, int lane, float x, float w) {
    return (lane < 2 ? first : second).processOversampled(lane % 2, x, w);
}

// Two pairs of stages prepared alike from one record and linked as a phase inverter: one pair runs blocks of the
// four-lane step (in each lane form) with a few frames of their own channel steps between the blocks, the other only
// channel steps. Every lane has its own signal (noise, then subnormals, ±3e38, infinities and NaN near the end) and
// row blend; each value equals its channel step's to the bit (a NaN may change sign), and the stages go on as before
// between the blocks.
TEST(TubeQuadLanes, AlikeStagesInFourLanesEqualTheChannelStepsToTheBit) {
    struct QuadCase {
        int32_t type;
        bool linear;
        float rate;
        float amplitude;
        int blockFrames;
        LaneForm form;
    };
    const QuadCase cases[] = {
        {kTube12AX7Syl, false, 44100.0f, 0.5f, 64, LaneForm::Lanes},
        {kTube12AX7Syl, false, 44100.0f, 0.5f, 64, LaneForm::WideLanes},
        {kTube12AX7Syl, false, 96000.0f, 40.0f, 7, LaneForm::Lanes},
        {kTube12AX7Syl, false, 96000.0f, 40.0f, 7, LaneForm::WideLanes},
        {kTube12AU7, false, 48000.0f, 8.0f, 1, LaneForm::WideLanes},
        {kTube12AX7Syl, false, 48000.0f, 3.0f, 256, LaneForm::Lanes},
        {kTube12AT7, true, 44100.0f, 2.0f, 64, LaneForm::WideLanes},
        {kTube12AX7Syl, true, 48000.0f, 1e-39f, 7, LaneForm::Lanes},
        {kTube12AX7Syl, true, 48000.0f, 1e-39f, 7, LaneForm::WideLanes},
        {kTubeEL34, false, 48000.0f, 20.0f, 4096, LaneForm::WideLanes},
    };
    constexpr int kFrames = 3000;
    constexpr int kFramesBetweenBlocks = 3;
    const float scales[kLanes] = {1.0f, 0.3f, -0.7f, 0.05f};
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.linear << " " << c.rate << " " << c.amplitude << " "
                                        << c.blockFrames << " form " << static_cast<int>(c.form));
        TubeParameters record = tubeDefaults(c.type);
        record.linearSwitch = c.linear ? kSwitchOn : 0;
        auto first = preparedTube(record, c.rate);
        auto second = preparedTube(record, c.rate);
        auto expectedFirst = preparedTube(record, c.rate);
        auto expectedSecond = preparedTube(record, c.rate);
        qwxTube::linkPhaseInverter(*second, *first);
        qwxTube::linkPhaseInverter(*expectedSecond, *expectedFirst);
        ASSERT_TRUE(qwxTube::oversampledStepsAlike(*first, *second));
        qwxQuadOversampled lanes(*first, *second);
        lanes.setLaneForm(c.form);

        std::array<std::vector<float>, kLanes> inputs;
        for (int lane = 0; lane < kLanes; ++lane) {
            inputs[lane] = tubeNoise(kFrames, scales[lane] * c.amplitude, 7u + 31u * static_cast<uint32_t>(lane));
            for (std::size_t k = 0; k < std::size(kLaneEdgeValues); ++k) {
                inputs[lane][kFrames - 70 + 5 * lane + 10 * k] =
                    lane % 2 == 0 ? kLaneEdgeValues[k] : -kLaneEdgeValues[k];
            }
        }
        const auto blend = [](int lane, int i) {
            return 1.0f - 0.5f * static_cast<float>(i % (17 + 14 * lane)) / static_cast<float>(17 + 14 * lane);
        };

        int i = 0;
        while (i < kFrames) {
            lanes.beginBlock();
            for (const int end = std::min(kFrames, i + c.blockFrames); i < end; ++i) {
                alignas(16) float x[kLanes];
                alignas(16) float w[kLanes];
                for (int lane = 0; lane < kLanes; ++lane) {
                    x[lane] = inputs[lane][i];
                    w[lane] = blend(lane, i);
                }
                alignas(16) float y[kLanes];
                _mm_store_ps(y, lanes.process(_mm_load_ps(x), _mm_load_ps(w)));
                for (int lane = 0; lane < kLanes; ++lane) {
                    const float expected = channelStep(*expectedFirst, *expectedSecond, lane, x[lane], w[lane]);
                    ASSERT_PRED2(sameBitsOrBothNaN, y[lane], expected) << "lane " << lane << " frame " << i;
                }
            }
            lanes.endBlock();
            for (const int end = std::min(kFrames, i + kFramesBetweenBlocks); i < end; ++i) {
                for (int lane = 0; lane < kLanes; ++lane) {
                    const float x = inputs[lane][i];
                    const float w = blend(lane, i);
                    ASSERT_PRED2(sameBitsOrBothNaN, channelStep(*first, *second, lane, x, w),
                                 channelStep(*expectedFirst, *expectedSecond, lane, x, w))
                        << "lane " << lane << " frame " << i << " between blocks";
                }
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
