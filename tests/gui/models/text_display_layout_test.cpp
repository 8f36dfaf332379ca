/*
 * Checks that text rows start at y 5 and sit 11 px apart, and that limitRows clamps any long
 * count, negative or huge, to 0..8.
 */
#include <climits>

#include <gtest/gtest.h>

#include "gui/models/text_display_layout.h"

namespace tmn::test {
namespace {

TEST(TextDisplayLayout, RowsAreElevenPixelsApartAndAtMostEight) {
    EXPECT_EQ(TextDisplayLayout::rowY(0), 5);
    EXPECT_EQ(TextDisplayLayout::rowY(1), 16);
    EXPECT_EQ(TextDisplayLayout::rowY(2), 27);
    struct Case {
        long rows;
        int limited;
    };
    for (const Case& c : {Case{3, 3}, Case{8, 8}, Case{20, 8}, Case{-5, 0}, Case{1000000000L, 8}, Case{LONG_MIN, 0}})
        EXPECT_EQ(TextDisplayLayout::limitRows(c.rows), c.limited) << c.rows;
}

}  // namespace
}  // namespace tmn::test
