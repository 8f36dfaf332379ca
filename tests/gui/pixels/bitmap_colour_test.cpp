/*
 * Checks qwxBitmap's colour helpers: conversion between RGB and HSL in both directions, a hue
 * shift applied to a whole bitmap, and mixing or adding two colours. The expected numbers fix the
 * helpers' rounding and clamping, so a change in either makes these tests fail.
 */
#include "tests/gui/pixels/pixel_test_util.h"

namespace tmn::test {
namespace {

// Hue is a fraction of a full turn, so 0.0555556 is 1/18. Converting the three values back gives
// exactly 200, 100, 50.
TEST(BitmapColour, OrangeToHslAndBack) {
    const Hsl hsl = qwxBitmap::rgbToHsl({200, 100, 50});
    EXPECT_NEAR(hsl.hue, 0.0555556f, 1e-6f);
    EXPECT_NEAR(hsl.saturation, 0.75f, 1e-6f);
    EXPECT_NEAR(hsl.lightness, 0.4481793f, 1e-6f);
    EXPECT_EQ(qwxBitmap::hslToRgb(0.0555556f, 0.75f, 0.4481793f, 1.0f), (Rgb{200, 100, 50}));
}

TEST(BitmapColour, BlackHasHueZeroSaturationOneLightnessZero) {
    const Hsl hsl = qwxBitmap::rgbToHsl({0, 0, 0});
    EXPECT_EQ(hsl.hue, 0.0f);
    EXPECT_EQ(hsl.saturation, 1.0f);
    EXPECT_EQ(hsl.lightness, 0.0f);
}

// The steps 15, 17 and 51 each divide 255, so the grid includes 0 and 255 on every channel. Each
// channel may come back equal or exactly one below.
TEST(BitmapColour, RoundTripGivesTheColourOrOneStepDarker) {
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 51) {
                const Rgb c{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
                const Hsl hsl = qwxBitmap::rgbToHsl(c);
                const Rgb back = qwxBitmap::hslToRgb(hsl.hue, hsl.saturation, hsl.lightness, 1.0f);
                for (auto [in, out] : {std::pair{c.red, back.red}, {c.green, back.green}, {c.blue, back.blue}})
                    EXPECT_TRUE(out == in || out + 1 == in) << r << " " << g << " " << b;
            }
}

// Hue wraps with period 1, so 1 + 1/3 acts as 1/3 (green) and −1/3 acts as 2/3 (blue). Saturation
// and lightness are limited rather than wrapped, and an infinite hue falls back to the red that
// hue 0 gives.
TEST(BitmapColour, HueWrapsAndSaturationAndLightnessSaturate) {
    struct Case {
        const char* name;
        float h, s, l;
        Rgb expected;
    } cases[] = {
        {"hue 1 stays 1, like 0", 1.0f, 1.0f, 0.5f, {255, 0, 0}},
        {"hue past 1 wraps", 1.0f + 1.0f / 3.0f, 1.0f, 0.5f, {0, 255, 0}},
        {"hue below 0 wraps", -1.0f / 3.0f, 1.0f, 0.5f, {0, 0, 255}},
        {"saturation above 1 saturates", 0.0f, 3.0f, 0.5f, {255, 0, 0}},
        {"lightness above 1 clips at 255", 0.0f, 1.0f, 7.0f, {255, 0, 0}},
        {"negative lightness is black", 0.5f, 0.5f, -2.0f, {0, 0, 0}},
        {"non-finite hue counts as 0", std::numeric_limits<float>::infinity(), 1.0f, 0.5f, {255, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(qwxBitmap::hslToRgb(c.h, c.s, c.l, 1.0f), c.expected) << c.name;
}

// A hue shift of a third turns pure red into green while alpha 77 stays. A saturation change of −1
// then drains the colour to equal channels.
TEST(BitmapColour, ModifyHslShiftsHueAndKeepsAlpha) {
    qwxBitmap bitmap = solidBitmap(2, 1, {255, 0, 0, 77});
    qwxBitmap::modifyHsl(bitmap, 1.0f / 3.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(bitmap.at(1, 0), (Pixel{0, 255, 0, 77}));
    qwxBitmap::modifyHsl(bitmap, 0.0f, -1.0f, 0.0f, 1.0f);
    const Pixel grey = bitmap.at(0, 0);
    EXPECT_TRUE(grey.red == grey.green && grey.green == grey.blue);
}

// mixColours weights the first colour: 200 × 0.25 = 50 and 100 × 0.75 = 75. addColours clips 264
// to 255, and with factor −1 it subtracts, clipping 30 − 64 to 0.
TEST(BitmapColour, MixAndAddColoursClampAndTruncate) {
    EXPECT_EQ(qwxBitmap::mixColours({200, 0, 255}, {0, 100, 255}, 0.25f), (Rgb{50, 75, 255}));
    EXPECT_EQ(qwxBitmap::addColours({200, 30, 100}, {64, 64, 64}, 1.0f), (Rgb{255, 94, 164}));
    EXPECT_EQ(qwxBitmap::addColours({200, 30, 100}, {64, 64, 64}, -1.0f), (Rgb{136, 0, 36}));
}

}  // namespace
}  // namespace tmn::test
