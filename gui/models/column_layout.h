#pragma once

#include <vector>

namespace tmn {

// The main panel's column of panels, without a window: the header, one panel per module, then empty panels, stacked
// from the scroll offset down, with a view 512 pixels high.
inline constexpr int kColumnWidth = 750;
inline constexpr int kColumnViewHeight = 512;
inline constexpr int kEmptyPanelSlots = 7;

// How many empty panels the column keeps below its modules: slot 0 always, the others while the column is shorter
// than the view (511 still keeps a slot).
int emptyPanelsKept(int heightAboveEmptyPanels, int emptyPanelHeight);

// The column's scroll bar.
struct ColumnScrollBar {
    bool enabled = false;
    int position = 0;  // minus the scroll offset
    int thumb = 0;
    int range = 100;
    int page = 1;
    bool operator==(const ColumnScrollBar&) const = default;
};
// Enabled only for a column taller than the view (513 is the first height that enables it).
ColumnScrollBar columnScrollBar(int columnHeight, int offset);

// The scroll offset after a rebuild: a column scrolled past its new end starts again from the top.
int offsetAfterRebuild(int offset, int columnHeight);

// One panel moved to its new place; index counts the column's panels from the top (0 the header).
struct ColumnMove {
    int index = 0;
    int y = 0;
    bool operator==(const ColumnMove&) const = default;
};
// The moves that bring the panels of these heights (top to bottom) from oldOffset to newOffset, in an order that
// never lets a panel pass over a neighbour that has not moved yet: top first when the content moves up, bottom first
// when it moves down. None when the offset stays.
std::vector<ColumnMove> columnMoves(const std::vector<int>& heights, int oldOffset, int newOffset);

// The freeze of asynchronous rebuilds: several requests before the rebuild freeze once; every request rebuilds once;
// the first rebuild thaws. GUI thread.
class ColumnRebuildGate {
public:
    // A rebuild was requested; true when the panel must be frozen now.
    bool request() noexcept;
    // A requested rebuild ran; true when the panel must be thawed now.
    bool rebuilt() noexcept;
    bool isFrozen() const noexcept { return frozen; }

private:
    bool frozen = false;  // frozen by a request and not yet thawed
};

}  // namespace tmn
