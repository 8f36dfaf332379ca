#pragma once

#include <cfloat>
#include <cmath>

namespace tmn {

// Stored values are never clamped, so a level or drive far outside the knobs can overflow a derived gain or an
// output sample. These keep both finite and leave every value in the float range as it is.

// A gain factor, with +infinity (or NaN) as the largest float.
inline float finiteGain(float gain) noexcept { return std::fmin(gain, FLT_MAX); }

// An output sample limited to the float range; an overflowed product becomes the largest float of its sign.
inline float withinFloatRange(float y) noexcept { return std::fmax(std::fmin(y, FLT_MAX), -FLT_MAX); }

}  // namespace tmn
