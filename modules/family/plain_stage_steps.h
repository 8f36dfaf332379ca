#pragma once

#include "dsp/valve/tube.h"

// The stage steps of the preamps, whose stages run without supply sag. Audio thread.
namespace tmn {

inline float plainTriodeStep(qwxTube& stage, float x, int c) noexcept { return stage.processTriode(x, c); }

inline float plainOversampledStep(qwxTube& stage, float x, int c) noexcept {
    return stage.processOversampled(c, x, 1.0f);
}

}  // namespace tmn
