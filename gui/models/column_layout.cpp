/*
 * Does the column's layout arithmetic without a window: how many empty panels to keep, the scroll
 * bar's state, the offset after a rebuild, and the order in which panels move to a new offset.
 * ColumnRebuildGate is a single flag that pairs rebuild requests with one freeze and one thaw.
 */
#include "gui/models/column_layout.h"

#include <numeric>

namespace tmn {

int emptyPanelsKept(int heightAboveEmptyPanels, int emptyPanelHeight) {
    int kept = 1;
    int height = heightAboveEmptyPanels + emptyPanelHeight;
    // Example: 400 pixels above the empty panels and panels 50 high give 450, then 500 and then
    // 550. The loop stops with 3 kept, because 550 is not below the 512-pixel view.
    while (kept < kEmptyPanelSlots && height < kColumnViewHeight) {
        ++kept;
        height += emptyPanelHeight;
    }
    return kept;
}

ColumnScrollBar columnScrollBar(int columnHeight, int offset) {
    if (columnHeight <= kColumnViewHeight) return {};
    return {true, -offset, kColumnViewHeight, columnHeight, 1};
}

int offsetAfterRebuild(int offset, int columnHeight) {
    // Only a negative offset that leaves less than a view of column below it goes back to 0. A
    // column shorter than the view, scrolled by any amount, is reset as well.
    return offset < 0 && columnHeight + offset < kColumnViewHeight ? 0 : offset;
}

std::vector<ColumnMove> columnMoves(const std::vector<int>& heights, int oldOffset, int newOffset) {
    std::vector<ColumnMove> moves;
    const int count = static_cast<int>(heights.size());
    if (newOffset < oldOffset) {
        int y = newOffset;
        for (int index = 0; index < count; ++index) {
            moves.push_back({index, y});
            y += heights[index];
        }
    } else if (newOffset > oldOffset) {
        // bottom starts at the new end of the whole stack and steps up by one height per panel, so
        // each y it records is that panel's new top.
        int bottom = newOffset + std::accumulate(heights.begin(), heights.end(), 0);
        for (int index = count - 1; index >= 0; --index) {
            bottom -= heights[index];
            moves.push_back({index, bottom});
        }
    }
    return moves;
}

bool ColumnRebuildGate::request() noexcept {
    if (frozen) return false;
    frozen = true;
    return true;
}

bool ColumnRebuildGate::rebuilt() noexcept {
    if (!frozen) return false;
    frozen = false;
    return true;
}

}  // namespace tmn
