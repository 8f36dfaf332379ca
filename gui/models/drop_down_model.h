#pragma once

#include <string>
#include <vector>

namespace tmn {

// Where a point of a drop-down of width W lies: the number square (editable only), the text area, the "All items"
// button, the column of the previous and next arrows, or on a border between them.
enum class DropDownZone { NumberSquare, Text, AllItems, Arrows, Border };

// A drop-down's items and its in-place editing, without a window: the selected item, the caret (cursor), the
// character selection starting at the cursor, the scroll of the edit window, and the layout measured from the
// 12-pixel font's "O" on first use. Characters are code points. GUI thread.
class DropDownModel {
public:
    struct Item {
        std::u32string text;  // shown text, edited in place
        int value = 0;        // the number the panel gives it
    };

    // Width of the "All items" button and of the arrow column.
    static constexpr int kButtonWidth = 16;
    // The text area ends this far from the right edge.
    static constexpr int kButtonsWidth = 2 * kButtonWidth;
    // Largest size and character extent taken from a measurement.
    static constexpr int kMaxExtent = 1 << 16;
    // Visible characters before the first measurement.
    static constexpr int kUnmeasuredVisible = 20;

    // Items.
    void addItem(std::u32string text, int value);
    void clearItems();
    int count() const { return static_cast<int>(items_.size()); }
    const Item& item(int index) const { return items_[static_cast<size_t>(index)]; }
    // Selects the item and resets cursor, selection and scroll. An index outside -1..count-1 selects nothing and
    // answers false.
    bool select(int index);
    int selected() const { return selected_; }
    bool hasItemSelected() const { return selected_ >= 0; }
    // The first item with the value or the exact text (case included); -1 for none.
    int findValue(int value) const;
    int findText(const std::u32string& text) const;
    // The selected item's text, or empty.
    std::u32string selectedText() const;
    // The index a press on the arrow column selects: the next item below the middle (y > H/2), else the previous;
    // -1 at the ends of the list.
    int arrowTarget(int y, int height) const;

    // Layout.
    void setEditable(bool editable) { editable_ = editable; }
    bool editable() const { return editable_; }
    // The first call takes the "O" extent of the font and lays out a control of width x height, each limited to
    // 0..kMaxExtent (the extent to 1..kMaxExtent); later calls change nothing.
    void measure(int width, int height, int charWidth, int charHeight);
    bool measured() const { return charWidth_ > 0; }
    DropDownZone zoneAt(int x, int width) const;
    int charWidth() const { return charWidth_; }
    int charHeight() const { return charHeight_; }
    int numberSquareWidth() const { return numberSquareWidth_; }
    int textWidth() const { return textWidth_; }
    int textX() const { return textX_; }
    int visibleChars() const { return visibleChars_; }
    // The left of character cell c of the edit window.
    int cellX(int cell) const { return textX_ + cell * charWidth_; }

    // Editing of the selected item's text (each does nothing without an editable, selected item).
    int cursor() const { return cursor_; }
    int selectionLength() const { return selectionLength_; }
    int scrollStart() const { return scrollStart_; }
    bool characterSelected(int index) const { return index >= cursor_ && index - cursor_ < selectionLength_; }
    bool canEdit() const { return editable_ && selected_ >= 0; }
    // A press at x in the text area: the caret goes to the character cell under x; the selection ends. Nothing before
    // the first measurement.
    void pressText(int x);
    // A drag to x after pressText: the selection runs between the press and the cell boundary nearest x.
    void dragText(int x);
    void deleteForward();
    void deleteBackward();
    void home();
    void end();
    void left();
    void right();
    // Replaces the selection, if any, by the character.
    void insert(char32_t character);
    // With no characters selected, scrolls the edit window so that the cursor is in it.
    void scrollToCursor();
    // The caret's x; it is shown only when caretInside.
    int caretX() const { return textX_ + (cursor_ - scrollStart_) * charWidth_; }
    bool caretInside(int width) const;

    // The text as drawn when it is not edited: when wider than maxWidth, "..." and the longest ending that fits,
    // down to "..." alone. `measure` answers a text's width in pixels.
    template <typename Measure>
    static std::u32string elide(const std::u32string& text, int maxWidth, Measure measure);

private:
    std::u32string& editedText() { return items_[static_cast<size_t>(selected_)].text; }
    int textLength() const;
    // Removes max(selection, 1) characters at the cursor (none past the end), ends the selection and scrolls.
    void deleteSelection();
    void limitCursor();
    // The character index under x, limited to the text: trunc((x + bias - text x) / character width + scroll).
    int characterAt(int x, int bias) const;
    void scrollTo(int index);

    std::vector<Item> items_;                // in display order
    int selected_ = -1;                      // index into items_, -1 for none
    bool editable_ = false;                  // in-place editing and the number square
    int cursor_ = 0;                         // caret position, 0..text length
    int selectionLength_ = 0;                // characters selected from the cursor on
    int scrollStart_ = 0;                    // first character of the edit window
    int visibleChars_ = kUnmeasuredVisible;  // character cells of the text area
    int charWidth_ = 0;                      // "O" width; 0 until measured
    int charHeight_ = 0;                     // "O" height; 0 until measured
    int numberSquareWidth_ = 0;              // the control's height when editable, else 0
    int textWidth_ = 0;                      // text area width, at least 0
    int textX_ = 8;                          // left of the first character cell
};

template <typename Measure>
std::u32string DropDownModel::elide(const std::u32string& text, int maxWidth, Measure measure) {
    if (measure(text) <= maxWidth) return text;
    const std::u32string dots = U"...";
    size_t fits = 0;
    size_t tooMany = text.size();
    while (tooMany - fits > 1) {
        const size_t k = fits + (tooMany - fits) / 2;
        if (measure(dots + text.substr(text.size() - k)) <= maxWidth)
            fits = k;
        else
            tooMany = k;
    }
    return dots + text.substr(text.size() - fits);
}

}  // namespace tmn
