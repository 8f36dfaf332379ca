#pragma once

#include "gui/pixels/bitmap.h"

namespace tmn {

// Turns every pixel into the grey of its relative luminance (sRGB), alpha kept: colour goes, and every contrast
// ratio between two pixels stays. A greyed knob's cap is drawn from it.
void greyKeepingLuminance(qwxBitmap& bitmap);

}  // namespace tmn
