/*
 * Tests greyKeepingLuminance, which turns each pixel of a bitmap into a grey while keeping its
 * alpha. The reference luminanceOfPixel linearises each sRGB channel and weights the three
 * channels with the standard coefficients. The cases fix the expected greys for a few colours,
 * require contrast ratios against the top-left pixel to hold within 0.05, and require an empty
 * bitmap to stay without pixel data.
 */
#include <cmath>

#include "gui/pixels/luminance_grey.h"
#include "tests/gui/pixels/pixel_test_util.h"

namespace tmn::test {
namespace {

// The relative luminance of a pixel's sRGB colour.
double luminanceOfPixel(const Pixel& p) {
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        // Channels at or below 0.04045 take the linear segment; brighter ones take the 2.4 power
        // curve.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p.red) + 0.7152 * linear(p.green) + 0.0722 * linear(p.blue);
}

// Each colour becomes the grey of its luminance: greys stay, the primaries weigh as sRGB says; alpha is kept.
TEST(LuminanceGrey, EachColourBecomesTheGreyOfItsLuminance) {
    struct GreyCase {
        const char* name;
        Pixel colour;
        uint8_t grey;
    };
    const GreyCase cases[] = {
        {"white", {255, 255, 255, 255}, 255},      {"black", {0, 0, 0, 255}, 0},
        {"mid grey", {128, 128, 128, 255}, 128},   {"red", {255, 0, 0, 255}, 127},
        {"green", {0, 255, 0, 255}, 220},          {"blue", {0, 0, 255, 255}, 76},
        {"light blue", {172, 217, 252, 255}, 211}, {"orange, half covered", {245, 158, 46, 128}, 177},
    };
    for (const GreyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A 2x3 bitmap checked at its last pixel (1, 2), so a conversion of only the first pixel
        // would fail.
        qwxBitmap bitmap = solidBitmap(2, 3, c.colour);
        greyKeepingLuminance(bitmap);
        EXPECT_EQ(bitmap.at(1, 2), (Pixel{c.grey, c.grey, c.grey, c.colour.alpha}));
    }
}

// Contrast ratios between pixels survive within the rounding to 8 bits.
TEST(LuminanceGrey, KeepsTheContrastBetweenPixels) {
    qwxBitmap bitmap = patternBitmap(17, 13);
    const qwxBitmap before = bitmap;
    greyKeepingLuminance(bitmap);
    auto ratio = [](const Pixel& a, const Pixel& b) {
        const double la = luminanceOfPixel(a);
        const double lb = luminanceOfPixel(b);
        // The ratio has the form of the WCAG contrast ratio, with 0.05 added to each luminance so
        // black does not divide by zero.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            EXPECT_NEAR(ratio(bitmap.at(x, y), bitmap.at(0, 0)), ratio(before.at(x, y), before.at(0, 0)), 0.05)
                << x << ", " << y;
}

TEST(LuminanceGrey, AnEmptyBitmapStaysEmpty) {
    qwxBitmap empty;
    greyKeepingLuminance(empty);
    EXPECT_FALSE(empty.hasPixelData());
}

}  // namespace
}  // namespace tmn::test
