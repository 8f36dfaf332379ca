#pragma once

#include <wx/window.h>

#include "gui/pixels/bitmap.h"

namespace tmn {

// The image of a window composed from buffers only: its own PixelSource buffer, then each shown child's buffer at
// the child's position, children after parents. An empty bitmap when the window has no buffer. GUI thread.
qwxBitmap composeFromBuffers(wxWindow& window);

}  // namespace tmn
