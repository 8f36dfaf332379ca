#pragma once

#include <cstdint>

namespace tmn {

// A colour without alpha, as the drawing operations take it.
struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One pixel of a bitmap: straight (not premultiplied) alpha, 255 opaque.
struct Pixel {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;

    friend bool operator==(const Pixel&, const Pixel&) = default;
};
static_assert(sizeof(Pixel) == 4, "pixels are packed RGBA8");

// Hue, saturation and lightness in the bitmap's own colour space (lightness = max / (saturation + 1)).
struct Hsl {
    float hue = 0.0f;
    float saturation = 0.0f;
    float lightness = 0.0f;
};

}  // namespace tmn
