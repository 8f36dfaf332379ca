#pragma once

#include <bit>
#include <cstdint>

namespace tmn {

// A float whose eight exponent bits are all zero (zero, -0 or subnormal) becomes +0. Decided by an integer bit test,
// so the result does not depend on the FPU's flush-to-zero or denormals-are-zero modes; branch-free.
inline float flushDenormal(float value) noexcept
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t keep = 0u - static_cast<std::uint32_t>((bits & 0x7f800000u) != 0u);
    return std::bit_cast<float>(bits & keep);
}

}  // namespace tmn

// Every float of the buffer whose exponent bits are all zero becomes +0. A count below 1 does nothing.
void flushDenormals(int count, float* buffer) noexcept;
