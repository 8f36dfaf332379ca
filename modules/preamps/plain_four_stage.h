#pragma once

#include <span>

#include "dsp/foundation/denormals.h"
#include "dsp/valve/tube.h"
#include "modules/family/four_stage_core.h"
#include "modules/family/plain_stage_steps.h"
#include "modules/family/stereo_frames.h"

namespace tmn {

// A block of a four-stage preamp whose stages run without supply sag, in place: each sample scaled, through the core,
// flushed and times the output gain; a stereo block with both channels in lanes; the core's filter states flushed at
// the end. Audio thread.
inline void runPlainFourStage(FourStageCore& path, std::span<qwxTube, 4> stages, float** channels, int frames,
                              int channelCount, float inputScale, float outputGain) noexcept {
    runChannels(
        channels, frames, channelCount,
        [&](float x, int c) {
            return outputGain *
                   flushDenormal(path.process(stages, inputScale * x, c, plainTriodeStep, plainOversampledStep));
        },
        [&](__m128 x) {
            const __m128 u = path.processStereo(stages, _mm_mul_ps(_mm_set1_ps(inputScale), x), plainStereoTriodeStep,
                                                plainStereoOversampledStep);
            return _mm_mul_ps(_mm_set1_ps(outputGain), flushDenormalLanes(u));
        });
    path.flushState();
}

}  // namespace tmn
