/*
 * Composites one bitmap onto another. blend, paste, addGlow, blendCrossFade and blendHandle each
 * build a Region, clip it to both images, then visit each destination and source pixel pair
 * through forEachPixel. Colour is mixed by blendPixel or by inline formulas and stored through
 * toChannel, while coverage is merged with unionAlpha. A region that clips to nothing is no error
 * and returns true. False is kept for empty images, mismatched image pairs and, for all but
 * blendHandle, a source larger than dest. fillRect clips in 64-bit the same way.
 */
#include <algorithm>
#include <cstdint>

#include "gui/pixels/bitmap.h"
#include "gui/pixels/channel.h"

using tmn::Pixel;
using tmn::Rgb;
using tmn::pixels::kInv255;
using tmn::pixels::toChannel;
using tmn::pixels::unionAlpha;

namespace {

// A copy region clipped against the destination and the source, in 64-bit so that no sum overflows.
struct Region {
    // The destination corner, the size and the source corner. Each must be shifted together with
    // its partner so that each destination pixel keeps its source pixel.
    int64_t x, y, w, h, srcX, srcY;

    bool empty() const { return w <= 0 || h <= 0; }
};

// Moves the region's start forward by `by` on one axis, shrinking its size.
void advance(int64_t& position, int64_t& other, int64_t& size, int64_t by) {
    // Both corners move by the same amount, so the pairing holds. For example, x = -3, srcX = 0
    // and w = 10 become x = 0, srcX = 3 and w = 7.
    position += by;
    other += by;
    size -= by;
}

// Clips a region to a destination of destW x destH and a source of srcW x srcH, on all four sides of both.
Region clip(Region r, int destW, int destH, int srcW, int srcH) {
    if (r.x < 0) advance(r.x, r.srcX, r.w, -r.x);
    if (r.y < 0) advance(r.y, r.srcY, r.h, -r.y);
    if (r.srcX < 0) advance(r.srcX, r.x, r.w, -r.srcX);
    if (r.srcY < 0) advance(r.srcY, r.y, r.h, -r.srcY);
    // After the starts are non-negative, the size is cut to what remains in both images; a
    // negative result marks the region empty.
    r.w = std::min({r.w, destW - r.x, srcW - r.srcX});
    r.h = std::min({r.h, destH - r.y, srcH - r.srcY});
    return r;
}

bool largerThan(const qwxBitmap& src, const qwxBitmap& dest) {
    // blend, paste, addGlow and blendCrossFade reject such a source even when the requested region
    // would fit.
    return src.width() > dest.width() || src.height() > dest.height();
}

// The blend of one straight-alpha source pixel of coverage `as` (scaled by alpha) over d.
void blendPixel(Pixel& d, float red, float green, float blue, float sourceAlpha, float alpha) {
    const float as = sourceAlpha * kInv255;
    const float ad = d.alpha * kInv255;
    // Colour moves toward the source by its coverage times alpha. For example, a fully covering
    // red of 200 at alpha 0.5 over 100 gives 150.
    const float a = as * alpha;
    d.red = toChannel(a * red + (1.0f - a) * d.red);
    d.green = toChannel(a * green + (1.0f - a) * d.green);
    d.blue = toChannel(a * blue + (1.0f - a) * d.blue);
    d.alpha = unionAlpha(as, ad);
}

template <typename PerPixel>
void forEachPixel(const Region& r, PerPixel&& perPixel) {
    for (int64_t j = 0; j < r.h; ++j) {
        for (int64_t i = 0; i < r.w; ++i) {
            // The casts back to int hold because every coordinate has been clipped to within a
            // bitmap side.
            perPixel(static_cast<int>(r.x + i), static_cast<int>(r.y + j), static_cast<int>(r.srcX + i),
                     static_cast<int>(r.srcY + j));
        }
    }
}

}  // namespace

bool qwxBitmap::blend(qwxBitmap& dest, const qwxBitmap& src, int x, int y, int w, int h, int srcX, int srcY,
                      float alpha) {
    if (!dest.hasPixelData() || !src.hasPixelData() || largerThan(src, dest)) return false;
    const Region r = clip({x, y, w, h, srcX, srcY}, dest.width_, dest.height_, src.width_, src.height_);
    if (r.empty()) return true;
    forEachPixel(r, [&](int dx, int dy, int sx, int sy) {
        const Pixel& s = src.at(sx, sy);
        blendPixel(dest.at(dx, dy), s.red, s.green, s.blue, s.alpha, alpha);
    });
    return true;
}

bool qwxBitmap::blendAll(qwxBitmap& dest, const qwxBitmap& src, int x, int y, float alpha) {
    // The whole source is placed with its top-left corner at (x, y); clip trims whatever falls
    // outside dest.
    return blend(dest, src, x, y, src.width_, src.height_, 0, 0, alpha);
}

bool qwxBitmap::paste(qwxBitmap& dest, const qwxBitmap& src, int y, int width, int height, int srcY) {
    if (!dest.hasPixelData() || !src.hasPixelData() || largerThan(src, dest)) return false;
    const Region r = clip({0, y, width, height, 0, srcY}, dest.width_, dest.height_, src.width_, src.height_);
    if (r.empty()) return true;
    // This is a straight copy that includes alpha, with no blending; columns always start at 0 in
    // both images.
    forEachPixel(r, [&](int dx, int dy, int sx, int sy) { dest.at(dx, dy) = src.at(sx, sy); });
    return true;
}

