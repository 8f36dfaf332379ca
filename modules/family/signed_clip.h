#pragma once

#include <cmath>

#include "dsp/amp_blocks/diode.h"

namespace tmn {

// The diode clipping step of the amplifier family: the clipper's table at |x| with the sign of x, where exactly 0
// takes the positive branch (qwxDiode::clip takes the negative one there). Audio thread.
inline float signedClip(const qwxDiode& diode, float x) noexcept {
    const float magnitude = diode.clippingTable().lookup(std::fabs(x));
    return x >= 0.0f ? magnitude : -magnitude;
}

}  // namespace tmn
