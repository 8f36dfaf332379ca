#pragma once

#include <cstddef>
#include <vector>

#include "gui/pixels/rgb.h"

// An RGBA8 bitmap with straight alpha that owns its pixels, and the drawing primitives every skinned control,
// panel and dialog uses. Display-free: toolkit conversions live in gui/controls.
//
// A bitmap whose creation failed is empty (0 x 0, no pixel data); every operation on an empty bitmap does nothing,
// and the operations with a bool result return false. Channel results computed in floating point are clamped to
// 0..255 and truncated, never rounded. GUI thread only; the reciprocal table is built once and is thread-safe.
class qwxBitmap {
public:
    // Largest width or height a bitmap may have.
    static constexpr int kMaxSide = 16384;

    qwxBitmap() = default;
    // A transparent black bitmap; a side of 0 or less or above kMaxSide gives an empty bitmap and an error line.
    qwxBitmap(int width, int height);
    qwxBitmap(const qwxBitmap& other) = default;
    qwxBitmap(qwxBitmap&& other) noexcept;
    qwxBitmap& operator=(const qwxBitmap& other) = default;
    qwxBitmap& operator=(qwxBitmap&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasPixelData() const { return !pixels_.empty(); }

    tmn::Pixel& at(int x, int y) { return pixels_[index(x, y)]; }
    const tmn::Pixel& at(int x, int y) const { return pixels_[index(x, y)]; }
    tmn::Pixel* row(int y) { return &pixels_[index(0, y)]; }
    const tmn::Pixel* row(int y) const { return &pixels_[index(0, y)]; }

    // 1 / floor(x) from a 256-entry table (entry 0 holds 1); the index is clamped to 0..255.
    static float reciprocal(float x) noexcept;

    static bool copyPixels(qwxBitmap& dest, const qwxBitmap& src);
    static bool paste(qwxBitmap& dest, const qwxBitmap& src, int y, int width, int height, int srcY);
    static void fill(qwxBitmap& bitmap, tmn::Rgb colour, bool opaque);
    // Clip values of -1 mean no limit on that side.
    static void fillRect(qwxBitmap& bitmap, tmn::Rgb colour, int x0, int y0, int x1, int y1, int clipLeft, int clipTop,
                         int clipRight, int clipBottom);
    static void tintRect(qwxBitmap& bitmap, int x0, int y0, int x1, int y1, tmn::Rgb colour, float factor);
    static void drawBorder(qwxBitmap& bitmap, tmn::Rgb colour);
    static void invert(qwxBitmap& bitmap);
    static void makeOpaque(qwxBitmap& bitmap);
    static void quarterAlpha(qwxBitmap& bitmap);
    static bool scaleDownHalf(qwxBitmap& dest, const qwxBitmap& src);
    static bool scaleUpDouble(qwxBitmap& dest, const qwxBitmap& src);
    // dest may be src.
    static bool blur2x2(qwxBitmap& dest, const qwxBitmap& src);

    static bool blend(qwxBitmap& dest, const qwxBitmap& src, int x, int y, int w, int h, int srcX, int srcY,
                      float alpha);
    static bool blendAll(qwxBitmap& dest, const qwxBitmap& src, int x, int y, float alpha);
    static bool addGlow(qwxBitmap& dest, const qwxBitmap& src, int width, int height);
    // A w or h of -1 means the destination's width or height.
    static bool blendCrossFade(qwxBitmap& dest, const qwxBitmap& srcA, const qwxBitmap& srcB, float mix, int x, int y,
                               int w, int h, int srcX, int srcY);

    // A knob's pointer: the cross-fade of two images of equal size with its top-left corner at (x, y), colour and
    // coverage mixed as (1 - mix) x atMinimum + mix x atMaximum, laid over dest and, when alpha is not 1, blended
    // once more at alpha. Clipped to dest on all sides. False when an image is empty or the two differ in size.
    static bool blendHandle(qwxBitmap& dest, const qwxBitmap& atMaximum, const qwxBitmap& atMinimum, int x, int y,
                            float mix, float alpha);

    static void plotAntialiased(qwxBitmap& bitmap, float x, float y, float red, float green, float blue, float weight);
    static void drawLine(qwxBitmap& bitmap, float x0, float y0, float x1, float y1, float weight, tmn::Rgb colour);
    // points holds count (x, y) pairs.
    static void drawPolyline(qwxBitmap& bitmap, int count, const float* points, float weight, int offsetX, int offsetY,
                             tmn::Rgb colour);
    static void drawBevel(int x, int y, int w, int h, qwxBitmap& bitmap, int depth);
    static void drawShaded(int x, int y, int w, int h, qwxBitmap& bitmap, bool sunken, tmn::Rgb colour);

    static tmn::Hsl rgbToHsl(tmn::Rgb colour);
    static tmn::Rgb hslToRgb(float hue, float saturation, float lightness, float factor);
    static void modifyHsl(qwxBitmap& bitmap, float hue, float saturation, float lightness, float factor);
    static tmn::Rgb mixColours(tmn::Rgb a, tmn::Rgb b, float x);
    static tmn::Rgb addColours(tmn::Rgb a, tmn::Rgb b, float x);

    // Draws src (twice dest's size) turned by angle radians into dest, with overlay (dest's size) over it and,
    // when given, shadow (dest's size) under it. Square images only.
    static bool rotateInto(qwxBitmap& dest, const qwxBitmap& src, const qwxBitmap* overlay, const qwxBitmap* shadow,
                           float angle, float alpha);
    static bool rotateIntoPlain(qwxBitmap& dest, const qwxBitmap& src, const qwxBitmap* overlay, float angle,
                                float alpha);

private:
    size_t index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }

    int width_ = 0;                   // pixels per row; 0 when empty
    int height_ = 0;                  // rows; 0 when empty
    std::vector<tmn::Pixel> pixels_;  // row-major, width_ x height_
};
