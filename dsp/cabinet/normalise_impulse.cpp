/*
 * Computes both sums in one pass, then multiplies every sample by 1/b in a second.
 */
#include "dsp/cabinet/normalise_impulse.h"

#include <cmath>

void normaliseImpulse(float* samples, std::size_t count) noexcept {
    float sum = 0.0f;
    float sumAbs = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        sum += samples[i];
        sumAbs += std::fabs(samples[i]);
    }
    const float b = (sumAbs + std::fabs(sum)) * 0.5f;
    // Example: {1, -1} gives b = 1; an empty or all-zero input stays unchanged.
    if (b == 0.0f) {
        return;
    }
    const float factor = 1.0f / b;
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] *= factor;
    }
}
