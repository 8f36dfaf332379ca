/*
 * Renders the picture through the base class, then draws a black border into the back buffer so
 * the frame stays on top.
 */
#include "gui/controls/framed_static_bitmap.h"

FramedStaticBitmap::FramedStaticBitmap(wxWindow* parent, wxWindowID id, const wxSize& size)
    : qwxStaticBitmap(parent, id, wxDefaultPosition, size) {}

bool FramedStaticBitmap::render() {
    qwxStaticBitmap::render();
    qwxBitmap::drawBorder(backBuffer(), tmn::Rgb{0, 0, 0});
    return true;
}
