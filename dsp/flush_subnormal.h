#pragma once

#include <bit>
#include <cstdint>

namespace tmn {

// A float whose eight exponent bits are all zero (a subnormal or a signed zero) becomes +0, without a branch.
inline float flushSubnormal(float x) noexcept
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const uint32_t keep = (bits & 0x7f800000u) != 0 ? 0xffffffffu : 0u;
    return std::bit_cast<float>(bits & keep);
}

}  // namespace tmn
