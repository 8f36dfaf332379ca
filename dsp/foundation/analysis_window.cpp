/*
 * Builds a Hann window with per-point inverses and a gain. Only create fills it and only release
 * empties it.
 */
#include "dsp/foundation/analysis_window.h"

#include <cmath>

void AnalysisWindow::create(std::int32_t count) {
    constexpr double kTwoPi = 6.283185307179586;
    windowType = kHann;
    gainValue = 1.0f;
    // The type and gain are reset before this branch, so an empty window still reports gain 1.
    if (count <= 0) {
        release();
        return;
    }
    size = count;
    values.assign(std::size_t(count), 1.0f);
    inverses.assign(std::size_t(count), 1.0f);
    // count - 1 would be 0 in the divisor, so a single point keeps window 1 and gain 1.
    if (count == 1) {
        return;
    }
    double sum = 0.0;
    for (std::int32_t j = 0; j < count; ++j) {
        const float w = static_cast<float>(0.5 - 0.5 * std::cos(kTwoPi * j / double(count - 1)));
        values[j] = w;
        inverses[j] = w == 0.0f ? 1.0f : 1.0f / w;
        sum += w;
    }
    // Example: a count of 5 gives 0, 0.5, 1, 0.5, 0, which sums to 2, so the gain is 2.5.
    gainValue = sum > 0.0 ? static_cast<float>(double(count) / sum) : 1.0f;
}

void AnalysisWindow::apply(const float* source, float* destination) const noexcept {
    for (std::int32_t i = 0; i < size; ++i) {
        destination[i] = values[i] * source[i];
    }
}

void AnalysisWindow::release() noexcept {
    values.clear();
    values.shrink_to_fit();
    inverses.clear();
    inverses.shrink_to_fit();
    size = 0;
    gainValue = 1.0f;
}
