#pragma once

#include "gui/models/drop_down_model.h"
#include "gui/pixels/bitmap.h"

namespace tmn {

// The skin images of a drop-down; any may be empty.
struct DropDownImages {
    qwxBitmap overlay;  // full-size gloss, scaled to the control
    qwxBitmap icon;     // "All items"
    qwxBitmap iconB;    // previous arrow
    qwxBitmap iconC;    // next arrow
};

// Which of the three buttons show pressed.
struct DropDownPresses {
    bool all = false;
    bool previous = false;
    bool next = false;
};

// The parts of a drop-down drawn in its own pixels; the texts are the window's. GUI thread.

// The field: the whole buffer tinted with the background colour at 0.75.
void drawDropDownField(qwxBitmap& buffer, Rgb background);
// Inverts the character cells of the model's selection, from one row above the text to one row below it.
void invertSelectedCells(qwxBitmap& buffer, const DropDownModel& model);
// The buttons' icons (when there are items), the overlay and the bevels of the field and the three buttons.
void drawDropDownButtons(qwxBitmap& buffer, const DropDownModel& model, const DropDownImages& images,
                         DropDownPresses presses);
// Inverts the 2-pixel caret column at the model's caret, when it lies in the text area.
void drawCaret(qwxBitmap& buffer, const DropDownModel& model);
// Inverts the colours of a rectangle, clipped to the bitmap; alpha stays.
void invertRect(qwxBitmap& buffer, int x, int y, int width, int height);

}  // namespace tmn
