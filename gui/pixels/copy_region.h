#pragma once

#include "gui/pixels/bitmap.h"

namespace tmn {

// Copies the block of src starting at (srcX, srcY) over the whole of dest, all four channels; the parts of dest
// that fall outside src keep their pixels. Used to take a control's background from its panel's image.
void copyRegion(qwxBitmap& dest, const qwxBitmap& src, int srcX, int srcY);

}  // namespace tmn
