/*
 * Tests blendHandle, which cross-fades two images of equal size into a destination at a given
 * position and then applies a control alpha. The cases cover clipping at every edge and at extreme
 * positions, the refusal of mismatched or empty images, and how mix weights the first image's
 * colour and coverage.
 */
#include <climits>

#include "tests/gui/pixels/pixel_test_util.h"

namespace tmn::test {
namespace {

// The pointer cross-fade over a 12 x 12 opaque background, at positions overhanging each side and beyond.
TEST(BlendHandle, OverhangingPositionsStayInsideTheBuffer) {
    // The images are 6 × 6, so at x −3 only columns 0 to 3 remain, and at −6 or 12 nothing does.
    // Mix 0.5 gives 250 × 0.5 = 125 in red and blue.
    const qwxBitmap high = solidBitmap(6, 6, {250, 0, 0, 255});
    const qwxBitmap low = solidBitmap(6, 6, {0, 0, 250, 255});
    struct Case {
        int x, y;
        Rect drawn;  // the part of the buffer the pointer covers
    };
    const Case cases[] = {
        {-3, 3, {0, 3, 3, 9}},
        {9, 3, {9, 3, 12, 9}},
        {3, -4, {3, 0, 9, 2}},
        {3, 10, {3, 10, 9, 12}},
        {-5, -5, {0, 0, 1, 1}},
        {11, 11, {11, 11, 12, 12}},
        {-6, 3, {0, 0, 0, 0}},
        {12, 3, {0, 0, 0, 0}},
        {INT_MIN, INT_MAX, {0, 0, 0, 0}},
        {INT_MAX, INT_MIN, {0, 0, 0, 0}},
        {3, 3, {3, 3, 9, 9}},
    };
    for (const Case& c : cases) {
        const qwxBitmap before = solidBitmap(12, 12, {10, 20, 30, 255});
        qwxBitmap dest = before;
        EXPECT_TRUE(qwxBitmap::blendHandle(dest, high, low, c.x, c.y, 0.5f, 1.0f)) << c.x << ", " << c.y;
        EXPECT_TRUE(onlyChangedInside(before, dest, c.drawn)) << c.x << ", " << c.y;
        for (int y = c.drawn.y0; y < c.drawn.y1; ++y)
            for (int x = c.drawn.x0; x < c.drawn.x1; ++x) EXPECT_EQ(dest.at(x, y), (Pixel{125, 0, 125, 255}));
    }
}

// Images that differ in width or height, or where one is empty, are refused and the destination is
// left unchanged. An empty destination is refused too.
TEST(BlendHandle, UnequalOrEmptyImagesDrawNothing) {
    const qwxBitmap before = solidBitmap(12, 12, {10, 20, 30, 255});
    const qwxBitmap six = solidBitmap(6, 6, {250, 0, 0, 255});
    const qwxBitmap wide = solidBitmap(7, 6, {250, 0, 0, 255});
    const qwxBitmap tall = solidBitmap(6, 40, {250, 0, 0, 255});
    const qwxBitmap empty;
    const std::pair<const qwxBitmap*, const qwxBitmap*> pairs[] = {{&six, &wide}, {&wide, &six},  {&six, &tall},
                                                                   {&tall, &six}, {&six, &empty}, {&empty, &six}};
    for (auto [high, low] : pairs) {
        qwxBitmap dest = before;
        EXPECT_FALSE(qwxBitmap::blendHandle(dest, *high, *low, 3, 3, 0.5f, 1.0f));
        EXPECT_TRUE(samePixels(before, dest));
    }
    qwxBitmap nothing;
    EXPECT_FALSE(qwxBitmap::blendHandle(nothing, six, six, 0, 0, 0.5f, 1.0f));
}

// Mix weights the first image, so mix 0 with a transparent second image leaves the background.
// Over background 100, alpha 0.5 on a result of 200 gives 100 + 100 × 0.5 = 150, and the
// destination alpha stays 255.
TEST(BlendHandle, MixesColourAndCoverageThenTheControlAlpha) {
    struct Case {
        Pixel high, low;
        float mix, alpha;
        Pixel expected;
    };
    const Pixel background{100, 100, 100, 255};
    const Case cases[] = {
        {{200, 0, 0, 255}, {0, 200, 0, 255}, 0.0f, 1.0f, {0, 200, 0, 255}},
        {{200, 0, 0, 255}, {0, 200, 0, 255}, 1.0f, 1.0f, {200, 0, 0, 255}},
        {{200, 0, 0, 255}, {0, 200, 0, 0}, 1.0f, 1.0f, {200, 0, 0, 255}},
        {{200, 0, 0, 255}, {0, 200, 0, 0}, 0.0f, 1.0f, background},
        {{200, 200, 200, 255}, {200, 200, 200, 255}, 0.5f, 0.5f, {150, 150, 150, 255}},
        {{200, 200, 200, 0}, {200, 200, 200, 0}, 0.5f, 1.0f, background},
    };
    for (const Case& c : cases) {
        qwxBitmap dest = solidBitmap(1, 1, background);
        EXPECT_TRUE(
            qwxBitmap::blendHandle(dest, solidBitmap(1, 1, c.high), solidBitmap(1, 1, c.low), 0, 0, c.mix, c.alpha));
        EXPECT_EQ(dest.at(0, 0), c.expected) << c.mix << " " << c.alpha;
    }
}

}  // namespace
}  // namespace tmn::test
