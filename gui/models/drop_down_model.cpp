/*
 * Keeps a drop-down's items, its selection and its editing state: the cursor, the selection length
 * and the scroll start, all counted in characters of the selected item's text. measure fixes the
 * pixel geometry, which zoneAt, characterAt and caretInside then use to map pixels to zones and
 * characters. The editing calls act only while canEdit holds. They share deleteSelection,
 * limitCursor and scrollTo, which keep the cursor within the text and in view.
 */
#include "gui/models/drop_down_model.h"

#include <algorithm>
#include <cmath>

namespace tmn {

void DropDownModel::addItem(std::u32string text, int value) { items_.push_back({std::move(text), value}); }

void DropDownModel::clearItems() {
    items_.clear();
    selected_ = -1;
}

bool DropDownModel::select(int index) {
    // -1 is a valid index that means no selection. An index out of range also ends as -1, but the
    // call answers false. Every call resets the cursor, the selection and the scroll.
    const bool valid = index >= -1 && index < count();
    selected_ = valid ? index : -1;
    cursor_ = 0;
    selectionLength_ = 0;
    scrollStart_ = 0;
    return valid;
}

int DropDownModel::findValue(int value) const {
    for (int i = 0; i < count(); ++i)
        if (item(i).value == value) return i;
    return -1;
}

int DropDownModel::findText(const std::u32string& text) const {
    for (int i = 0; i < count(); ++i)
        if (item(i).text == text) return i;
    return -1;
}

std::u32string DropDownModel::selectedText() const { return selected_ >= 0 ? item(selected_).text : std::u32string(); }

int DropDownModel::arrowTarget(int y, int height) const {
    // A point below the middle asks for the next item, and a point at or above it for the previous
    // one. With no selection (-1), a point below the middle reaches item 0.
    const int target = y > height / 2 ? selected_ + 1 : selected_ - 1;
    return target >= 0 && target < count() ? target : -1;
}

void DropDownModel::measure(int width, int height, int charWidth, int charHeight) {
    // Once measured() holds, later calls return at once and keep the first geometry.
    if (measured()) return;
    charWidth_ = std::clamp(charWidth, 1, kMaxExtent);
    charHeight_ = std::clamp(charHeight, 1, kMaxExtent);
    numberSquareWidth_ = editable_ ? std::clamp(height, 0, kMaxExtent) : 0;
    // Example: width 200, height 20 and an editable drop-down give 200 - 20 - 48 = 132 pixels of
    // text. With characters 6 wide, that makes 22 visible characters.
    textWidth_ = std::max(std::clamp(width, 0, kMaxExtent) - numberSquareWidth_ - 48, 0);
    visibleChars_ = textWidth_ / charWidth_;
    textX_ = numberSquareWidth_ + 8;
}

DropDownZone DropDownModel::zoneAt(int x, int width) const {
    const long right = width;
    // Zones are tested from the right with strict bounds, so the exact boundary pixels fall
    // through to Border.
    if (x > right - kButtonWidth && x < right) return DropDownZone::Arrows;
    if (x > right - kButtonsWidth && x < right - kButtonWidth) return DropDownZone::AllItems;
    if (x > numberSquareWidth_ && x < right - kButtonsWidth) return DropDownZone::Text;
    if (x >= 0 && x < numberSquareWidth_) return DropDownZone::NumberSquare;
    return DropDownZone::Border;
}

int DropDownModel::textLength() const {
    // The length is capped at 2^30 so that it fits an int. It reads the selected item's text.
    return static_cast<int>(std::min<size_t>(item(selected_).text.size(), 1 << 30));
}

int DropDownModel::characterAt(int x, int bias) const {
    // The bias shifts the point before the cell is found; dragText passes half a character.
    // Example: textX 8, characters 6 wide, scroll 0, x 20 and bias 0 give (20 - 8) / 6 = 2,
    // clamped to 0..textLength.
    const double cell = (static_cast<double>(x) + bias - textX_) / charWidth_ + scrollStart_;
    return static_cast<int>(std::clamp(std::trunc(cell), 0.0, static_cast<double>(textLength())));
}

void DropDownModel::scrollTo(int index) {
    // The view scrolls back when the index lies before its start, and forward just far enough when
    // the index lies more than visibleChars past the start. Index 30 with 22 visible from 0 moves
    // the start to 8.
    scrollStart_ = std::min(scrollStart_, index);
    if (index > scrollStart_ + visibleChars_) scrollStart_ = index - visibleChars_;
}

void DropDownModel::scrollToCursor() {
    if (selectionLength_ == 0) scrollTo(cursor_);
}

void DropDownModel::pressText(int x) {
    if (!canEdit() || !measured()) return;
    cursor_ = characterAt(x, 0);
    selectionLength_ = 0;
}

void DropDownModel::dragText(int x) {
    if (!canEdit() || !measured()) return;
    const int c = characterAt(x, charWidth_ / 2);
    // Dragging right keeps the cursor as the anchor. Dragging left moves the cursor to the point
    // and grows the selection by the distance moved.
    if (cursor_ < c) {
        selectionLength_ = c - cursor_;
    } else {
        selectionLength_ += cursor_ - c;
        cursor_ = c;
    }
    scrollTo(c);
}

void DropDownModel::deleteSelection() {
    const int length = textLength();
    // Without a selection, one character at the cursor is removed. The count is cut to the
    // characters after the cursor, so at the end of the text nothing is removed.
    const int removed = std::min(std::max(selectionLength_, 1), length - cursor_);
    if (removed > 0) editedText().erase(static_cast<size_t>(cursor_), static_cast<size_t>(removed));
    selectionLength_ = 0;
    scrollToCursor();
}

void DropDownModel::limitCursor() { cursor_ = std::clamp(cursor_, 0, textLength()); }

void DropDownModel::deleteForward() {
    if (!canEdit()) return;
    deleteSelection();
    limitCursor();
}

void DropDownModel::deleteBackward() {
    if (!canEdit()) return;
    if (selectionLength_ == 0) {
        // Backspace without a selection steps the cursor back one, so deleteSelection removes the
        // character before it. At the start of the text it does nothing.
        if (cursor_ == 0) return;
        --cursor_;
    }
    deleteSelection();
    limitCursor();
}

void DropDownModel::home() {
    if (canEdit()) cursor_ = 0;
}

void DropDownModel::end() {
    if (canEdit()) cursor_ = textLength();
}

void DropDownModel::left() {
    if (!canEdit()) return;
    cursor_ = std::max(cursor_ - 1, 0);
    selectionLength_ = 0;
}

void DropDownModel::right() {
    if (!canEdit()) return;
    cursor_ = std::min(cursor_ + 1, textLength());
    selectionLength_ = 0;
}

void DropDownModel::insert(char32_t character) {
    if (!canEdit()) return;
    if (selectionLength_ > 0) deleteSelection();
    // The cursor is limited before inserting, so the position handed to insert lies within the
    // text.
    limitCursor();
    editedText().insert(static_cast<size_t>(cursor_), 1, character);
    cursor_ = std::min(cursor_ + 1, textLength());
}

bool DropDownModel::caretInside(int width) const {
    const int x = caretX();
    // The caret must sit at or after the number square and before the buttons. width is widened to
    // long before the buttons' width is subtracted.
    return x >= numberSquareWidth_ && x < static_cast<long>(width) - kButtonsWidth;
}

}  // namespace tmn
