/*
 * Closed-form knob tapers; the logarithmic ones divide by ln 1001 or ln 6, computed once at load,
 * so that 0 and 1 map to themselves.
 */
#include "dsp/foundation/tapers.h"

#include <cmath>

namespace {

const float kLn1001 = std::log(1001.0f);
const float kLn6 = std::log(6.0f);

// Clamps to [0, 1]; NaN becomes 0.
float clampUnit(float v) noexcept { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }

}  // namespace

// At x = 0 the log equals ln 1001, so the result is 0. There is no clamping: above x = 1.001 the
// log's argument is negative.
float reverseLogTaper(float x) noexcept { return 1.0f - std::log(1.0f + 1000.0f * (1.0f - x)) / kLn1001; }

float reverseLogTaperSoft(float x) noexcept { return 1.0f - std::log(1.0f + 5.0f * (1.0f - x)) / kLn6; }

float centreLogTaper(float x) noexcept {
    // At exactly 0.5 the sign does not matter because the log term is ln 1 = 0.
    const float s = x > 0.5f ? 1.0f : -1.0f;
    return 0.5f + s * 0.5f * std::log(1.0f + 2000.0f * std::fabs(x - 0.5f)) / kLn1001;
}

float exponentialTaper(float x, float curve) noexcept {
    if (curve < 0.0f) {
        return x;
    }
    if (curve == 0.0f) {
        // Avoids the 0/0 the formula gives at curve 0.
        return clampUnit(x);
    }
    return clampUnit((std::exp(curve * x) - 1.0f) / (std::exp(curve) - 1.0f));
}