void qwxBitmap::fillRect(qwxBitmap& bitmap, Rgb colour, int x0, int y0, int x1, int y1, int clipLeft, int clipTop,
                         int clipRight, int clipBottom) {
    // x1 and y1 are exclusive. The bitmap's bounds come first, then any clip value other than -1.
    // For example, x0 = -5 and x1 = 20 on a width of 16 with clipRight 10 fill columns 0 to 9.
    // Alpha is untouched.
    int64_t left = std::max<int64_t>(x0, 0);
    int64_t top = std::max<int64_t>(y0, 0);
    int64_t right = std::min<int64_t>(x1, bitmap.width_);
    int64_t bottom = std::min<int64_t>(y1, bitmap.height_);
    if (clipLeft != -1) left = std::max<int64_t>(left, clipLeft);
    if (clipTop != -1) top = std::max<int64_t>(top, clipTop);
    if (clipRight != -1) right = std::min<int64_t>(right, clipRight);
    if (clipBottom != -1) bottom = std::min<int64_t>(bottom, clipBottom);
    for (int64_t y = top; y < bottom; ++y) {
        Pixel* line = bitmap.row(static_cast<int>(y));
        for (int64_t x = left; x < right; ++x) {
            line[x].red = colour.red;
            line[x].green = colour.green;
            line[x].blue = colour.blue;
        }
    }
}

bool qwxBitmap::addGlow(qwxBitmap& dest, const qwxBitmap& src, int width, int height) {
    if (!dest.hasPixelData() || !src.hasPixelData() || largerThan(src, dest)) return false;
    const Region r = clip({0, 0, width, height, 0, 0}, dest.width_, dest.height_, src.width_, src.height_);
    if (r.empty()) return true;
    forEachPixel(r, [&](int dx, int dy, int sx, int sy) {
        const Pixel& s = src.at(sx, sy);
        Pixel& d = dest.at(dx, dy);
        const float as = s.alpha * kInv255;
        // One eighth of the source colour, weighted by its coverage, is added and clamped. For
        // example, a fully covering red of 255 adds 31.875, taking 100 to 131.
        const float a = as * 0.125f;
        d.red = toChannel(d.red + a * s.red);
        d.green = toChannel(d.green + a * s.green);
        d.blue = toChannel(d.blue + a * s.blue);
        d.alpha = unionAlpha(as, d.alpha * kInv255);
    });
    return true;
}

bool qwxBitmap::blendCrossFade(qwxBitmap& dest, const qwxBitmap& srcA, const qwxBitmap& srcB, float mix, int x, int y,
                               int w, int h, int srcX, int srcY) {
    if (!dest.hasPixelData() || !srcA.hasPixelData() || !srcB.hasPixelData()) return false;
    if (largerThan(srcA, dest) || srcA.width_ != srcB.width_ || srcA.height_ != srcB.height_) return false;
    // The -1 defaults are applied before clipping, so they still get trimmed against the source
    // and the offsets.
    if (w == -1) w = dest.width_;
    if (h == -1) h = dest.height_;
    // srcB has srcA's size, so clipping against srcA covers both.
    const Region r = clip({x, y, w, h, srcX, srcY}, dest.width_, dest.height_, srcA.width_, srcA.height_);
    if (r.empty()) return true;
    // mix weights srcA: mix = 1 draws srcA only, and mix = 0 draws srcB only.
    const float other = 1.0f - mix;
    forEachPixel(r, [&](int dx, int dy, int sx, int sy) {
        const Pixel& a = srcA.at(sx, sy);
        const Pixel& b = srcB.at(sx, sy);
        blendPixel(dest.at(dx, dy), mix * a.red + other * b.red, mix * a.green + other * b.green,
                   mix * a.blue + other * b.blue, mix * a.alpha + other * b.alpha, 1.0f);
    });
    return true;
}

bool qwxBitmap::blendHandle(qwxBitmap& dest, const qwxBitmap& atMaximum, const qwxBitmap& atMinimum, int x, int y,
                            float mix, float alpha) {
    if (!dest.hasPixelData() || !atMaximum.hasPixelData() || !atMinimum.hasPixelData()) return false;
    if (atMaximum.width_ != atMinimum.width_ || atMaximum.height_ != atMinimum.height_) return false;
    // There is no larger-than check here; the handle is clipped against dest on all sides, so it
    // may hang off any edge.
    const Region r = clip({x, y, atMaximum.width_, atMaximum.height_, 0, 0}, dest.width_, dest.height_,
                          atMaximum.width_, atMaximum.height_);
    if (r.empty()) return true;
    const float other = 1.0f - mix;
    forEachPixel(r, [&](int dx, int dy, int sx, int sy) {
        const Pixel& high = atMaximum.at(sx, sy);
        const Pixel& low = atMinimum.at(sx, sy);
        Pixel& d = dest.at(dx, dy);
        // The mixed coverage. For example, mix = 0.25 with a fully covering atMinimum and a
        // transparent atMaximum gives a = 0.75.
        const float a = (other * low.alpha + mix * high.alpha) * kInv255;
        const auto mixed = [&](uint8_t background, uint8_t lowChannel, uint8_t highChannel) {
            const float colour = other * lowChannel + mix * highChannel;
            const float result = background * (1.0f - a) + colour * a;
            // With alpha below 1, the already blended result is faded toward the original
            // background a second time.
            return toChannel(alpha == 1.0f ? result : background * (1.0f - alpha) + result * alpha);
        };
        d.red = mixed(d.red, low.red, high.red);
        d.green = mixed(d.green, low.green, high.green);
        d.blue = mixed(d.blue, low.blue, high.blue);
        d.alpha = unionAlpha(a * alpha, d.alpha * kInv255);
    });
    return true;
}
