#pragma once

namespace tmn {

// The rows of a small text display: up to kMaxRows lines, 11 pixels apart, starting 5 pixels from the top left.
struct TextDisplayLayout {
    static constexpr int kMaxRows = 8;
    static constexpr int kLeft = 5;
    static constexpr int kTop = 5;
    static constexpr int kRowStep = 11;

    // A skin's row count limited to 0..kMaxRows.
    static int limitRows(long rows);
    // The top of row i's text.
    static int rowY(int row) { return kTop + kRowStep * row; }
};

}  // namespace tmn
