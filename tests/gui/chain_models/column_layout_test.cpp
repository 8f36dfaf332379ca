/*
 * Tests the column layout's pure helpers: how many empty panels stay, the scroll-bar settings, the
 * offset after a rebuild, the order of window moves, and the gate that freezes the column until
 * its next rebuild.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/models/column_layout.h"

namespace tmn {
namespace {

constexpr int kLayoutHeaderHeight = 120;
constexpr int kLayoutEmptyHeight = 64;

TEST(ColumnLayoutTest, EmptyPanelsFillTheViewAndSlotZeroAlwaysStays) {
    struct EmptySlotsCase {
        const char* name;
        int heightAbove;
        int kept;
    };
    // Slot k's top is heightAbove + 64k. A slot stays while its top is under 512, with at most 7
    // slots, and slot 0 always stays. For 120 the tops 120…504 give 7. For 0 there are eight tops
    // under 512, but only 7 stay. For 447, slot 1 starts at 511 and stays; for 448 it starts at
    // 512 and is dropped.
    const EmptySlotsCase cases[] = {
        {"empty chain: header, then panels until 512", kLayoutHeaderHeight, 7},
        {"nothing above: the slots run out first", 0, 7},
        {"slot 0 reaches 511: slot 1 still comes", 511 - kLayoutEmptyHeight, 2},
        {"slot 0 reaches 512: no slot 1", 512 - kLayoutEmptyHeight, 1},
        {"a long chain keeps slot 0", 3000, 1},
    };
    for (const EmptySlotsCase& slots : cases) {
        SCOPED_TRACE(slots.name);
        EXPECT_EQ(emptyPanelsKept(slots.heightAbove, kLayoutEmptyHeight), slots.kept);
    }
}

TEST(ColumnLayoutTest, ScrollBarIsEnabledFrom513Pixels) {
    // Up to 512 pixels the bar is off with fixed values. An offset of -200 shows as bar position
    // 200.
    EXPECT_EQ(columnScrollBar(512, 0), (ColumnScrollBar{false, 0, 0, 100, 1}));
    EXPECT_EQ(columnScrollBar(513, 0), (ColumnScrollBar{true, 0, 512, 513, 1}));
    EXPECT_EQ(columnScrollBar(900, -200), (ColumnScrollBar{true, 200, 512, 900, 1}));
}

TEST(ColumnLayoutTest, ColumnScrolledPastItsNewEndReturnsToTheTop) {
    struct OffsetCase {
        const char* name;
        int offset;
        int columnHeight;
        int after;
    };
    // A -300 offset plus the 512-pixel view reaches 812, past a 700-pixel column, so the column
    // goes back to 0. A -188 offset reaches exactly 700 and stays.
    const OffsetCase cases[] = {
        {"scrolled to the bottom, then a delete shortens the column", -300, 700, 0},
        {"still filling the view", -188, 700, -188},
        {"not scrolled", 0, 200, 0},
    };
    for (const OffsetCase& offset : cases) {
        SCOPED_TRACE(offset.name);
        EXPECT_EQ(offsetAfterRebuild(offset.offset, offset.columnHeight), offset.after);
    }
}

TEST(ColumnLayoutTest, MovesNeverPassAnUnmovedNeighbour) {
    const std::vector<int> heights = {kLayoutHeaderHeight, 100, 200, kLayoutEmptyHeight};
    EXPECT_TRUE(columnMoves(heights, -50, -50).empty());
    // Moving up, the top window moves first, and each window lands at its stacked top minus 50.
    // Moving down, the order runs from the bottom, so no window passes a neighbour that hasn't
    // moved yet.
    EXPECT_EQ(columnMoves(heights, 0, -50), (std::vector<ColumnMove>{{0, -50}, {1, 70}, {2, 170}, {3, 370}}));
    EXPECT_EQ(columnMoves(heights, -50, 0), (std::vector<ColumnMove>{{3, 420}, {2, 220}, {1, 120}, {0, 0}}));
}

TEST(ColumnLayoutTest, RequestsBeforeTheRebuildFreezeOnceAndTheFirstRebuildThaws) {
    ColumnRebuildGate gate;
    int freezes = 0;
    int thaws = 0;
    // Three requests before a rebuild freeze only once.
    for (int k = 0; k < 3; ++k) freezes += gate.request() ? 1 : 0;
    EXPECT_EQ(freezes, 1);
    EXPECT_TRUE(gate.isFrozen());
    EXPECT_TRUE(gate.rebuilt());
    ++thaws;
    // Only the first rebuild thaws; after that, a new request freezes again.
    for (int k = 1; k < 3; ++k) thaws += gate.rebuilt() ? 1 : 0;
    EXPECT_EQ(thaws, 1);
    EXPECT_FALSE(gate.isFrozen());
    EXPECT_TRUE(gate.request());
}

}  // namespace
}  // namespace tmn
