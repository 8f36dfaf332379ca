#pragma once

#include <emmintrin.h>

namespace tmn {

// A per-channel pair held side by side (channel 0 first) as lanes 0 and 1 of a register, lanes 2 and 3 zero: one
// 8-byte load, and one 8-byte store back. Audio thread.
inline __m128 loadLanePair(const float* first) noexcept {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)));
}

inline void storeLanePair(float* first, __m128 lanes) noexcept {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(first), _mm_castps_si128(lanes));
}

}  // namespace tmn
