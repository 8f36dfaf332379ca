#pragma once

#include <cmath>

// The bound every module's output keeps for any stored setting and any knob end: +80 dB over full scale. The contract
// and the audio-after-load fuzz target check it, not finiteness alone: a sample of the float range's end passes an
// isfinite check and overflows as soon as a host sums two of them.
namespace tmn::test {

inline constexpr float kOutputBound = 1e4f;

// A sample that is finite and below the bound in magnitude.
inline bool withinOutputBound(float sample) noexcept { return std::fabs(sample) < kOutputBound; }

}  // namespace tmn::test
