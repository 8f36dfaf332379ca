#pragma once

#include <cstdint>

// The tint of a tube panel's background, a little different for every panel. Display-free.
namespace tmn::panels {

// What the tint is made from: the panel's identity (the lowest seven bits of its address are used) and a
// pseudo-random number (used modulo 100).
struct TubeTintInputs {
    std::uintptr_t identity;
    int random;
};

// The arguments of qwxBitmap::modifyHsl.
struct TubeTint {
    float hue;
    float saturation;
    float lightness;
    float factor;
    bool operator==(const TubeTint&) const = default;
};

// Hue shift 0.05 - 0.001 h, factor 1.1 - 0.002 r, no saturation or lightness shift, with h the identity's lowest seven
// bits (0..127) and r the random number modulo 100 (0..99, a negative number taken by its magnitude).
constexpr TubeTint tubeTintOf(TubeTintInputs inputs) {
    const auto h = static_cast<float>(inputs.identity & 127u);
    const int remainder = inputs.random % 100;
    const auto r = static_cast<float>(remainder < 0 ? -remainder : remainder);
    return {0.05f - 0.001f * h, 0.0f, 0.0f, 1.1f - 0.002f * r};
}

}  // namespace tmn::panels
