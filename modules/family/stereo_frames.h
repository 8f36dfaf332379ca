#pragma once

#include <xmmintrin.h>

#include <algorithm>

#include "dsp/valve/tube.h"

namespace tmn {

// Runs both channels of a block in place through a frame step that takes and answers channel 0 on lane 0 and
// channel 1 on lane 1. Audio thread.
template <class FrameStep>
void runStereoFrames(float* left, float* right, int frames, FrameStep step) noexcept {
    for (int i = 0; i < frames; ++i) {
        const __m128 y = step(tube_lanes::pair(left[i], right[i]));
        left[i] = _mm_cvtss_f32(y);
        right[i] = tube_lanes::lane1(y);
    }
}

// Frames per pass of the modules that run their stereo stages a few at a time over chunks of frames.
constexpr int kStereoChunkFrames = 64;

// Runs both channels of a block in place through a chunk step (left, right, count), chunk by chunk of at most
// kStereoChunkFrames frames. Audio thread.
template <class ChunkStep>
void runStereoChunks(float* left, float* right, int frames, ChunkStep step) noexcept {
    for (int start = 0; start < frames; start += kStereoChunkFrames) {
        step(left + start, right + start, std::min(kStereoChunkFrames, frames - start));
    }
}

// Runs a block in place: a stereo block through the frame step, both channels in lanes; any other block frame by
// frame, the frame's channels side by side through the channel step (their chains are independent, so their steps
// overlap). Audio thread.
template <class ChannelStep, class FrameStep>
void runChannels(float** channels, int frames, int channelCount, ChannelStep channelStep,
                 FrameStep frameStep) noexcept {
    if (channelCount == 2) {
        runStereoFrames(channels[0], channels[1], frames, frameStep);
        return;
    }
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channelCount; ++c) {
            channels[c][i] = channelStep(channels[c][i], c);
        }
    }
}

// The sign of both lanes flipped, as unary minus does it.
inline __m128 negateLanes(__m128 v) noexcept { return _mm_xor_ps(v, _mm_set1_ps(-0.0f)); }

}  // namespace tmn
