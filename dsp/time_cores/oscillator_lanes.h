#pragma once

#include <array>

#include "dsp/foundation/biquad_lanes.h"

namespace tmn {

// Four ints as the compiler's generic vector.
using IntLanes = int __attribute__((vector_size(16)));

// std::floor of each lane as an int, for values within the int range: the truncation, one lower where the value is
// negative and not whole.
inline __attribute__((always_inline)) IntLanes floorLanes(FloatLanes v) noexcept {
    const IntLanes truncated = __builtin_convertvector(v, IntLanes);
    return truncated + (__builtin_convertvector(truncated, FloatLanes) > v);
}

// qwxZine<256>::lookup at four phases at once, each within the table's reduce limit: the same index, fraction and
// interpolation, so the same values to the bit.
inline __attribute__((always_inline)) FloatLanes lookupLanes(const std::array<float, 256>& entries,
                                                             FloatLanes phase) noexcept {
    const IntLanes whole = floorLanes(phase);
    const FloatLanes fraction = phase - __builtin_convertvector(whole, FloatLanes);
    const IntLanes i0 = whole & 255;
    const IntLanes i1 = (i0 + 1) & 255;
    const FloatLanes e0 = {entries[i0[0]], entries[i0[1]], entries[i0[2]], entries[i0[3]]};
    const FloatLanes e1 = {entries[i1[0]], entries[i1[1]], entries[i1[2]], entries[i1[3]]};
    return e1 * fraction + (1.0f - fraction) * e0;
}

}  // namespace tmn
