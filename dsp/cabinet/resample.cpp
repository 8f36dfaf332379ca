/*
 * Resamples by evaluating a six-point polynomial interpolator at evenly spaced fractional
 * positions in the input. Unusable rates and outputs longer than kMaxOutputLength are refused.
 */
#include "dsp/cabinet/resample.h"

#include <cmath>
#include <cstdint>

namespace {

// Rejects NaN, infinities, zero and negative rates.
bool usableRate(float hz) noexcept { return std::isfinite(hz) && hz > 0.0f; }

// The interpolated value at fraction t between y(0) and y(1); y points at y(-2).
float interpolate(const float y[6], float t) noexcept {
    const double ym2 = y[0];
    const double ym1 = y[1];
    const double y0 = y[2];
    const double y1 = y[3];
    const double y2 = y[4];
    const double y3 = y[5];
    constexpr double kTwentyFourth = 1.0 / 24.0;
    const double c1 = (2.0 * (ym2 - y2) + 16.0 * (y1 - ym1)) * kTwentyFourth;
    const double c2 = (16.0 * (ym1 + y1) - 30.0 * y0 - ym2 - y2) * kTwentyFourth;
    const double c3 = (66.0 * y1 - 70.0 * y0 - 33.0 * y2 + 7.0 * y3 + 39.0 * ym1 - 9.0 * ym2) * kTwentyFourth;
    const double c4 = (126.0 * y0 - 124.0 * y1 + 61.0 * y2 - 64.0 * ym1 - 12.0 * y3 + 13.0 * ym2) * kTwentyFourth;
    const double c5 = (25.0 * (ym1 - y2) + 50.0 * (y1 - y0) + 5.0 * (y3 - ym2)) * kTwentyFourth;
    const double u = t;
    return static_cast<float>(y0 + u * (c1 + u * (c2 + u * (c3 + u * (c4 + u * c5)))));
}

}  // namespace

std::optional<std::vector<float>> qwxResample::resample(std::vector<float> samples) const {
    if (!usableRate(inRate) || !usableRate(outRate)) {
        return std::nullopt;
    }
    if (outRate == inRate) {
        if (samples.size() > kMaxOutputLength) {
            return std::nullopt;
        }
        return samples;
    }
    const double ratio = double(outRate) / double(inRate);
    // Example: 1000 samples from 44100 to 48000 Hz give trunc(1088.4) = 1088 outputs.
    const double wanted = std::trunc(double(samples.size()) * ratio);
    if (!(wanted <= double(kMaxOutputLength))) {
        return std::nullopt;
    }
    const auto count = static_cast<std::size_t>(wanted);
    std::vector<float> out(count);
    if (count == 0) {
        return out;
    }
    // count > 0 implies a non-empty input, so last is at least 0. Neighbours beyond either end
    // repeat the first or the last sample.
    const auto last = static_cast<std::int64_t>(samples.size()) - 1;
    const float step = static_cast<float>(1.0 / ratio);
    for (std::size_t i = 0; i < count; ++i) {
        // Output i reads input position i / ratio, split into base and fraction p - e. With the
        // ratio above, output 2 lands at 1.8375, so base 1 and fraction 0.8375.
        const float p = step * static_cast<float>(i);
        const float e = std::floor(p);
        const auto base = static_cast<std::int64_t>(e);
        float y[6];
        for (int k = -2; k <= 3; ++k) {
            const std::int64_t at = base + k;
            y[k + 2] = samples[static_cast<std::size_t>(at < 0 ? 0 : (at > last ? last : at))];
        }
        out[i] = interpolate(y, p - e);
    }
    return out;
}
