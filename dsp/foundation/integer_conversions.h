#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Stored or set floats turned into sample counts, sizes and table rows. Each function clamps in double before it
// converts, so that NaN, infinities and huge values never reach an undefined float-to-integer conversion; NaN counts
// as 0. Finite values inside the range convert as a plain cast or floor would. Any thread, real-time safe.

namespace tmn {

inline constexpr std::int32_t kInt32Lowest = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kInt32Highest = std::numeric_limits<std::int32_t>::max();

// The value clamped to [low, high] in double; NaN counts as 0 (and is then clamped).
inline double clampedForInteger(double value, std::int32_t low, std::int32_t high) noexcept {
    if (std::isnan(value)) {
        value = 0.0;
    }
    if (value < static_cast<double>(low)) {
        return static_cast<double>(low);
    }
    if (value > static_cast<double>(high)) {
        return static_cast<double>(high);
    }
    return value;
}

// The integer part (toward zero) of the value, inside [low, high].
inline std::int32_t integerPart(double value, std::int32_t low = kInt32Lowest,
                                std::int32_t high = kInt32Highest) noexcept {
    return static_cast<std::int32_t>(clampedForInteger(value, low, high));
}

// The floor of the value, inside [low, high].
inline std::int32_t floorToInt(double value, std::int32_t low = kInt32Lowest,
                               std::int32_t high = kInt32Highest) noexcept {
    return static_cast<std::int32_t>(std::floor(clampedForInteger(value, low, high)));
}

// The row of a table with the given rows that the integer part of the value selects, inside [0, rows - 1].
inline std::int32_t tableRow(double value, std::int32_t rows) noexcept {
    return integerPart(value, 0, rows > 0 ? rows - 1 : 0);
}

// A delay line sized from a stored value holds at most this long at the processing rate.
inline constexpr double kMaxDelayLineSeconds = 10.0;

// The largest delay line at the rate, in samples (at least 1).
inline std::int32_t delayLineCap(double sampleRate) noexcept {
    return integerPart(sampleRate * kMaxDelayLineSeconds, 1, kInt32Highest);
}

// A size taken from a stored value: its integer part, at least 0 and at most the cap. capped says that the cap
// acted (the value lay above it), so that the owner can log it.
struct CappedSize {
    std::int32_t size;
    bool capped;
};
inline CappedSize cappedSize(double value, std::int32_t cap) noexcept {
    const bool capped = value > static_cast<double>(cap);
    return {integerPart(value, 0, cap), capped};
}

}  // namespace tmn
