/*
 * Creates, moves and edits qwxBitmap's row-major pixel vector: a size-checked constructor, moves
 * that leave the source empty, whole-image passes, rectangle tinting, borders, 2x resampling and a
 * 2x2 blur. Two-bitmap operations check that both bitmaps have pixel data and the sizes they need,
 * and return false before touching anything otherwise. Single-bitmap passes do nothing on an empty
 * bitmap, because their loops run over zero pixels or rows.
 */
#include "gui/pixels/bitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <utility>

#include "engine/log/trace_log.h"
#include "gui/pixels/channel.h"

using tmn::Pixel;
using tmn::Rgb;
using tmn::pixels::toChannel;

qwxBitmap::qwxBitmap(int width, int height) {
    // An out-of-range side returns before the sizes are set, leaving the 0 x 0 bitmap that the
    // other methods treat as empty.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        pbLog(tmn::LogLevel::Error, "Could not create bitmap with size %d x %d", width, height);
        return;
    }
    try {
        // The product is taken in size_t so that the count of pixels is not computed in int.
        pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Pixel{});
    } catch (const std::bad_alloc&) {
        pbLog(tmn::LogLevel::Error, "Could not create bitmap with size %d x %d", width, height);
        return;
    }
    // The sizes are set only after the allocation has succeeded, so a bitmap with a nonzero width
    // always has pixel data.
    width_ = width;
    height_ = height;
}

qwxBitmap::qwxBitmap(qwxBitmap&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)) {
    // A moved-from vector is only valid, not guaranteed empty; clearing it makes other a proper
    // empty bitmap that matches its zeroed sizes.
    other.pixels_.clear();
}

qwxBitmap& qwxBitmap::operator=(qwxBitmap&& other) noexcept {
    if (this != &other) {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        pixels_ = std::move(other.pixels_);
        other.pixels_.clear();
    }
    return *this;
}

// For example, 3.7 floors to 3 and gives 1/3; 300 gives 1/255; 0.5, a negative value or NaN all
// give index 0 and return 1, because the comparison with 0 is false for them.
float qwxBitmap::reciprocal(float x) noexcept {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> entries{};
        entries[0] = 1.0f;
        for (int i = 1; i < 256; ++i) entries[static_cast<size_t>(i)] = 1.0f / static_cast<float>(i);
        return entries;
    }();
    const float floored = std::floor(x);
    const int index = floored > 0.0f ? static_cast<int>(std::min(floored, 255.0f)) : 0;
    return table[static_cast<size_t>(index)];
}

bool qwxBitmap::copyPixels(qwxBitmap& dest, const qwxBitmap& src) {
    if (!dest.hasPixelData() || !src.hasPixelData()) return false;
    // Both bitmaps must be non-empty and exactly the same size; nothing is resized.
    if (dest.width_ != src.width_ || dest.height_ != src.height_) return false;
    dest.pixels_ = src.pixels_;
    return true;
}

void qwxBitmap::fill(qwxBitmap& bitmap, Rgb colour, bool opaque) {
    // Alpha is left as it was unless opaque is set.
    for (Pixel& p : bitmap.pixels_) {
        p.red = colour.red;
        p.green = colour.green;
        p.blue = colour.blue;
        if (opaque) p.alpha = 255;
    }
}

// x1 and y1 are exclusive and everything is clipped to the bitmap. For example, factor 0.25 with
// red 200 toward a colour red of 0 gives 0.75 x 200 = 150. Every touched pixel becomes fully
// opaque.
void qwxBitmap::tintRect(qwxBitmap& bitmap, int x0, int y0, int x1, int y1, Rgb colour, float factor) {
    const int left = std::max(x0, 0);
    const int top = std::max(y0, 0);
    const int right = std::min(x1, bitmap.width_);
    const int bottom = std::min(y1, bitmap.height_);
    const float keep = 1.0f - factor;
    for (int y = top; y < bottom; ++y) {
        Pixel* line = bitmap.row(y);
        for (int x = left; x < right; ++x) {
            Pixel& p = line[x];
            p.red = toChannel(keep * p.red + factor * colour.red);
            p.green = toChannel(keep * p.green + factor * colour.green);
            p.blue = toChannel(keep * p.blue + factor * colour.blue);
            p.alpha = 255;
        }
    }
}

