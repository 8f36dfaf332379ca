#pragma once

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tmn::test {

// Equal bits, or both NaN: a lane form and its channel form may give a NaN of the other sign (the operand order of a
// commutative instruction is the compiler's, not the source's).
inline bool sameBitsOrBothNaN(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

// Subnormals, values near the ends of the float range, infinity and NaN, which the lane tests put into their signals.
inline constexpr float kLaneEdgeValues[] = {
    1e-40f, -1e-42f, -3e38f, 3e38f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};

// Lane 1 of a register (lane 0 is _mm_cvtss_f32).
inline float secondLane(__m128 v) { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, 0x55)); }

}  // namespace tmn::test
