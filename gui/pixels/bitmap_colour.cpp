/*
 * Converts pixels between RGB and the bitmap's own HSL form, shifts the HSL of every pixel, and
 * mixes or adds colours channel by channel. rgbToHsl gives hue in 0..1, saturation (max - min) /
 * max and lightness max / (saturation + 1). hslToRgb undoes that through v = lightness x (1 +
 * saturation), which is the largest channel again, and then picks one of six hue sectors.
 * modifyHsl sends each pixel through both conversions and leaves alpha as it was.
 */
#include <algorithm>
#include <cmath>

#include "gui/pixels/bitmap.h"
#include "gui/pixels/channel.h"

using tmn::Hsl;
using tmn::Pixel;
using tmn::Rgb;
using tmn::pixels::kInv255;
using tmn::pixels::toChannel;

namespace {

// Wraps a hue into 0..1 as repeated subtraction or addition of 1 would (1 stays 1); non-finite hues give 0.
float wrapHue(float hue) {
    if (!std::isfinite(hue)) return 0.0f;
    // Example: 2.3 minus ceil(1.3) = 2 gives 0.3, while exactly 2.0 minus ceil(1.0) = 1 gives 1.0.
    // In hslToRgb a hue of 1 lands in the default sector, which gives the same colour as hue 0.
    if (hue > 1.0f) hue -= std::ceil(hue - 1.0f);
    // Example: -0.25 minus floor(-0.25) = -1 gives 0.75.
    if (hue < 0.0f) hue -= std::floor(hue);
    return hue;
}

// A NaN fails v > 0 and so gives 0.
float clampUnit(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

}  // namespace

Hsl qwxBitmap::rgbToHsl(Rgb colour) {
    const float r = colour.red * kInv255;
    const float g = colour.green * kInv255;
    const float b = colour.blue * kInv255;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float d = max - min;
    // Black gets saturation 1, not 0, but lightness 0 still makes hslToRgb's v, and so every
    // channel, 0.
    if (max == 0.0f) return {0.0f, 1.0f, 0.0f};
    const float s = d / max;
    float hue = 0.0f;
    if (s != 0.0f) {
        const float rc = (max - r) / d;
        const float gc = (max - g) / d;
        const float bc = (max - b) / d;
        // Example: (255, 128, 0) has red as max and green not min, so hue = (1 - gc) / 6 with gc =
        // 0.498, giving about 0.084, and s = 1.
        if (r == max)
            hue = g == min ? (5.0f + bc) / 6.0f : (1.0f - gc) / 6.0f;
        else if (g == max)
            hue = b == min ? (1.0f + rc) / 6.0f : (3.0f - bc) / 6.0f;
        else
            hue = r == min ? (3.0f + gc) / 6.0f : (5.0f - rc) / 6.0f;
    }
    // Dividing by s + 1 is the inverse of hslToRgb's v = l x (1 + s). Example: grey 128 has s = 0,
    // so lightness equals max, about 0.502.
    return {hue, s, max / (s + 1.0f)};
}

Rgb qwxBitmap::hslToRgb(float hue, float saturation, float lightness, float factor) {
    const float h = wrapHue(hue);
    const float s = clampUnit(saturation);
    const float l = clampUnit(lightness);
    const float v = l * (1.0f + s);
    const float h6 = 6.0f * h;
    // i runs 0..6; 6 only occurs for a hue of exactly 1 and falls to the default case, the same as
    // sector 0.
    const int i = static_cast<int>(std::floor(h6));
    const float f = h6 - static_cast<float>(i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    float r = v, g = t, b = p;
    switch (i) {
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    case 5:
        r = v, g = p, b = q;
        break;
    default:
        break;
    }
    return {toChannel(r * factor * 255.0f), toChannel(g * factor * 255.0f), toChannel(b * factor * 255.0f)};
}

void qwxBitmap::modifyHsl(qwxBitmap& bitmap, float hue, float saturation, float lightness, float factor) {
    for (Pixel& p : bitmap.pixels_) {
        const Hsl hsl = rgbToHsl({p.red, p.green, p.blue});
        // The offsets are added before hslToRgb wraps the hue and clamps saturation and lightness,
        // so saturation pushed past 1 stays at 1.
        const Rgb out = hslToRgb(hsl.hue + hue, hsl.saturation + saturation, hsl.lightness + lightness, factor);
        p.red = out.red;
        p.green = out.green;
        p.blue = out.blue;
    }
}

// x is the share of a. Example: with x = 0.25, a red of 200 and b red of 0 give 50; fractions
// truncate through toChannel.
Rgb qwxBitmap::mixColours(Rgb a, Rgb b, float x) {
    const float y = 1.0f - x;
    return {toChannel(a.red * x + b.red * y), toChannel(a.green * x + b.green * y), toChannel(a.blue * x + b.blue * y)};
}

// A negative x subtracts b; each channel clamps at 0 and 255. drawShaded uses +1 and -1 to get its
// light and dark shades.
Rgb qwxBitmap::addColours(Rgb a, Rgb b, float x) {
    return {toChannel(a.red + b.red * x), toChannel(a.green + b.green * x), toChannel(a.blue + b.blue * x)};
}
