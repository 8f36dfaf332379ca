/*
 * Supplies a seeded noise signal that repeats exactly from run to run.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace tmn::test {

// Deterministic white noise in [-1, 1).
inline std::vector<float> whiteNoise(std::size_t count, std::uint32_t seed = 12345u) {
    std::vector<float> out(count);
    std::uint32_t s = seed;
    for (float& v : out) {
        // A 32-bit congruential step that wraps modulo 2^32. Its top 24 bits divided by 2^23 span
        // [0, 2), shifted down by one.
        s = s * 1664525u + 1013904223u;
        v = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
    return out;
}

}  // namespace tmn::test
