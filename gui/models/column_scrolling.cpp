/*
 * Turns wheel rotations and scroll-bar events into a new column offset, always clamped so the view
 * stays inside the column. Every bar event reduces to columnOffsetScrolledBy. WheelNotches keeps
 * leftover rotation between calls, so that a fine-grained wheel's small steps add up to whole
 * notches.
 */
#include "gui/models/column_scrolling.h"

#include <algorithm>
#include <climits>

#include "gui/models/column_layout.h"

namespace tmn {

int columnOffsetScrolledBy(int offset, int columnHeight, long long pixels) {
    // lowest is the most negative offset allowed. A 700-pixel column gives -(700 - 512) = -188,
    // and a column the view holds gives 0.
    const long long lowest = -std::max(0LL, static_cast<long long>(columnHeight) - kColumnViewHeight);
    const long long limited = std::clamp(pixels, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
    // The offset is minus the position, so moving down subtracts the pixels. Limiting pixels to
    // the int range first keeps the difference within long long.
    const long long moved = offset - limited;
    return static_cast<int>(std::clamp(moved, lowest, 0LL));
}

int columnOffsetAfterBarEvent(ColumnScrollKind kind, int offset, int barPosition, int columnHeight) {
    switch (kind) {
    case ColumnScrollKind::LineUp:
        return columnOffsetScrolledBy(offset, columnHeight, -kColumnLineStep);
    case ColumnScrollKind::LineDown:
        return columnOffsetScrolledBy(offset, columnHeight, kColumnLineStep);
    case ColumnScrollKind::PageUp:
        return columnOffsetScrolledBy(offset, columnHeight, -kColumnViewHeight);
    case ColumnScrollKind::PageDown:
        return columnOffsetScrolledBy(offset, columnHeight, kColumnViewHeight);
    case ColumnScrollKind::Track:
        break;
    }
    // A track starts from offset 0, so the result is minus the bar position, limited to the
    // column.
    return columnOffsetScrolledBy(0, columnHeight, barPosition);
}

int WheelNotches::add(long long rotation, int delta) noexcept {
    if (delta <= 0) return 0;
    const long long limited = std::clamp(rotation, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
    rest = std::clamp(rest + limited, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
    // Division truncates toward zero, so rest keeps its sign. A rest of 250 with delta 120 gives 2
    // notches and leaves 10; -250 gives -2 and leaves -10.
    const long long notches = rest / delta;
    rest -= notches * delta;
    return static_cast<int>(notches);
}

}  // namespace tmn
