#pragma once

#include "gui/pixels/bitmap.h"

namespace tmn {

// A window that paints from its own pixel buffer: a skinned control's back buffer or a panel's background. Used to
// compose window images without reading the screen. GUI thread.
class PixelSource {
public:
    virtual ~PixelSource() = default;
    // The buffer last painted; null or empty before the first paint.
    virtual const qwxBitmap* pixelBuffer() const = 0;
};

}  // namespace tmn
