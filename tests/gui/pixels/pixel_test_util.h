/*
 * Helpers shared by the pixel and screenshot tests: builders for solid and patterned qwxBitmaps,
 * an end-exclusive Rect, and comparisons that report the first pixel that differs. PrintTo
 * overloads make gtest print Pixel and Rgb values as numbers.
 */
#pragma once

#include <gtest/gtest.h>

#include "gui/pixels/bitmap.h"

namespace tmn::test {

inline qwxBitmap solidBitmap(int width, int height, Pixel colour) {
    qwxBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.at(x, y) = colour;
    return bitmap;
}

// A bitmap whose every pixel differs from its neighbours, so that a shifted copy shows.
inline qwxBitmap patternBitmap(int width, int height, uint8_t alpha = 255) {
    qwxBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.at(x, y) = {static_cast<uint8_t>(x * 7 + 1), static_cast<uint8_t>(y * 11 + 2),
                               static_cast<uint8_t>(x * 3 + y * 5), alpha};
    return bitmap;
}

struct Rect {
    int x0, y0, x1, y1;  // end exclusive
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Pixels outside `region` are unchanged between before and after.
inline ::testing::AssertionResult onlyChangedInside(const qwxBitmap& before, const qwxBitmap& after, Rect region) {
    // after is read at before's coordinates, so both bitmaps are expected to have the same size.
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (!region.contains(x, y) && !(before.at(x, y) == after.at(x, y)))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") changed outside";
    return ::testing::AssertionSuccess();
}

inline bool samePixels(const qwxBitmap& a, const qwxBitmap& b) {
    // Bitmaps of different sizes never count as the same, whatever their pixels.
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.at(x, y) == b.at(x, y))) return false;
    return true;
}

}  // namespace tmn::test

namespace tmn {
// These overloads sit in namespace tmn, so gtest finds them by argument-dependent lookup; the int
// casts print channels as numbers rather than characters.
inline void PrintTo(const Pixel& p, std::ostream* os) {
    *os << "(" << int(p.red) << ", " << int(p.green) << ", " << int(p.blue) << ", a " << int(p.alpha) << ")";
}
inline void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}
}  // namespace tmn
