#pragma once

#include "gui/models/control_value.h"
#include "gui/pixels/bitmap.h"

namespace tmn {

// How a meter shows its value, without a window. The mode follows the images' shape: wider than tall fills from the
// left, taller than wide fills from the top, square cross-fades.
enum class MeterMode { Horizontal, Vertical, CrossFade };

MeterMode meterModeOf(int imageWidth, int imageHeight);

// The meter's position d in [0, 1]: the taper applied to the stored value's place in the range. Equal ends, a range
// not set yet (the silence value of a level meter) and non-finite values give d limited to [0, 1], never outside.
double meterPosition(const ControlValue& value);

// The split of a meter of `length` pixels at position d: lines before `boundary - 1` show the first image, line
// `boundary - 1` cross-fades (weight `fraction` on the second image), lines from `boundary` on show the second.
struct MeterSplit {
    int boundary = 0;       // floor(g), in 0..length
    float fraction = 0.0f;  // g - floor(g)
};
// g = d x length (horizontal) or (1 - d) x length (vertical).
MeterSplit meterSplit(MeterMode mode, double d, int length);

// Draws the meter's images into `buffer` (already holding the background) at position d. `lit` is the image shown
// by the filled part (the maximum image for an increasing range), `unlit` the other. Both images have one size.
void drawMeter(qwxBitmap& buffer, const qwxBitmap& lit, const qwxBitmap& unlit, double d);

}  // namespace tmn
