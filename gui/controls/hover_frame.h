#pragma once

#include <wx/window.h>

#include "gui/pixels/bitmap.h"

namespace tmn {

// The colour of the dotted frame that marks a clickable control under the pointer.
inline constexpr Rgb kHoverFrameColour{127, 100, 90};

// A 1-pixel dotted frame along the bitmap's edge, every other pixel, in exact pixels (no antialiased pen), so that
// the painted frame is what the buffer holds.
void drawDottedFrame(qwxBitmap& bitmap, Rgb colour);
// The same frame along the edge of a rectangle inside the bitmap; pixels outside the bitmap are left out.
void drawDottedFrame(qwxBitmap& bitmap, Rgb colour, int left, int top, int width, int height);

// Whether the pointer is inside the window's client area now. GUI thread.
bool pointerInside(const wxWindow& window);

}  // namespace tmn
