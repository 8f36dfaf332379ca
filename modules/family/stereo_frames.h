#pragma once

#include <xmmintrin.h>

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

// The sign of both lanes flipped, as unary minus does it.
inline __m128 negateLanes(__m128 v) noexcept { return _mm_xor_ps(v, _mm_set1_ps(-0.0f)); }

}  // namespace tmn
