#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/render_measure.h"

// FNV-1a, 64 bits: the checksum of stored blocks and renders.
namespace tmn::test {

inline constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
inline constexpr std::uint64_t kFnvPrime = 1099511628211ull;

inline std::uint64_t fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t hash = kFnvOffset) {
    for (std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * kFnvPrime;
    }
    return hash;
}

// The channels' float bytes in channel order.
inline std::uint64_t fnv1a(const Channels& channels) {
    std::uint64_t hash = kFnvOffset;
    for (const std::vector<float>& samples : channels) {
        hash = fnv1a({reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size() * sizeof(float)}, hash);
    }
    return hash;
}

}  // namespace tmn::test
