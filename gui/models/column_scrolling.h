#pragma once

namespace tmn {

// How the column scrolls: a notch of the wheel and a line of the bar move it by about one row of controls, a page of
// the bar by the view's height; every move keeps the view within the column. Display-free.
inline constexpr int kColumnLineStep = 40;

// What an event of the column's scroll bar asks for.
enum class ColumnScrollKind { LineUp, LineDown, PageUp, PageDown, Track };

// The offset (minus the scroll position) after moving the view `pixels` down the column (negative: up), limited to a
// column of that height: between 0 and the column's height less the view's, and 0 for a column the view holds.
int columnOffsetScrolledBy(int offset, int columnHeight, long long pixels);

// The offset after an event of the bar: lines and pages move from the offset the column had; a track (a drag of the
// thumb, or GTK's jump to a click in the track) goes to the bar's position.
int columnOffsetAfterBarEvent(ColumnScrollKind kind, int offset, int barPosition, int columnHeight);

// Whole wheel notches from the wheel's rotations, keeping the rest of a fine-grained wheel's smaller steps. GUI thread.
class WheelNotches {
public:
    // The whole notches after this rotation, positive away from the user (up the column); none while delta is 0 or
    // less.
    int add(long long rotation, int delta) noexcept;

private:
    long long rest = 0;  // rotation not yet a whole notch
};

}  // namespace tmn
