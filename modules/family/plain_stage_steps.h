#pragma once

#include <xmmintrin.h>

#include "dsp/valve/tube.h"

// The stage steps of the preamps, whose stages run without supply sag: the channel steps, and their lane forms for
// channels 0 and 1 at once on lanes 0 and 1, each lane the arithmetic of its channel's step. Audio thread.
namespace tmn {

inline float plainTriodeStep(qwxTube& stage, float x, int c) noexcept { return stage.processTriode(x, c); }

inline float plainOversampledStep(qwxTube& stage, float x, int c) noexcept {
    return stage.processOversampled(c, x, 1.0f);
}

inline __m128 plainStereoTriodeStep(qwxTube& stage, __m128 x) noexcept { return stage.processStereoTriode(x); }

inline __m128 plainStereoOversampledStep(qwxTube& stage, __m128 x) noexcept {
    return stage.processStereoOversampled(x, _mm_set1_ps(1.0f));
}

}  // namespace tmn
