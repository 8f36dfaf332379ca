/*
 * Chooses how a meter's image pair is drawn from its shape and splits its length at the value's
 * position, then blends the two images into the buffer around that split.
 */
#include "gui/models/meter_fill.h"

#include <algorithm>
#include <cmath>

namespace tmn {

MeterMode meterModeOf(int imageWidth, int imageHeight) {
    if (imageWidth < imageHeight) return MeterMode::Vertical;
    if (imageWidth == imageHeight) return MeterMode::CrossFade;
    return MeterMode::Horizontal;
}

double meterPosition(const ControlValue& value) {
    const double d = value.taperedPosition(value.normalisedValue());
    return std::isfinite(d) ? std::clamp(d, 0.0, 1.0) : 0.0;
}

MeterSplit meterSplit(MeterMode mode, double d, int length) {
    const double limited = std::isfinite(d) ? std::clamp(d, 0.0, 1.0) : 0.0;
    // A negative length counts as 0. Example: d = 0.255 over 10 pixels horizontally gives g =
    // 2.55, boundary 2 and fraction 0.55.
    const double g = (mode == MeterMode::Vertical ? 1.0 - limited : limited) * std::max(length, 0);
    const double whole = std::floor(g);
    return {static_cast<int>(whole), static_cast<float>(g - whole)};
}

void drawMeter(qwxBitmap& buffer, const qwxBitmap& lit, const qwxBitmap& unlit, double d) {
    const int width = lit.width();
    const int height = lit.height();
    const MeterMode mode = meterModeOf(width, height);
    if (mode == MeterMode::CrossFade) {
        qwxBitmap::blendCrossFade(buffer, lit, unlit, static_cast<float>(std::clamp(d, 0.0, 1.0)), 0, 0, width, height,
                                  0, 0);
        return;
    }
    const bool vertical = mode == MeterMode::Vertical;
    const MeterSplit split = meterSplit(mode, d, vertical ? height : width);
    const int b = split.boundary;
    if (vertical) {
        // Lines before b - 1 take the lit image whole; with b of 0 or 1 there are none.
        if (b >= 2) qwxBitmap::blend(buffer, lit, 0, 0, width, b - 1, 0, 0, 1.0f);
        // Line b - 1 weighs the lit image by the fraction, so the boundary moves smoothly between
        // whole pixels.
        if (b >= 1) qwxBitmap::blendCrossFade(buffer, unlit, lit, split.fraction, 0, b - 1, width, 1, 0, b - 1);
        if (b < height) qwxBitmap::blend(buffer, unlit, 0, b, width, height - b, 0, b, 1.0f);
        return;
    }
    // The same three steps along x for a horizontal meter.
    if (b >= 2) qwxBitmap::blend(buffer, lit, 0, 0, b - 1, height, 0, 0, 1.0f);
    if (b >= 1) qwxBitmap::blendCrossFade(buffer, unlit, lit, split.fraction, b - 1, 0, 1, height, b - 1, 0);
    if (b < width) qwxBitmap::blend(buffer, unlit, b, 0, width - b, height, b, 0, 1.0f);
}

}  // namespace tmn
