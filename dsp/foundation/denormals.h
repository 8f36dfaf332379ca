#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tmn {

// A float whose eight exponent bits are all zero (zero, -0 or subnormal) becomes +0. Decided by an integer bit test,
// so the result does not depend on the FPU's flush-to-zero or denormals-are-zero modes; branch-free.
inline float flushDenormal(float value) noexcept {
#if defined(__SSE2__)
    // The same integer test done in the vector register the value lives in: no round trip through a general
    // register inside feedback loops.
    const __m128i bits = _mm_castps_si128(_mm_set1_ps(value));
    const __m128i exponent = _mm_and_si128(bits, _mm_set1_epi32(0x7f800000));
    const __m128i zeroExponent = _mm_cmpeq_epi32(exponent, _mm_setzero_si128());
    return _mm_cvtss_f32(_mm_castsi128_ps(_mm_andnot_si128(zeroExponent, bits)));
#else
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t keep = 0u - static_cast<std::uint32_t>((bits & 0x7f800000u) != 0u);
    return std::bit_cast<float>(bits & keep);
#endif
}

#if defined(__SSE2__)
// flushDenormal on each of the four lanes.
inline __m128 flushDenormalLanes(__m128 values) noexcept {
    const __m128i bits = _mm_castps_si128(values);
    const __m128i exponent = _mm_and_si128(bits, _mm_set1_epi32(0x7f800000));
    const __m128i zeroExponent = _mm_cmpeq_epi32(exponent, _mm_setzero_si128());
    return _mm_castsi128_ps(_mm_andnot_si128(zeroExponent, bits));
}
#endif

}  // namespace tmn

// Every float of the buffer whose exponent bits are all zero becomes +0. A count below 1 does nothing.
void flushDenormals(int count, float* buffer) noexcept;
