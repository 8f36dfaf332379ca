/*
 * Computes a slider's layout from its size and thumb. of builds the track rectangle, leaving a
 * text band above it (and below, when vertical) when labelled. The other members map between a
 * position from 0 to 1 and pixels along the travel. Vertical sliders are flipped, so position 1 is
 * at the top.
 */
#include "gui/models/slider_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tmn {
namespace {

// v truncated toward zero and limited to the int range; NaN gives 0.
int truncatedPixel(double v) {
    if (std::isnan(v)) return 0;
    // The limit is half of INT_MAX; values beyond it, infinities included, are clamped to it.
    const auto limit = static_cast<double>(std::numeric_limits<int>::max() / 2);
    return static_cast<int>(std::clamp(v, -limit, limit));
}

}  // namespace

SliderGeometry SliderGeometry::of(int width, int height, int thumbWidth, int thumbHeight, bool vertical,
                                  bool labelled) {
    SliderGeometry g;
    g.thumbWidth = thumbWidth;
    g.thumbHeight = thumbHeight;
    g.vertical = vertical;
    if (vertical) {
        g.trackWidth = thumbWidth;
        g.trackHeight = height;
        if (labelled) {
            // A labelled vertical track loses a text band at both the top and the bottom, starting
            // one band down.
            g.trackY = kTextBand;
            g.trackHeight = height - 2 * kTextBand;
        }
    } else {
        g.trackWidth = width;
        g.trackHeight = thumbHeight;
        // A labelled horizontal track only moves down by one band; its height stays the thumb's.
        if (labelled) g.trackY = kTextBand;
    }
    return g;
}

// For example, a track 200 long with a thumb 20 long gives a travel of 180.
int SliderGeometry::travel() const { return vertical ? trackHeight - thumbHeight : trackWidth - thumbWidth; }

// A thumb with a zero size, or no travel at all, makes the slider undraggable.
bool SliderGeometry::canDrag() const { return thumbWidth > 0 && thumbHeight > 0 && travel() > 0; }

int SliderGeometry::pixelOfPosition(double p) const {
    const double length = travel();
    // For a vertical slider with a thumb 20 high, trackY 0 and a travel of 180, p = 0.5 gives 90 +
    // 10 = 100 and p = 1 gives 10. Half the thumb is taken by integer division.
    if (vertical) return truncatedPixel((1.0 - p) * length + thumbHeight / 2 + trackY);
    return truncatedPixel(thumbWidth / 2 + p * length + trackX);
}

double SliderGeometry::positionOfPixel(int pixel) const {
    const int length = travel();
    // With no travel, every pixel maps to 0.
    if (length <= 0) return 0.0;
    // This is the inverse of pixelOfPosition and is not clamped, so pixels beyond the ends give
    // positions below 0 or above 1.
    if (vertical) return 1.0 - static_cast<double>(pixel - thumbHeight / 2 - trackY) / length;
    return static_cast<double>(pixel - thumbWidth / 2 - trackX) / length;
}

int SliderGeometry::thumbOffset(double p) const {
    const int length = travel();
    if (!vertical) return truncatedPixel(p * length);
    const int offset = truncatedPixel((1.0 - p) * length);
    // Only the vertical offset is clamped to the track; the horizontal one follows p even outside
    // 0 to 1.
    return std::clamp(offset, 0, std::max(0, trackHeight - thumbHeight));
}

SliderGeometry::Rect SliderGeometry::thumbRect(double p) const {
    const int c = pixelOfPosition(p);
    // The rectangle is centred on the thumb's centre pixel and has an odd size along the travel: a
    // thumb 20 long gives 21. The vertical rectangle starts at x 0.
    if (vertical) return {0, c - thumbHeight / 2, thumbWidth + 1, 2 * (thumbHeight / 2) + 1};
    return {trackX + c - thumbWidth / 2, trackY, 2 * (thumbWidth / 2) + 1, thumbHeight + 1};
}

int sliderMinimumHeight(int thumbHeight, bool labelled) {
    // A labelled slider needs one text band beyond its thumb.
    return labelled ? thumbHeight + SliderGeometry::kTextBand : thumbHeight;
}

}  // namespace tmn
