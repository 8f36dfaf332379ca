/*
 * Tests qwxBitmap::rotateInto and rotateIntoPlain, which draw a cap twice the destination's size
 * into the destination together with an overlay, and for rotateInto a shadow as well. The fixture
 * builds an 8-pixel destination, a 16-pixel patterned cap and a fully transparent white overlay.
 * The cases check sampling at angle zero, averaging in the plain variant, that a transparent cap
 * leaves the destination alone, where the shadow falls and which sizes are refused.
 */
#include "tests/gui/pixels/pixel_test_util.h"

namespace tmn::test {
namespace {

constexpr Pixel kBackground{90, 90, 90, 200};

struct RotateFixture : ::testing::Test {
    static constexpr int W = 8;
    qwxBitmap dest = solidBitmap(W, W, kBackground);
    qwxBitmap cap = patternBitmap(2 * W, 2 * W);
    qwxBitmap overlay = solidBitmap(W, W, {255, 255, 255, 0});
};

TEST_F(RotateFixture, AtAngleZeroEachPixelTakesItsSourcePixelAloneAndTheBorderIsKept) {
    ASSERT_TRUE(qwxBitmap::rotateInto(dest, cap, &overlay, &overlay, 0.0f, 1.0f));
    for (int i = 0; i < W; ++i)
        for (int j = 0; j < W; ++j) {
            // Inside means at least one pixel in from every edge; the outer ring of the
            // destination is expected to keep kBackground.
            const bool inside = j >= 1 && j <= W - 2 && i >= 1 && i <= W - 2;
            // At angle zero, destination pixel (j, i) reads cap pixel (2j, 2i), so destination (3,
            // 5) takes cap pixel (6, 10).
            const Pixel& s = cap.at(2 * j, 2 * i);
            // Only the colour comes from the cap: alpha stays the destination's, which is why
            // kBackground.alpha is expected.
            const Pixel expected = inside ? Pixel{s.red, s.green, s.blue, kBackground.alpha} : kBackground;
            EXPECT_EQ(dest.at(j, i), expected) << j << ", " << i;
        }
}

TEST_F(RotateFixture, PlainVariantAveragesTheFourSourcePixelsUpAndLeft) {
    cap = solidBitmap(2 * W, 2 * W, {0, 0, 0, 255});
    for (int y = 0; y < 2 * W; ++y)
        for (int x = 0; x < 2 * W; ++x) cap.at(x, y).red = static_cast<uint8_t>(10 * x);
    ASSERT_TRUE(qwxBitmap::rotateIntoPlain(dest, cap, &overlay, 0.0f, 1.0f));
    EXPECT_EQ(dest.at(1, 3), kBackground);  // source point 1.5 lies in the border
    // Red is 10·x in the cap and every row is equal, so averaging columns 2j−1 and 2j gives
    // 10·(2j)−5; for j = 4 that is (70 + 80) / 2 = 75.
    for (int j = 2; j < W; ++j) EXPECT_NEAR(dest.at(j, 3).red, 10 * (2 * j) - 5, 1) << j;
}

TEST_F(RotateFixture, OverlayShowsOnlyWhereTheCapCovers) {
    cap = solidBitmap(2 * W, 2 * W, {0, 0, 0, 0});
    overlay = solidBitmap(W, W, {255, 255, 255, 255});
    const qwxBitmap noShadow = solidBitmap(W, W, {0, 0, 0, 0});
    const qwxBitmap before = dest;
    ASSERT_TRUE(qwxBitmap::rotateInto(dest, cap, &overlay, &noShadow, 0.7f, 1.0f));
    // The cap's alpha is 0, so even a fully opaque overlay must leave every destination pixel as
    // it was.
    EXPECT_TRUE(samePixels(before, dest));
}

TEST(BitmapRotate, ShadowLiesOneSixteenthOfTheWidthRightAndDown) {
    constexpr int W = 32;
    const qwxBitmap before = solidBitmap(W, W, {200, 200, 200, 255});
    qwxBitmap dest = before;
    const qwxBitmap cap = solidBitmap(2 * W, 2 * W, {0, 0, 0, 0});
    const qwxBitmap overlay = solidBitmap(W, W, {0, 0, 0, 0});
    qwxBitmap shadow = solidBitmap(W, W, {0, 0, 0, 0});
    shadow.at(10, 10) = {0, 0, 0, 255};
    ASSERT_TRUE(qwxBitmap::rotateInto(dest, cap, &overlay, &shadow, 0.0f, 1.0f));
    // The shift is 32 / 16 = 2 pixels, so the shadow pixel at (10, 10) lands at (12, 12).
    EXPECT_EQ(dest.at(12, 12), (Pixel{0, 0, 0, 255}));
    EXPECT_TRUE(onlyChangedInside(before, dest, {12, 12, 13, 13}));
}

TEST(BitmapRotate, SizeRules) {
    const qwxBitmap cap16(16, 16), cap16x18(16, 18), overlay8(8, 8), overlay7(7, 7);
    qwxBitmap dest8(8, 8), dest8x9(8, 9);
    const qwxBitmap overlay8x9(8, 9), cap16x18b(16, 18);
    EXPECT_TRUE(qwxBitmap::rotateInto(dest8, cap16, &overlay8, &overlay8, 0.3f, 1.0f));
    EXPECT_TRUE(qwxBitmap::rotateIntoPlain(dest8, cap16, &overlay8, 0.3f, 1.0f));
    // A null overlay is refused even though every size is right.
    EXPECT_FALSE(qwxBitmap::rotateInto(dest8, cap16, nullptr, &overlay8, 0.3f, 1.0f));
    EXPECT_FALSE(qwxBitmap::rotateInto(dest8, cap16x18, &overlay8, &overlay8, 0.3f, 1.0f));
    EXPECT_FALSE(qwxBitmap::rotateInto(dest8, cap16, &overlay7, &overlay8, 0.3f, 1.0f));
    EXPECT_FALSE(qwxBitmap::rotateInto(dest8, cap16, &overlay8, &overlay7, 0.3f, 1.0f));
    // Each bitmap here is twice or equal to its partner, so only the non-square shape can cause
    // the refusal.
    EXPECT_FALSE(qwxBitmap::rotateInto(dest8x9, cap16x18b, &overlay8x9, &overlay8x9, 0.3f, 1.0f))
        << "non-square rotation is refused";
}

}  // namespace
}  // namespace tmn::test
