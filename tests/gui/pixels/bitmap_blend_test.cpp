/*
 * Pins down how qwxBitmap's blending and filling calls mix pixels and clip their rectangles
 * against both the destination and the source. Each test builds small bitmaps with solidBitmap or
 * patternBitmap and runs one call on a copy. It then compares the result with the untouched copy
 * through onlyChangedInside and exact pixel checks. The region tables give, for each case, the
 * destination rectangle expected to change and the offset back to the source pixel, so one helper
 * can check a clipped copy. Input such as an empty bitmap, or a source wider than the destination,
 * must make the call return false.
 */
#include <climits>

#include "tests/gui/pixels/pixel_test_util.h"

namespace tmn::test {
namespace {

constexpr Pixel kGrey{40, 50, 60, 255};

// The red share, 255 × 128 / 255, gives 128. The blue that remains lands on 126, one below 255 −
// 128, so the expected value pins the rounding down of the destination's share.
TEST(BitmapBlend, HalfAlphaRedOverBlueTruncatesTheBlueShare) {
    qwxBitmap dest = solidBitmap(1, 1, {0, 0, 255, 255});
    const qwxBitmap src = solidBitmap(1, 1, {255, 0, 0, 128});
    ASSERT_TRUE(qwxBitmap::blend(dest, src, 0, 0, 1, 1, 0, 0, 1.0f));
    EXPECT_EQ(dest.at(0, 0), (Pixel{128, 0, 126, 255}));
}

// With blend alpha 0 the colours stay at 10, 20, 30, yet the destination alpha still rises from 0
// to the source's 255.
TEST(BitmapBlend, AlphaZeroKeepsColoursButRaisesCoverage) {
    qwxBitmap dest = solidBitmap(2, 2, {10, 20, 30, 0});
    const qwxBitmap src = solidBitmap(2, 2, {200, 200, 200, 255});
    ASSERT_TRUE(qwxBitmap::blend(dest, src, 0, 0, 2, 2, 0, 0, 0.0f));
    EXPECT_EQ(dest.at(1, 1), (Pixel{10, 20, 30, 255}));
}

// Each pass starts from a fresh transparent pixel, and coverage becomes 255 whether the blend
// alpha is 0, 0.3 or 1.
TEST(BitmapBlend, DestinationAlphaIsTheUnionIndependentOfTheAlphaArgument) {
    for (float alpha : {0.0f, 0.3f, 1.0f}) {
        qwxBitmap dest = solidBitmap(1, 1, {0, 0, 0, 0});
        const qwxBitmap src = solidBitmap(1, 1, {0, 0, 0, 255});
        qwxBitmap::blend(dest, src, 0, 0, 1, 1, 0, 0, alpha);
        EXPECT_EQ(dest.at(0, 0).alpha, 255) << alpha;
    }
}

// The source is 5 wide against a 4-wide destination, so all three calls refuse it, even though
// only a 2 × 2 area is requested.
TEST(BitmapBlend, LargerSourceIsRefusedEvenWhenTheVisiblePartFits) {
    qwxBitmap dest = solidBitmap(4, 4, kGrey);
    const qwxBitmap src = patternBitmap(5, 2);
    EXPECT_FALSE(qwxBitmap::blend(dest, src, 0, 0, 2, 2, 0, 0, 1.0f));
    EXPECT_FALSE(qwxBitmap::addGlow(dest, src, 2, 2));
    EXPECT_FALSE(qwxBitmap::paste(dest, src, 0, 2, 2, 0));
}

// An empty bitmap on either side gives false. blendCrossFade is refused even with the -1, -1 size
// that elsewhere means full size.
TEST(BitmapBlend, EmptyBitmapsReturnFalse) {
    qwxBitmap empty;
    qwxBitmap dest = solidBitmap(4, 4, kGrey);
    EXPECT_FALSE(qwxBitmap::blend(dest, empty, 0, 0, 1, 1, 0, 0, 1.0f));
    EXPECT_FALSE(qwxBitmap::blend(empty, dest, 0, 0, 1, 1, 0, 0, 1.0f));
    EXPECT_FALSE(qwxBitmap::copyPixels(empty, dest));
    EXPECT_FALSE(qwxBitmap::blendCrossFade(dest, empty, empty, 0.5f, 0, 0, -1, -1, 0, 0));
}

// An opaque source blended at alpha 1 is copied, so every changed pixel shows where it came from.
struct RegionCase {
    const char* name;
    // x, y, w and h give the destination rectangle, and srcX, srcY give the source corner, in the
    // order blend and blendCrossFade take them.
    int x, y, w, h, srcX, srcY;
    Rect changed;    // destination pixels that get source pixels
    int offX, offY;  // source pixel = destination pixel - offset
};

// The cases run against a 6 × 5 source and a 10 × 8 destination. In "source position negative",
// srcX -2 puts source column 0 under destination column 2, so the changed span is 2 to 6 and the
// source pixel is x − 2. In "source overrun", srcX 4 leaves only 2 source columns and srcY 3
// leaves only 2 rows. The last five cases, including the INT_MIN and INT_MAX values, expect a true
// return with no pixel changed.
const RegionCase kRegionCases[] = {
    {"inside", 2, 1, 6, 5, 0, 0, {2, 1, 8, 6}, 2, 1},
    {"negative position", -3, -2, 6, 5, 0, 0, {0, 0, 3, 3}, -3, -2},
    {"overhanging right and bottom", 7, 6, 6, 5, 0, 0, {7, 6, 10, 8}, 7, 6},
    {"source overrun right and bottom", 0, 0, 6, 5, 4, 3, {0, 0, 2, 2}, -4, -3},
    {"source position negative", 0, 0, 6, 5, -2, -1, {2, 1, 6, 5}, 2, 1},
    {"part of the source", 1, 1, 3, 2, 2, 1, {1, 1, 4, 3}, -1, 0},
    {"zero size", 1, 1, 0, 3, 0, 0, {0, 0, 0, 0}, 0, 0},
    {"negative size", 1, 1, -4, 3, 0, 0, {0, 0, 0, 0}, 0, 0},
    {"wholly outside", 20, 1, 6, 5, 0, 0, {0, 0, 0, 0}, 0, 0},
    {"extreme position", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, {0, 0, 0, 0}, 0, 0},
    {"extreme size", 0, 0, INT_MAX, INT_MAX, INT_MAX, 0, {0, 0, 0, 0}, 0, 0},
};

// Checks both halves of a clipped copy. Nothing outside c.changed may differ from before, and each
// pixel inside must equal the source pixel found by subtracting the case's offset. An empty
// changed rectangle skips the loops, so those cases only assert that nothing changed.
void expectCopiedRegion(const qwxBitmap& before, const qwxBitmap& after, const qwxBitmap& src, const RegionCase& c) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(onlyChangedInside(before, after, c.changed));
    for (int y = c.changed.y0; y < c.changed.y1; ++y)
        for (int x = c.changed.x0; x < c.changed.x1; ++x)
            EXPECT_EQ(after.at(x, y), src.at(x - c.offX, y - c.offY)) << x << ", " << y;
}

// Each case starts from a fresh grey copy, so writes from one case cannot carry into the next.
TEST(BitmapBlend, ClipsAgainstDestinationAndSource) {
    const qwxBitmap src = patternBitmap(6, 5);
    for (const RegionCase& c : kRegionCases) {
        const qwxBitmap before = solidBitmap(10, 8, kGrey);
        qwxBitmap dest = before;
        EXPECT_TRUE(qwxBitmap::blend(dest, src, c.x, c.y, c.w, c.h, c.srcX, c.srcY, 1.0f)) << c.name;
        expectCopiedRegion(before, dest, src, c);
    }
}

// At mix 1 the second source must count for nothing, so the same table and helper as for plain
// blend apply. The distinct colour of b would show any share of it.
TEST(BitmapBlend, CrossFadeAtMixOneIsTheBlendOfTheFirstSource) {
    const qwxBitmap a = patternBitmap(6, 5);
    const qwxBitmap b = solidBitmap(6, 5, {1, 2, 3, 4});
    for (const RegionCase& c : kRegionCases) {
        const qwxBitmap before = solidBitmap(10, 8, kGrey);
        qwxBitmap dest = before;
        EXPECT_TRUE(qwxBitmap::blendCrossFade(dest, a, b, 1.0f, c.x, c.y, c.w, c.h, c.srcX, c.srcY)) << c.name;
        expectCopiedRegion(before, dest, a, c);
    }
}

// Mix weights the first source. Red is 200 × 0.25 = 50, blue is 200 × 0.75 = 150 from the second
// source, and green stays 100. The -1, -1 size covers all 3 × 3 pixels, and a second source of a
// different width is refused.
TEST(BitmapBlend, CrossFadeMixesBothSourcesAndTakesMinusOneAsFullSize) {
    qwxBitmap dest = solidBitmap(3, 3, {0, 0, 0, 255});
    const qwxBitmap a = solidBitmap(3, 3, {200, 100, 0, 255});
    const qwxBitmap b = solidBitmap(3, 3, {0, 100, 200, 255});
    ASSERT_TRUE(qwxBitmap::blendCrossFade(dest, a, b, 0.25f, 0, 0, -1, -1, 0, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dest.at(x, y), (Pixel{50, 100, 150, 255}));
    const qwxBitmap other = solidBitmap(2, 3, {0, 0, 0, 255});
    EXPECT_FALSE(qwxBitmap::blendCrossFade(dest, a, other, 0.5f, 0, 0, -1, -1, 0, 0));
}

// paste takes a row, a width, a height and a source row but no column, so each changed pixel comes
// from the same column of the source. For example, y −2 clips to rows 0 to 3, with source row y +
// 2. A srcY of 3 leaves 2 of the source's 5 rows.
TEST(BitmapBlend, PasteCopiesAllFourChannelsWithClipping) {
    const qwxBitmap src = patternBitmap(6, 5, 77);
    struct Case {
        const char* name;
        int y, width, height, srcY;
        Rect changed;
        int offY;
    } cases[] = {
        {"inside", 2, 4, 3, 1, {0, 2, 4, 5}, 1},
        {"negative row", -2, 6, 5, 0, {0, 0, 6, 3}, -2},
        {"source rows beyond the source", 0, 6, 5, 3, {0, 0, 6, 2}, -3},
        {"negative source row", 0, 6, 5, -2, {0, 2, 6, 5}, 2},
        {"overhanging bottom", 6, 6, 5, 0, {0, 6, 6, 8}, 6},
        {"zero size", 0, 0, 0, 0, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qwxBitmap before = solidBitmap(10, 8, kGrey);
        qwxBitmap dest = before;
        EXPECT_TRUE(qwxBitmap::paste(dest, src, c.y, c.width, c.height, c.srcY));
        EXPECT_TRUE(onlyChangedInside(before, dest, c.changed));
        for (int y = c.changed.y0; y < c.changed.y1; ++y)
            for (int x = c.changed.x0; x < c.changed.x1; ++x) EXPECT_EQ(dest.at(x, y), src.at(x, y - c.offY));
    }
}

// Each covered pixel gains an eighth of the source colour: 100 + 200/8 = 125, 100 + 80/8 = 110,
// and 100 + 0 = 100. Width 9 is clipped to the 4-wide source. A negative width changes nothing but
// still returns true.
TEST(BitmapBlend, AddGlowAddsAnEighthOfTheCoveredColour) {
    const qwxBitmap before = solidBitmap(6, 6, {100, 100, 100, 255});
    const qwxBitmap src = solidBitmap(4, 4, {200, 80, 0, 255});
    for (auto [w, h, changed] : {std::tuple{4, 4, Rect{0, 0, 4, 4}}, std::tuple{9, 2, Rect{0, 0, 4, 2}},
                                 std::tuple{-1, 4, Rect{0, 0, 0, 0}}}) {
        qwxBitmap dest = before;
        EXPECT_TRUE(qwxBitmap::addGlow(dest, src, w, h));
        EXPECT_TRUE(onlyChangedInside(before, dest, changed));
        if (changed.x1 > 0) {
            EXPECT_EQ(dest.at(0, 0), (Pixel{125, 110, 100, 255}));
        }
    }
}

// The rectangle runs from x0, y0 up to but not including x1, y1. A clip of all -1 leaves only the
// bitmap edges as the limit, as the negative-start and extreme cases show. Filled pixels take the
// colour but keep the existing alpha of 99, and a reversed rectangle draws nothing.
TEST(BitmapBlend, FillRectClipsToBitmapAndClipRectangleAndKeepsAlpha) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1, clipLeft, clipTop, clipRight, clipBottom;
        Rect changed;
    } cases[] = {
        {"inside", 1, 2, 4, 5, -1, -1, -1, -1, {1, 2, 4, 5}},
        {"negative start, overhanging end", -5, -5, 50, 50, -1, -1, -1, -1, {0, 0, 10, 8}},
        {"clip rectangle", 0, 0, 10, 8, 2, 3, 5, 6, {2, 3, 5, 6}},
        {"extreme coordinates", INT_MIN, INT_MIN, INT_MAX, INT_MAX, -1, -1, -1, -1, {0, 0, 10, 8}},
        {"reversed", 5, 5, 2, 2, -1, -1, -1, -1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qwxBitmap before = solidBitmap(10, 8, {9, 9, 9, 99});
        qwxBitmap dest = before;
        qwxBitmap::fillRect(dest, {200, 150, 100}, c.x0, c.y0, c.x1, c.y1, c.clipLeft, c.clipTop, c.clipRight,
                            c.clipBottom);
        EXPECT_TRUE(onlyChangedInside(before, dest, c.changed));
        for (int y = c.changed.y0; y < c.changed.y1; ++y)
            for (int x = c.changed.x0; x < c.changed.x1; ++x) EXPECT_EQ(dest.at(x, y), (Pixel{200, 150, 100, 99}));
    }
}

// The tint starts at row 2, so row 1 stays as it was. Inside, amount 0.5 meets halfway: (100 +
// 200)/2 = 150, (0 + 100)/2 = 50 and (200 + 0)/2 = 100, and alpha is forced to 255. Amount 1
// replaces the colour outright.
TEST(BitmapBlend, TintRectMixesTowardsTheColourAndMakesOpaque) {
    qwxBitmap bitmap = solidBitmap(4, 4, {100, 0, 200, 10});
    qwxBitmap::tintRect(bitmap, -3, 2, 10000, 10000, {200, 100, 0}, 0.5f);
    EXPECT_EQ(bitmap.at(0, 1), (Pixel{100, 0, 200, 10}));
    EXPECT_EQ(bitmap.at(3, 3), (Pixel{150, 50, 100, 255}));
    qwxBitmap::tintRect(bitmap, 0, 0, 10000, 10000, {1, 2, 3}, 1.0f);
    EXPECT_EQ(bitmap.at(0, 0), (Pixel{1, 2, 3, 255}));
}

}  // namespace
}  // namespace tmn::test
