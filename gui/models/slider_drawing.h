#pragma once

#include "gui/models/slider_geometry.h"
#include "gui/pixels/bitmap.h"

namespace tmn {

// The parts of a slider drawn in its own pixels, over the background already in `buffer`: the groove and frame in
// colours mixed from the background at `alpha` (1 enabled, 0.33 disabled), then the thumb at tapered position p.
// The thumb shows the bottom image at p = 0 and the top image at p = 1, cross-fading between them; it is drawn only
// when both images are loaded. The texts are the window's. GUI thread.
void drawSliderTrack(qwxBitmap& buffer, const SliderGeometry& geometry, Rgb background, float alpha);
void drawSliderThumb(qwxBitmap& buffer, const SliderGeometry& geometry, const qwxBitmap& top, const qwxBitmap& bottom,
                     double p, float alpha);

// The colour a slider's texts are drawn in: the text colour at `alpha` over the mean colour of the rows
// top..bottom - 1 of `buffer` (the panel under the texts), so that a disabled slider's texts fade into what they are
// drawn on. Rows outside the buffer are skipped; with none left the mean is `fallback`.
Rgb sliderTextColour(const qwxBitmap& buffer, int top, int bottom, Rgb text, Rgb fallback, float alpha);

}  // namespace tmn
