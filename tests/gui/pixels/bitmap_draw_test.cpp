/*
 * Exercises qwxBitmap's whole-bitmap and drawing operations. These cover the size rules for copy,
 * blur and scaling, the integer averages they produce, simple per-pixel passes, antialiased
 * plotting, lines and polylines, and bevelled and shaded frames. Most tests draw on a copy of a
 * solid bitmap and use onlyChangedInside to bound where the drawing landed. They then spot-check
 * exact channel values that expose truncation.
 */
#include "tests/gui/pixels/pixel_test_util.h"

namespace tmn::test {
namespace {

constexpr Pixel kBlack{0, 0, 0, 255};

// copyPixels and blur2x2 need equal sizes. scaleDownHalf needs a destination half the source in
// each direction, and scaleUpDouble needs one twice the source. Each mismatched pair is refused.
TEST(BitmapDraw, SizeRulesOfCopyScaleAndBlur) {
    qwxBitmap a(4, 4), b(4, 4), half(2, 2), wide(8, 4), twice(8, 8);
    EXPECT_TRUE(qwxBitmap::copyPixels(a, b));
    EXPECT_FALSE(qwxBitmap::copyPixels(a, wide));
    EXPECT_TRUE(qwxBitmap::blur2x2(a, b));
    EXPECT_FALSE(qwxBitmap::blur2x2(a, half));
    EXPECT_TRUE(qwxBitmap::scaleDownHalf(half, a));
    EXPECT_FALSE(qwxBitmap::scaleDownHalf(half, wide));
    EXPECT_TRUE(qwxBitmap::scaleUpDouble(twice, a));
    EXPECT_FALSE(qwxBitmap::scaleUpDouble(wide, a));
}

// Each channel is the sum of four pixels divided by 4 and truncated: red 5/4 = 1, green 50/4 = 12,
// blue 301/4 = 75, alpha 765/4 = 191. Scaling up repeats each source pixel over a 2 × 2 block, so
// (3, 2) comes from (1, 1).
TEST(BitmapDraw, ScaleDownAveragesInIntegersAndScaleUpRepeats) {
    qwxBitmap src(2, 2);
    src.at(0, 0) = {0, 0, 0, 0};
    src.at(1, 0) = {1, 10, 100, 255};
    src.at(0, 1) = {2, 20, 100, 255};
    src.at(1, 1) = {2, 20, 101, 255};
    qwxBitmap half(1, 1);
    ASSERT_TRUE(qwxBitmap::scaleDownHalf(half, src));
    EXPECT_EQ(half.at(0, 0), (Pixel{1, 12, 75, 191}));
    qwxBitmap twice(4, 4);
    ASSERT_TRUE(qwxBitmap::scaleUpDouble(twice, src));
    EXPECT_EQ(twice.at(3, 2), src.at(1, 1));
    EXPECT_EQ(twice.at(1, 0), src.at(0, 0));
}

// One lit pixel passes a quarter of each channel, truncated (255/4 = 63), to both (1, 1) and (2,
// 1), while (0, 0) stays clear. Passing the same bitmap as source and destination must give the
// same result as the separate output.
TEST(BitmapDraw, BlurAveragesTheInsideNeighboursAndWorksInPlace) {
    qwxBitmap src = solidBitmap(3, 3, {0, 0, 0, 0});
    src.at(1, 1) = {100, 200, 40, 255};
    qwxBitmap out(3, 3);
    ASSERT_TRUE(qwxBitmap::blur2x2(out, src));
    EXPECT_EQ(out.at(0, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(out.at(1, 1), (Pixel{25, 50, 10, 63}));
    EXPECT_EQ(out.at(2, 1), (Pixel{25, 50, 10, 63}));
    qwxBitmap inPlace = src;
    ASSERT_TRUE(qwxBitmap::blur2x2(inPlace, inPlace));
    EXPECT_TRUE(samePixels(inPlace, out));
}

// invert takes 255 − value and leaves alpha at 103, and quarterAlpha then gives 103/4 = 25.
// drawBorder repaints only the outer ring of the 3 × 3 bitmap, so the centre keeps the fill.
TEST(BitmapDraw, SimpleWholeBitmapOperations) {
    qwxBitmap bitmap = solidBitmap(3, 3, {10, 20, 30, 103});
    qwxBitmap::invert(bitmap);
    EXPECT_EQ(bitmap.at(1, 1), (Pixel{245, 235, 225, 103}));
    qwxBitmap::quarterAlpha(bitmap);
    EXPECT_EQ(bitmap.at(1, 1).alpha, 25);
    qwxBitmap::makeOpaque(bitmap);
    EXPECT_EQ(bitmap.at(2, 2).alpha, 255);
    qwxBitmap::fill(bitmap, {1, 2, 3}, false);
    qwxBitmap::drawBorder(bitmap, {9, 9, 9});
    EXPECT_EQ(bitmap.at(1, 1), (Pixel{1, 2, 3, 255}));
    EXPECT_EQ(bitmap.at(2, 1), (Pixel{9, 9, 9, 255}));
    EXPECT_EQ(bitmap.at(1, 0), (Pixel{9, 9, 9, 255}));
}

// At x 1.5 the weight splits evenly between columns 1 and 2, each getting half of 200 and 100. y
// 1.0 has no fraction, so row 2 stays black.
TEST(BitmapDraw, PlotSplitsTheWeightOverFourPixels) {
    qwxBitmap bitmap = solidBitmap(4, 4, kBlack);
    qwxBitmap::plotAntialiased(bitmap, 1.5f, 1.0f, 200.0f, 100.0f, 0.0f, 1.0f);
    EXPECT_EQ(bitmap.at(1, 1), (Pixel{100, 50, 0, 255}));
    EXPECT_EQ(bitmap.at(2, 1), (Pixel{100, 50, 0, 255}));
    EXPECT_EQ(bitmap.at(1, 2), kBlack);
}

// A one-wide horizontal line from x 2 to x 9 on row 5 must set pixels 2 to 8 fully white and touch
// no row but 5.
TEST(BitmapDraw, LineTouchesOnlyPixelsAlongIt) {
    const qwxBitmap before = solidBitmap(12, 12, kBlack);
    qwxBitmap bitmap = before;
    qwxBitmap::drawLine(bitmap, 2.0f, 5.0f, 9.0f, 5.0f, 1.0f, {255, 255, 255});
    EXPECT_TRUE(onlyChangedInside(before, bitmap, {2, 5, 10, 6}));
    for (int x = 2; x <= 8; ++x) EXPECT_EQ(bitmap.at(x, 5), (Pixel{255, 255, 255, 255})) << x;
}

// A zero-length line and a polyline of a single point must both leave every pixel as it was.
TEST(BitmapDraw, LineOfLengthZeroAndShortPolylineChangeNothing) {
    const qwxBitmap before = solidBitmap(8, 8, {50, 60, 70, 255});
    qwxBitmap bitmap = before;
    qwxBitmap::drawLine(bitmap, 3.0f, 3.0f, 3.0f, 3.0f, 1.0f, {255, 0, 0});
    const float one[] = {2.0f, 2.0f};
    qwxBitmap::drawPolyline(bitmap, 1, one, 1.0f, 0, 0, {255, 0, 0});
    EXPECT_TRUE(samePixels(before, bitmap));
}

// Endpoints a million pixels out are clipped to the bitmap, and the visible run from 1 to 18 must
// be white.
TEST(BitmapDraw, PartlyOutsideLineDrawsItsVisiblePart) {
    qwxBitmap full = solidBitmap(20, 20, kBlack);
    qwxBitmap::drawLine(full, -1e6f, 10.0f, 1e6f, 10.0f, 1.0f, {255, 255, 255});
    for (int x = 1; x < 19; ++x) EXPECT_EQ(full.at(x, 10).red, 255) << x;
}

// The points (0,0), (4,0) and (4,4), moved by 3, 3, become (3,3), (7,3) and (7,7). So (5, 3) lies
// on the first segment and (7, 5) on the second.
TEST(BitmapDraw, PolylineShiftsByTheOffset) {
    const qwxBitmap before = solidBitmap(12, 12, kBlack);
    qwxBitmap bitmap = before;
    const float points[] = {0.0f, 0.0f, 4.0f, 0.0f, 4.0f, 4.0f};
    qwxBitmap::drawPolyline(bitmap, 3, points, 1.0f, 3, 3, {255, 255, 255});
    EXPECT_TRUE(onlyChangedInside(before, bitmap, {3, 3, 8, 8}));
    EXPECT_EQ(bitmap.at(5, 3).red, 255);
    EXPECT_EQ(bitmap.at(7, 5).red, 255);
}

TEST(BitmapDraw, BevelDarkensTopLeftAndLightensTheSecondToLastRowAndLastColumn) {
    const qwxBitmap before = solidBitmap(10, 10, {100, 100, 100, 255});
    qwxBitmap bitmap = before;
    // Values follow 100 − 40 × f or 100 + 40 × f, truncated: 100 − 37.14 gives 62 and 100 + 22.86
    // gives 122. The top-left pixel takes both the top and the left darkening, 100 − 40 − 40 = 20.
    qwxBitmap::drawBevel(1, 1, 6, 6, bitmap, 40);
    EXPECT_EQ(bitmap.at(1, 1).red, 20);   // top and left, f = 1 each
    EXPECT_EQ(bitmap.at(2, 1).red, 62);   // f = 1 - 0.5 / 7
    EXPECT_EQ(bitmap.at(2, 5).red, 122);  // bottom edge on row y + h - 2, f = 0.5 + 0.5 / 7
    EXPECT_EQ(bitmap.at(6, 2).red, 122);  // right edge on the last column
    // The last row, y + h − 1 = 6, is left alone.
    EXPECT_EQ(bitmap.at(2, 6), before.at(2, 6));
    EXPECT_TRUE(onlyChangedInside(before, bitmap, {1, 1, 7, 7}));
    qwxBitmap unchanged = before;
    qwxBitmap::drawBevel(1, 1, 6, 6, unchanged, 0);
    EXPECT_TRUE(samePixels(before, unchanged));
}

TEST(BitmapDraw, ShadedFrameReplacesEdgePixels) {
    const qwxBitmap before = solidBitmap(10, 10, {100, 100, 100, 9});
    qwxBitmap raised = before;
    qwxBitmap::drawShaded(1, 1, 6, 6, raised, false, {100, 100, 100});
    // With frame colour 100, the raised corner becomes 100 + 64 and the right edge 100 − 64 × 0.5
    // = 68. The sunken frame turns the corner into 100 − 64, and alpha 9 is kept throughout.
    EXPECT_EQ(raised.at(1, 1), (Pixel{164, 164, 164, 9}));
    EXPECT_EQ(raised.at(6, 1), (Pixel{68, 68, 68, 9}));  // right edge, f = 0.5
    EXPECT_TRUE(onlyChangedInside(before, raised, {1, 1, 7, 7}));
    qwxBitmap sunken = before;
    qwxBitmap::drawShaded(1, 1, 6, 6, sunken, true, {100, 100, 100});
    EXPECT_EQ(sunken.at(1, 1), (Pixel{36, 36, 36, 9}));
}

}  // namespace
}  // namespace tmn::test
