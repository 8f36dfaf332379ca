#pragma once

#include <cstdint>

namespace tmn::pixels {

// The single-precision 1/255 every channel computation uses.
inline constexpr float kInv255 = 0.003921569f;

// Clamps a computed channel to 0..255 and truncates toward zero; NaN gives 0.
inline uint8_t toChannel(float value) noexcept {
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<uint8_t>(value);
}

// Alpha of two straight-alpha coverages laid over each other: 255 x (1 - (1 - as)(1 - ad)).
inline uint8_t unionAlpha(float sourceCoverage, float destCoverage) noexcept {
    return toChannel(255.0f * (1.0f - (1.0f - sourceCoverage) * (1.0f - destCoverage)));
}

}  // namespace tmn::pixels
