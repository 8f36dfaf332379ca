#include "gui/controls/hover_frame.h"

#include <wx/utils.h>

namespace tmn {

void drawDottedFrame(qwxBitmap& bitmap, Rgb colour) {
    const int w = bitmap.width();
    const int h = bitmap.height();
    const Pixel dot{colour.red, colour.green, colour.blue, 255};
    for (int x = 0; x < w; x += 2) {
        bitmap.at(x, 0) = dot;
        bitmap.at(x, h - 1) = dot;
    }
    for (int y = 0; y < h; y += 2) {
        bitmap.at(0, y) = dot;
        bitmap.at(w - 1, y) = dot;
    }
}

bool pointerInside(const wxWindow& window) {
    const wxPoint pointer = window.ScreenToClient(wxGetMousePosition());
    const wxSize size = window.GetClientSize();
    return pointer.x >= 0 && pointer.y >= 0 && pointer.x < size.x && pointer.y < size.y;
}

}  // namespace tmn
