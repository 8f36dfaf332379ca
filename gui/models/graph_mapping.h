#pragma once

#include <string>

#include "gui/pixels/rgb.h"

namespace tmn {

// One axis pair of a graph: the x and y ranges of its plot area, their tapers, margins, unit texts and colour.
struct GraphAxisPair {
    float xMinimum = 0.0f;    // x value at the left edge of the plot area
    float xMaximum = 1.0f;    // x value at the right edge
    float yMinimum = 0.0f;    // y value at the bottom edge
    float yMaximum = 1.0f;    // y value at the top edge
    float xTaper = -1.0f;     // below 0 (or 0) linear, else logarithmic of that strength
    float yTaper = -1.0f;     // stored; the y mapping is always linear
    int xMargin = 45;         // pixels between the control's left and right edges and the plot area
    int yMargin = 45;         // pixels between the control's top and bottom edges and the plot area
    std::string xText;        // unit appended to x values (UTF-8)
    std::string yText;        // unit appended to y values; an empty text draws no y grid for the pair
    Rgb axisColour{0, 0, 0};  // colour of every curve of the pair once axisColourSet
    bool axisColourSet = false;
    bool autoRange = false;  // setCurve recomputes the y range
};

// Size of a pair's plot area: the control's size less the margins on both sides. Nothing is plotted when either
// side is 0 or less, or beyond kMaxPlotSide (negative margins far beyond any window).
struct PlotArea {
    static constexpr float kMaxPlotSide = 65536.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool drawable() const { return width > 0.0f && height > 0.0f && width <= kMaxPlotSide && height <= kMaxPlotSide; }
};
PlotArea plotArea(const GraphAxisPair& pair, int controlWidth, int controlHeight);

// The range a mapping works with. The x range is the pair's, or 0..1 when its width is zero or an end is not finite.
// The y range is the pair's, or 0..1 when an end is not finite; a range of zero height stays as it is.
struct AxisRange {
    double low = 0.0;
    double high = 1.0;
};
AxisRange drawnXRange(const GraphAxisPair& pair);
AxisRange drawnYRange(const GraphAxisPair& pair);
// Whether a drawn range differs from the pair's because an end is not finite.
bool hasNonFiniteRange(const GraphAxisPair& pair);

// The mappings of a pair over a plot area of width w and height h (both above 0). Pixels count from the plot area's
// left and top edges. Results may lie outside the plot area, and value-to-pixel results are not finite for a value
// that is not; callers limit them before any integer conversion.
double xPixelOf(const GraphAxisPair& pair, double w, double value);
// The x value at a pixel column; with a taper the fraction of the range is limited to 0..1.
double xValueOf(const GraphAxisPair& pair, double w, double pixel);
// A y range of zero height maps every value to the middle row.
double yPixelOf(const GraphAxisPair& pair, double h, double value);
double yValueOf(const GraphAxisPair& pair, double h, double pixel);
// The sample of an x value in a curve of `count` samples (count above 0), limited to 0..count-1; 0 for a value that
// is not finite.
int sampleIndexOf(const GraphAxisPair& pair, double value, int count);
// The same place as a fraction between samples: sample i lies at i / count of the x range. Limited to 0..count-1;
// 0 for a value that is not finite.
double samplePositionOf(const GraphAxisPair& pair, double value, int count);

}  // namespace tmn
