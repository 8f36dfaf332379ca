/*
 * Checks copyRegion, which fills the destination from the source block whose top-left corner is at
 * (srcX, srcY), clipped at the source's edges. Each case starts from a uniform 4x4 destination,
 * then compares the copied rectangle against the shifted source pixel by pixel.
 */
#include <climits>

#include "gui/pixels/copy_region.h"
#include "tests/gui/pixels/pixel_test_util.h"

namespace tmn::test {
namespace {

TEST(CopyRegion, CopiesTheBlockUnderTheDestinationAndStopsAtTheSourceEdges) {
    const qwxBitmap src = patternBitmap(10, 8, 200);
    struct Case {
        const char* name;
        int srcX, srcY;
        Rect copied;  // destination pixels that get source pixels
    } cases[] = {
        {"inside", 2, 3, {0, 0, 4, 4}},
        {"past the right and bottom edges", 8, 6, {0, 0, 2, 2}},
        {"before the left and top edges", -1, -3, {1, 3, 4, 4}},
        {"wholly outside", 40, 0, {0, 0, 0, 0}},
        {"extreme", INT_MIN, INT_MAX, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qwxBitmap before = solidBitmap(4, 4, {1, 2, 3, 4});
        qwxBitmap dest = before;
        // With negative offsets the top-left of the destination stays untouched: srcY = −3 first
        // reaches source row 0 at destination row 3.
        copyRegion(dest, src, c.srcX, c.srcY);
        EXPECT_TRUE(onlyChangedInside(before, dest, c.copied));
        for (int y = c.copied.y0; y < c.copied.y1; ++y)
            for (int x = c.copied.x0; x < c.copied.x1; ++x) EXPECT_EQ(dest.at(x, y), src.at(x + c.srcX, y + c.srcY));
    }
}

}  // namespace
}  // namespace tmn::test
