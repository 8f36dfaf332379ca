#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// Converts a block of samples from one rate to another with the 6-point, 5th-order, 2nd-order-osculating polynomial
// interpolator in x-form. Runs wherever its owner prepares (never on the audio thread: it allocates).
class qwxResample {
public:
    // The longest result accepted; a longer one is a failure.
    static constexpr std::size_t kMaxOutputLength = std::size_t{1} << 22;

    qwxResample(float inputRate, float outputRate) noexcept : inRate(inputRate), outRate(outputRate) {}
    virtual ~qwxResample() = default;

    // The samples at the output rate (a copy of the input when the rates are equal); the input passes to the
    // resampler. No result when a rate is not a positive finite number or the result would exceed kMaxOutputLength.
    std::optional<std::vector<float>> resample(std::vector<float> samples) const;

    float inputRate() const noexcept { return inRate; }
    float outputRate() const noexcept { return outRate; }

private:
    float inRate;   // Hz
    float outRate;  // Hz
};
