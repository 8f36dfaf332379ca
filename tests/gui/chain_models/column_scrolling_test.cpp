/*
 * Tests the column scrolling helpers. They move the view's offset by pixels, by scroll-bar events
 * and by wheel notches, always clamped between 0 and the column height minus the 512-pixel view.
 */
#include <gtest/gtest.h>

#include <climits>

#include "gui/models/column_layout.h"
#include "gui/models/column_scrolling.h"

namespace tmn {
namespace {

// A column of 1200 pixels: the view's offset runs from 0 down to -(1200 - 512).
constexpr int kScrollingColumnHeight = 1200;
constexpr int kScrollingLowest = -(kScrollingColumnHeight - kColumnViewHeight);

// Positive pixels scroll down and make the offset more negative. Every result is clamped to the
// range from the lowest offset to 0, even for moves of LLONG_MAX or LLONG_MIN.
TEST(ColumnScrollingTest, MovesStayWithinTheColumn) {
    struct ScrolledCase {
        const char* name;
        int offset;
        int columnHeight;
        long long pixels;
        int after;
    };
    const ScrolledCase cases[] = {
        {"one row down", 0, kScrollingColumnHeight, 40, -40},
        {"one row up", -200, kScrollingColumnHeight, -40, -160},
        {"up past the top stops at the top", -20, kScrollingColumnHeight, -40, 0},
        {"down past the end stops with the view at the end", kScrollingLowest + 10, kScrollingColumnHeight, 40,
         kScrollingLowest},
        {"a column the view holds never moves", 0, 512, 40, 0},
        {"huge moves are limited", -100, kScrollingColumnHeight, LLONG_MAX, kScrollingLowest},
        {"huge moves up are limited", -100, kScrollingColumnHeight, LLONG_MIN, 0},
        {"an offset beyond the end comes back inside", -5000, kScrollingColumnHeight, 0, kScrollingLowest},
    };
    for (const ScrolledCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(columnOffsetScrolledBy(c.offset, c.columnHeight, c.pixels), c.after);
    }
}

// A line moves 40 pixels from where the column was, whatever position the bar took by itself (GTK has moved it by
// one); a page moves the view's height; a track goes to the bar's position.
TEST(ColumnScrollingTest, BarEventsMoveByLinePageOrToTheThumb) {
    // Line and page steps count from the column's offset, not from the bar position. LineDown from
    // -100 gives -140 even with the bar at 101. PageDown from -300 would reach -812, so it stops
    // at -688. A track to 250 gives -250.
    struct BarEventCase {
        ColumnScrollKind kind;
        int offset;
        int barPosition;
        int after;
    };
    const BarEventCase cases[] = {
        {ColumnScrollKind::LineDown, -100, 101, -140},
        {ColumnScrollKind::LineUp, -100, 99, -60},
        {ColumnScrollKind::LineUp, -30, 29, 0},
        {ColumnScrollKind::PageDown, 0, 1, -512},
        {ColumnScrollKind::PageDown, -300, 301, kScrollingLowest},
        {ColumnScrollKind::PageUp, -600, 599, -88},
        {ColumnScrollKind::Track, -100, 250, -250},
        {ColumnScrollKind::Track, 0, 5000, kScrollingLowest},
        {ColumnScrollKind::Track, -100, -3, 0},
    };
    for (const BarEventCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(columnOffsetAfterBarEvent(c.kind, c.offset, c.barPosition, kScrollingColumnHeight), c.after);
    }
    EXPECT_EQ(kColumnLineStep, 40) << "about one row of controls";
}

TEST(ColumnScrollingTest, WheelNotchesKeepTheRestOfFineSteps) {
    WheelNotches wheel;
    // Deltas add up across calls and only whole notches are returned: two halves of 60 make one
    // notch.
    EXPECT_EQ(wheel.add(120, 120), 1);
    EXPECT_EQ(wheel.add(-240, 120), -2);
    EXPECT_EQ(wheel.add(60, 120), 0) << "half a notch waits";
    EXPECT_EQ(wheel.add(60, 120), 1);
    // A zero or negative notch size gives no notch.
    EXPECT_EQ(wheel.add(120, 0), 0) << "no delta, no notch";
    EXPECT_EQ(wheel.add(120, -120), 0);
    WheelNotches huge;
    // Very large deltas saturate at the int limits.
    EXPECT_EQ(huge.add(LLONG_MAX, 1), INT_MAX);
    EXPECT_EQ(huge.add(LLONG_MIN, 1), INT_MIN);
}

}  // namespace
}  // namespace tmn
