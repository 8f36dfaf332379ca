/*
 * Feeds qwxBitmap sizes, coordinates and floats at or beyond their limits. These include oversized
 * or non-positive blank sizes, empty bitmaps, INT_MIN and INT_MAX positions and sizes, and
 * non-finite line ends and rotation angles. Many calls carry no assertion of their own and are
 * there to drive each clipping path. The few checks pin empty results, false returns and unchanged
 * pixels.
 */
#include <array>
#include <climits>
#include <cmath>
#include <limits>

#include "tests/gui/pixels/pixel_test_util.h"

namespace tmn::test {
namespace {

// 16384 is the largest width accepted. 16385, a zero or negative side, 50000 × 50000 and INT_MIN
// all give a 0 × 0 bitmap with no pixel data.
TEST(BitmapHostile, OutOfRangeBlankSizesGiveEmptyBitmaps) {
    const std::pair<int, int> sizes[] = {{0, 5}, {-1, -1}, {16385, 1}, {50000, 50000}, {INT_MIN, INT_MAX}};
    for (auto [w, h] : sizes) {
        const qwxBitmap bitmap(w, h);
        EXPECT_EQ(bitmap.width(), 0) << w << " x " << h;
        EXPECT_EQ(bitmap.height(), 0);
        EXPECT_FALSE(bitmap.hasPixelData());
    }
    EXPECT_TRUE(qwxBitmap(16384, 1).hasPixelData());
}

// Calls on an empty bitmap that return nothing only need to return. The calls that report a result
// return false, and the bitmap stays without pixel data.
TEST(BitmapHostile, EveryOperationOnAnEmptyBitmapDoesNothing) {
    qwxBitmap empty;
    const qwxBitmap other(4, 4);
    qwxBitmap::fill(empty, {1, 2, 3}, true);
    qwxBitmap::fillRect(empty, {1, 2, 3}, 0, 0, 10, 10, -1, -1, -1, -1);
    qwxBitmap::tintRect(empty, 0, 0, 10, 10, {1, 2, 3}, 1.0f);
    qwxBitmap::drawBorder(empty, {1, 2, 3});
    qwxBitmap::invert(empty);
    qwxBitmap::modifyHsl(empty, 0.1f, 0.1f, 0.1f, 1.0f);
    qwxBitmap::drawLine(empty, 0, 0, 5, 5, 1.0f, {1, 2, 3});
    qwxBitmap::plotAntialiased(empty, 1, 1, 1, 2, 3, 1.0f);
    qwxBitmap::drawBevel(0, 0, 5, 5, empty, 10);
    qwxBitmap::drawShaded(0, 0, 5, 5, empty, true, {1, 2, 3});
    EXPECT_FALSE(qwxBitmap::blendAll(empty, other, 0, 0, 1.0f));
    EXPECT_FALSE(qwxBitmap::scaleDownHalf(empty, other));
    EXPECT_FALSE(qwxBitmap::rotateInto(empty, other, &other, &other, 0.0f, 1.0f));
    EXPECT_FALSE(empty.hasPixelData());
}

// The 5 × 5 = 25 pairs of extremes fill positions, sizes and source offsets in swapped orders.
// Only the width is asserted, so the calls themselves are what is exercised.
TEST(BitmapHostile, ExtremeCoordinatesAndSizesStayInside) {
    const int extremes[] = {INT_MIN, -1, 0, 3, INT_MAX};
    const qwxBitmap src = patternBitmap(6, 6, 128);
    const qwxBitmap srcB = patternBitmap(6, 6, 10);
    for (int a : extremes)
        for (int b : extremes) {
            qwxBitmap dest = solidBitmap(8, 8, {1, 1, 1, 255});
            qwxBitmap::blend(dest, src, a, b, b, a, a, b, 0.5f);
            qwxBitmap::blend(dest, src, 0, 0, a, b, b, a, 1.0f);
            qwxBitmap::paste(dest, src, a, b, a, b);
            qwxBitmap::addGlow(dest, src, a, b);
            qwxBitmap::blendCrossFade(dest, src, srcB, 0.5f, a, b, a, b, b, a);
            qwxBitmap::fillRect(dest, {9, 9, 9}, a, b, b, a, a, b, a, b);
            qwxBitmap::tintRect(dest, a, b, b, a, {9, 9, 9}, 0.5f);
            qwxBitmap::drawBevel(a, b, b, a, dest, 30);
            qwxBitmap::drawBevel(a, b, a, b, dest, 30);
            qwxBitmap::drawShaded(a, b, a, b, dest, true, {80, 80, 80});
            qwxBitmap::drawShaded(b, a, 5, 5, dest, false, {80, 80, 80});
            qwxBitmap::drawPolyline(dest, 2, std::array<float, 4>{0, 0, 1, 1}.data(), 1.0f, a, b, {9, 9, 9});
            EXPECT_EQ(dest.width(), 8);
        }
}

// The frames overhang each side or have zero or negative size. Only the final zero-width frame is
// checked, and it must change nothing.
TEST(BitmapHostile, DrawShadedPartlyOutsideClipsItsSpans) {
    const std::array<int, 4> frames[] = {{-3, -3, 6, 6}, {5, 5, 10, 10}, {-10, 2, 30, 3}, {2, -10, 3, 30},
                                         {0, 0, 1, 1},   {3, 7, 2, 1},   {0, 0, 0, 5},    {0, 0, 5, -2}};
    for (const auto& f : frames) {
        qwxBitmap dest = solidBitmap(8, 8, {1, 1, 1, 255});
        qwxBitmap::drawShaded(f[0], f[1], f[2], f[3], dest, false, {100, 100, 100});
        qwxBitmap::drawBevel(f[0], f[1], f[2], f[3], dest, 20);
    }
    qwxBitmap dest = solidBitmap(8, 8, {1, 1, 1, 255});
    const qwxBitmap before = dest;
    qwxBitmap::drawShaded(2, 2, 0, 4, dest, false, {100, 100, 100});
    EXPECT_TRUE(samePixels(before, dest)) << "a size of 0 draws nothing";
}

// When either end is NaN or infinite, neither the lines nor the plot may change a pixel. The huge
// finite ends are run but not checked.
TEST(BitmapHostile, NonFiniteAndHugeLinesReturnAtOnce) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const qwxBitmap before = solidBitmap(16, 16, {1, 1, 1, 255});
    const float targets[][2] = {{nan, 5},       {5, nan},      {inf, 5},           {-inf, -inf},
                                {1e30f, 1e30f}, {-3.4e38f, 5}, {3.4e38f, -3.4e38f}};
    for (const auto& t : targets) {
        qwxBitmap dest = before;
        qwxBitmap::drawLine(dest, 5, 5, t[0], t[1], 1.0f, {255, 255, 255});
        qwxBitmap::drawLine(dest, t[0], t[1], 7, 7, 1.0f, {255, 255, 255});
        qwxBitmap::plotAntialiased(dest, t[0], t[1], 255, 255, 255, 1.0f);
        if (!std::isfinite(t[0]) || !std::isfinite(t[1])) {
            EXPECT_TRUE(samePixels(before, dest));
        }
    }
}

// A NaN angle is refused, while a huge finite angle of 1e30 is accepted.
TEST(BitmapHostile, RotationWithExtremeAngleIsRefusedOrStaysInside) {
    qwxBitmap dest(8, 8);
    const qwxBitmap cap = patternBitmap(16, 16);
    const qwxBitmap overlay(8, 8);
    EXPECT_FALSE(qwxBitmap::rotateInto(dest, cap, &overlay, &overlay, std::nanf(""), 1.0f));
    EXPECT_TRUE(qwxBitmap::rotateInto(dest, cap, &overlay, &overlay, 1e30f, 1.0f));
}

}  // namespace
}  // namespace tmn::test
