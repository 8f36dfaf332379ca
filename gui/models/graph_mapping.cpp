/*
 * Converts between a pair's values and plot-area pixels, and between x values and sample
 * positions. The x mapping is linear, or logarithmic when the pair has a positive taper k: pixel =
 * w·ln(1 + (e^k − 1)·c)/k, where c is the fraction of the x range, and xValueOf inverts it. The y
 * mapping is always linear, with low values at the bottom. Ranges with an end that is not finite
 * fall back to 0..1 before any mapping.
 */
#include "gui/models/graph_mapping.h"

#include <algorithm>
#include <cmath>

namespace tmn {
namespace {

// Strongest taper the logarithmic mapping takes: e^k stays far inside the double range.
constexpr double kMaxTaper = 80.0;

bool isFinite(float v) { return std::isfinite(v); }

bool logarithmic(const GraphAxisPair& pair) { return pair.xTaper > 0.0f; }

// Tapers above 80 are cut to 80, so expm1(k) in both x mappings stays finite.
double taper(const GraphAxisPair& pair) { return std::min(static_cast<double>(pair.xTaper), kMaxTaper); }

// Fraction of the x range at a value.
double xFraction(const GraphAxisPair& pair, double value) {
    const AxisRange range = drawnXRange(pair);
    return (value - range.low) / (range.high - range.low);
}

}  // namespace

// The margins are taken from both sides: a 300-pixel control with a 45-pixel margin gives 210.
// Large or negative margins can make either side 0 or less, which PlotArea::drawable rejects.
PlotArea plotArea(const GraphAxisPair& pair, int controlWidth, int controlHeight) {
    return {static_cast<float>(static_cast<double>(controlWidth) - 2.0 * pair.xMargin),
            static_cast<float>(static_cast<double>(controlHeight) - 2.0 * pair.yMargin)};
}

AxisRange drawnXRange(const GraphAxisPair& pair) {
    // A zero-width x range would make xFraction divide by zero, so it is drawn as 0..1.
    if (!isFinite(pair.xMinimum) || !isFinite(pair.xMaximum) || pair.xMinimum == pair.xMaximum) return {0.0, 1.0};
    return {pair.xMinimum, pair.xMaximum};
}

AxisRange drawnYRange(const GraphAxisPair& pair) {
    if (!isFinite(pair.yMinimum) || !isFinite(pair.yMaximum)) return {0.0, 1.0};
    return {pair.yMinimum, pair.yMaximum};
}

bool hasNonFiniteRange(const GraphAxisPair& pair) {
    return !isFinite(pair.xMinimum) || !isFinite(pair.xMaximum) || !isFinite(pair.yMinimum) || !isFinite(pair.yMaximum);
}

double xPixelOf(const GraphAxisPair& pair, double w, double value) {
    const double c = xFraction(pair, value);
    if (!logarithmic(pair)) return c * w;
    const double k = taper(pair);
    // With c = 0 this gives 0, and with c = 1 it gives w·log1p(e^k − 1)/k = w·k/k = w, so the ends
    // match the linear mapping and only the columns between them bend.
    return w * std::log1p(std::expm1(k) * c) / k;
}

double xValueOf(const GraphAxisPair& pair, double w, double pixel) {
    const AxisRange range = drawnXRange(pair);
    const double c = pixel / w;
    if (!logarithmic(pair)) return range.low + c * (range.high - range.low);
    const double k = taper(pair);
    // A pixel outside 0..w would give a fraction outside 0..1, so the result is held to the x
    // range.
    const double fraction = std::clamp(std::expm1(k * c) / std::expm1(k), 0.0, 1.0);
    return range.low + (range.high - range.low) * fraction;
}

double yPixelOf(const GraphAxisPair& pair, double h, double value) {
    const AxisRange range = drawnYRange(pair);
    // Equal ends would divide by zero here.
    if (range.high == range.low) return h * 0.5;
    // Rows count down from the top, so the value is subtracted from h. With range 0..10 and h =
    // 200, the value 5 maps to row 100 and the value 10 maps to row 0.
    return h - h * (value - range.low) / (range.high - range.low);
}

double yValueOf(const GraphAxisPair& pair, double h, double pixel) {
    const AxisRange range = drawnYRange(pair);
    // With a zero-height range the product is zero, so every row answers the low end.
    return range.low + (range.high - range.low) * (h - pixel) / h;
}

double samplePositionOf(const GraphAxisPair& pair, double value, int count) {
    if (!std::isfinite(value) || count <= 0) return 0.0;
    const double position = xFraction(pair, value) * count;
    // The negated test sends negative positions, and a NaN, to sample 0.
    if (!(position >= 0.0)) return 0.0;
    // With count 100, a value at the top of the x range gives 100, which is held to 99.
    return std::min(position, static_cast<double>(count - 1));
}

int sampleIndexOf(const GraphAxisPair& pair, double value, int count) {
    // The position is already 0 or more, so truncation takes the sample at or before it.
    return static_cast<int>(samplePositionOf(pair, value, count));
}

}  // namespace tmn
