#pragma once

#include <gtest/gtest.h>

#include <immintrin.h>

#include <cstddef>
#include <limits>
#include <vector>

#include "tests/dsp/valve/tube_signals.h"
#include "tests/support/lane_values.h"

namespace tmn::test {

// Runs a lane step (stage, x, w lanes) and its channel step (stage, x, w, channel) on two stages prepared from the
// same record, with a different signal and supply blend per channel: noise of the amplitude on channel 0 and 0.3 x it
// on channel 1, then subnormals, ±3e38, infinities and NaN near the end. Each lane equals its channel's step to the
// bit (a NaN may change sign); the first frame that differs fails.
template <class LaneStep, class ChannelStep>
void expectLanesEqualChannelSteps(const TubeParameters& record, float rate, float amplitude, LaneStep laneStep,
                                  ChannelStep channelStep) {
    constexpr int kFrames = 3000;
    auto lanes = preparedTube(record, rate);
    auto channels = preparedTube(record, rate);
    std::vector<float> left = tubeNoise(kFrames, amplitude, 7u);
    std::vector<float> right = tubeNoise(kFrames, 0.3f * amplitude, 99u);
    for (std::size_t k = 0; k < std::size(kLaneEdgeValues); ++k) {
        left[kFrames - 60 + 10 * k] = kLaneEdgeValues[k];
        right[kFrames - 55 + 10 * k] = -kLaneEdgeValues[k];
    }
    for (int i = 0; i < kFrames; ++i) {
        const float wLeft = 0.5f + 0.5f * static_cast<float>(i % 97) / 97.0f;
        const float wRight = 1.0f - 0.3f * static_cast<float>(i % 31) / 31.0f;
        const __m128 y =
            laneStep(*lanes, _mm_setr_ps(left[i], right[i], 0.0f, 0.0f), _mm_setr_ps(wLeft, wRight, 0.0f, 0.0f));
        const float expectedLeft = channelStep(*channels, left[i], wLeft, 0);
        const float expectedRight = channelStep(*channels, right[i], wRight, 1);
        ASSERT_PRED2(sameBitsOrBothNaN, _mm_cvtss_f32(y), expectedLeft) << i;
        ASSERT_PRED2(sameBitsOrBothNaN, secondLane(y), expectedRight) << i;
    }
}

}  // namespace tmn::test