void qwxBitmap::drawBorder(qwxBitmap& bitmap, Rgb colour) {
    // On a bitmap one pixel high or wide, the two opposite edges are the same line and are written
    // twice.
    const int w = bitmap.width_;
    const int h = bitmap.height_;
    auto set = [&](int x, int y) {
        Pixel& p = bitmap.at(x, y);
        p.red = colour.red;
        p.green = colour.green;
        p.blue = colour.blue;
    };
    for (int x = 0; x < w; ++x) {
        set(x, 0);
        set(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        set(0, y);
        set(w - 1, y);
    }
}

void qwxBitmap::invert(qwxBitmap& bitmap) {
    // Only colour is inverted; alpha is kept.
    for (Pixel& p : bitmap.pixels_) {
        p.red = static_cast<uint8_t>(255 - p.red);
        p.green = static_cast<uint8_t>(255 - p.green);
        p.blue = static_cast<uint8_t>(255 - p.blue);
    }
}

void qwxBitmap::makeOpaque(qwxBitmap& bitmap) {
    for (Pixel& p : bitmap.pixels_) p.alpha = 255;
}

void qwxBitmap::quarterAlpha(qwxBitmap& bitmap) {
    // For example, 255 x 0.25 = 63.75 is stored as 63.
    for (Pixel& p : bitmap.pixels_) p.alpha = toChannel(p.alpha * 0.25f);
}

bool qwxBitmap::scaleDownHalf(qwxBitmap& dest, const qwxBitmap& src) {
    if (!dest.hasPixelData() || !src.hasPixelData()) return false;
    // dest must be exactly half of src on each side. For example, a 10 x 6 source fits a 5 x 3
    // destination, while a source with an odd side never matches.
    if (src.width_ != 2 * dest.width_ || src.height_ != 2 * dest.height_) return false;
    for (int y = 0; y < dest.height_; ++y) {
        const Pixel* upper = src.row(2 * y);
        const Pixel* lower = src.row(2 * y + 1);
        Pixel* out = dest.row(y);
        for (int x = 0; x < dest.width_; ++x) {
            const Pixel& a = upper[2 * x];
            const Pixel& b = upper[2 * x + 1];
            const Pixel& c = lower[2 * x];
            const Pixel& d = lower[2 * x + 1];
            // This is a plain integer mean of the 2x2 block, truncated. For example, 1 + 2 + 2 + 2
            // = 7 gives 1.
            out[x].red = static_cast<uint8_t>((a.red + b.red + c.red + d.red) / 4);
            out[x].green = static_cast<uint8_t>((a.green + b.green + c.green + d.green) / 4);
            out[x].blue = static_cast<uint8_t>((a.blue + b.blue + c.blue + d.blue) / 4);
            out[x].alpha = static_cast<uint8_t>((a.alpha + b.alpha + c.alpha + d.alpha) / 4);
        }
    }
    return true;
}

bool qwxBitmap::scaleUpDouble(qwxBitmap& dest, const qwxBitmap& src) {
    if (!dest.hasPixelData() || !src.hasPixelData()) return false;
    if (dest.width_ != 2 * src.width_ || dest.height_ != 2 * src.height_) return false;
    for (int y = 0; y < dest.height_; ++y) {
        const Pixel* in = src.row(y / 2);
        Pixel* out = dest.row(y);
        // Nearest neighbour: each source pixel fills a 2x2 block of dest.
        for (int x = 0; x < dest.width_; ++x) out[x] = in[x / 2];
    }
    return true;
}

bool qwxBitmap::blur2x2(qwxBitmap& dest, const qwxBitmap& src) {
    if (!dest.hasPixelData() || !src.hasPixelData()) return false;
    if (dest.width_ != src.width_ || dest.height_ != src.height_) return false;
    // Backwards, so that every source pixel is read before it is overwritten when dest is src.
    for (int y = dest.height_ - 1; y >= 0; --y) {
        for (int x = dest.width_ - 1; x >= 0; --x) {
            int sum[4] = {0, 0, 0, 0};
            int count = 0;
            // The window is the pixel plus its left, upper and upper-left neighbours, and it
            // shrinks at the top and left edges. (0,0) averages itself alone, and (3,0) averages
            // (2,0) and (3,0), so red values of 255 and 0 give 127.
            for (int sy = std::max(y - 1, 0); sy <= y; ++sy) {
                for (int sx = std::max(x - 1, 0); sx <= x; ++sx) {
                    const Pixel& p = src.at(sx, sy);
                    sum[0] += p.red;
                    sum[1] += p.green;
                    sum[2] += p.blue;
                    sum[3] += p.alpha;
                    ++count;
                }
            }
            Pixel& out = dest.at(x, y);
            out.red = static_cast<uint8_t>(sum[0] / count);
            out.green = static_cast<uint8_t>(sum[1] / count);
            out.blue = static_cast<uint8_t>(sum[2] / count);
            out.alpha = static_cast<uint8_t>(sum[3] / count);
        }
    }
    return true;
}
