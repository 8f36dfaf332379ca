/*
 * Draws dotted hover frames pixel by pixel into a bitmap, and checks whether the pointer is over a
 * window's client area.
 */
#include "gui/controls/hover_frame.h"

#include <wx/utils.h>

namespace tmn {

void drawDottedFrame(qwxBitmap& bitmap, Rgb colour) {
    drawDottedFrame(bitmap, colour, 0, 0, bitmap.width(), bitmap.height());
}

void drawDottedFrame(qwxBitmap& bitmap, Rgb colour, int left, int top, int width, int height) {
    const Pixel dot{colour.red, colour.green, colour.blue, 255};
    auto plot = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < bitmap.width() && y < bitmap.height()) bitmap.at(x, y) = dot;
    };
    // Dots fall on even offsets. With an even width, the top and bottom edges stop one short of
    // the far corner, and that corner gets its dot from the side edge.
    for (int x = 0; x < width; x += 2) {
        plot(left + x, top);
        plot(left + x, top + height - 1);
    }
    for (int y = 0; y < height; y += 2) {
        plot(left, top + y);
        plot(left + width - 1, top + y);
    }
}

bool pointerInside(const wxWindow& window) {
    const wxPoint pointer = window.ScreenToClient(wxGetMousePosition());
    const wxSize size = window.GetClientSize();
    return pointer.x >= 0 && pointer.y >= 0 && pointer.x < size.x && pointer.y < size.y;
}

}  // namespace tmn
