/*
 * Draws a drop-down's own pixels into a bitmap from a DropDownModel's state: the tinted field, the
 * inverted selection cells and caret, and the buttons with their icons and bevels. The texts are
 * not drawn here. Every inversion goes through invertRect, which clips to the bitmap.
 */
#include "gui/models/drop_down_drawing.h"

#include <algorithm>

namespace tmn {
namespace {

// Bevel depths: drawDropDownButtons passes the negative one for a raised bevel and the positive
// one for a sunken one.
constexpr int kRaised = -96;
constexpr int kSunken = 96;

// Blends an image with its centre at (x, y): the top-left corner is the point minus half the size.
void blendCentred(qwxBitmap& buffer, const qwxBitmap& image, int x, int y) {
    if (!image.hasPixelData()) return;
    qwxBitmap::blend(buffer, image, x - image.width() / 2, y - image.height() / 2, image.width(), image.height(), 0, 0,
                     1.0f);
}

}  // namespace

void drawDropDownField(qwxBitmap& buffer, Rgb background) {
    qwxBitmap::tintRect(buffer, 0, 0, buffer.width(), buffer.height(), background, 0.75f);
}

void invertRect(qwxBitmap& buffer, int x, int y, int width, int height) {
    // The right and bottom edges are computed in long, so x + width cannot overflow int before
    // clamping. A rectangle wholly outside the bitmap leaves the loops empty.
    const auto limit = [](long v, int size) { return static_cast<int>(std::clamp<long>(v, 0, size)); };
    const int left = limit(x, buffer.width());
    const int top = limit(y, buffer.height());
    const int right = limit(static_cast<long>(x) + width, buffer.width());
    const int bottom = limit(static_cast<long>(y) + height, buffer.height());
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column) {
            Pixel& p = buffer.at(column, row);
            p = {static_cast<uint8_t>(255 - p.red), static_cast<uint8_t>(255 - p.green),
                 static_cast<uint8_t>(255 - p.blue), p.alpha};
        }
}

void invertSelectedCells(qwxBitmap& buffer, const DropDownModel& model) {
    if (!model.canEdit() || model.selectionLength() <= 0) return;
    const int length = static_cast<int>(model.selectedText().size());
    const int y = buffer.height() / 2 - model.charHeight() / 2;
    // Cells count from the model's scroll start. The loop stops at the end of the selected text,
    // so visible cells past the text are never inverted.
    for (int cell = 0; cell < model.visibleChars(); ++cell) {
        const int index = model.scrollStart() + cell;
        if (index >= length) break;
        if (model.characterSelected(index))
            invertRect(buffer, model.cellX(cell), y - 1, model.charWidth(), model.charHeight() + 2);
    }
}

void drawDropDownButtons(qwxBitmap& buffer, const DropDownModel& model, const DropDownImages& images,
                         DropDownPresses presses) {
    const int w = buffer.width();
    const int h = buffer.height();
    // Icons are drawn only when there are items. iconB appears only when an earlier item exists,
    // and iconC only when a selected item has a next one. With 3 items and item 2 selected, only
    // icon and iconB show.
    if (model.count() > 0) {
        blendCentred(buffer, images.icon, w - 24, h / 2);
        if (model.selected() > 0) blendCentred(buffer, images.iconB, w - 8, h / 4);
        if (model.selected() != -1 && model.selected() < model.count() - 1)
            blendCentred(buffer, images.iconC, w - 8, 3 * h / 4);
    }
    if (images.overlay.hasPixelData()) qwxBitmap::blendAll(buffer, images.overlay, 0, 0, 1.0f);
    // Each bevel is one row taller than its area. The two arrow halves, each h / 2 + 1 rows high,
    // therefore overlap at row h / 2.
    qwxBitmap::drawBevel(0, 0, w - DropDownModel::kButtonsWidth, h + 1, buffer, kRaised);
    qwxBitmap::drawBevel(w - DropDownModel::kButtonsWidth, 0, DropDownModel::kButtonWidth, h + 1, buffer,
                         presses.all ? kSunken : kRaised);
    qwxBitmap::drawBevel(w - DropDownModel::kButtonWidth, 0, DropDownModel::kButtonWidth, h / 2 + 1, buffer,
                         presses.previous ? kSunken : kRaised);
    qwxBitmap::drawBevel(w - DropDownModel::kButtonWidth, h / 2, DropDownModel::kButtonWidth, h / 2 + 1, buffer,
                         presses.next ? kSunken : kRaised);
}

void drawCaret(qwxBitmap& buffer, const DropDownModel& model) {
    // The caret is skipped when the model cannot edit or the caret lies outside the text area, so
    // the number square and the buttons are never inverted.
    if (!model.canEdit() || !model.caretInside(buffer.width())) return;
    invertRect(buffer, model.caretX(), buffer.height() / 2 - model.charHeight() / 2, 2, model.charHeight());
}

}  // namespace tmn
