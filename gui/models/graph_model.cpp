/*
 * Holds a graph's curves, axis pairs and markers, and builds the hover text over pair 0. setCurve
 * copies a curve's samples into its slot. When the target pair auto-ranges, setCurve also
 * recomputes that pair's y range and raises rangesChanged. graphTipText maps a control pixel into
 * pair 0's plot area and pairs the cursor's values with curve 0's sample at that x.
 */
#include "gui/models/graph_model.h"

#include "engine/log/trace_log.h"
#include "gui/models/engineering_format.h"

namespace tmn {

bool GraphModel::setCurve(int count, const float* samples, int index, Rgb colour, int axis) {
    // An out-of-range slot or axis is logged and refused, and the model is left unchanged.
    if (index < 0 || index >= kCurves || axis < 0 || axis >= kPairs) {
        pbLog(LogLevel::Warning, "Graph: curve %d on axis %d ignored; curves are 0..%d on axes 0..%d", index, axis,
              kCurves - 1, kPairs - 1);
        return false;
    }
    GraphCurve& curve = curves[static_cast<size_t>(index)];
    // Without samples, the slot's data is released but its colour and axis are kept; a positive
    // count is still recorded.
    if (samples && count > 0) {
        curve.samples.assign(samples, samples + count);
        curve.colour = colour;
        curve.axis = axis;
        curve.count = count;
    } else {
        curve.samples.clear();
        curve.samples.shrink_to_fit();
        curve.count = count > 0 ? count : 0;
    }
    // The pair recomputed is the axis argument, even when the curve was only cleared.
    GraphAxisPair& pair = pairs[static_cast<size_t>(axis)];
    if (pair.autoRange) {
        autoRange(pair);
        rangesChanged = true;
    }
    return true;
}

void GraphModel::autoRange(GraphAxisPair& pair) const {
    // The 1..−1 seed becomes the range when curve 0 holds no data and no curve has samples that
    // reach past it.
    float low = 1.0f;
    float high = -1.0f;
    // The samples of every curve count here, whatever axis the curve is on.
    if (curves[0].holdsData()) low = high = curves[0].samples[0];
    for (const GraphCurve& curve : curves)
        for (float v : curve.samples) {
            if (v < low) low = v;
            if (v > high) high = v;
        }
    pair.yMinimum = low;
    pair.yMaximum = high;
}

void GraphModel::addMarker(float x, float y, const std::string& text, int kind) {
    // A new marker takes the first slot with an empty text, so a marker added with an empty text
    // leaves its slot free. When every slot is taken, the new marker is dropped.
    for (GraphMarker& marker : markers)
        if (marker.text.empty()) {
            marker = {x, y, text, kind};
            return;
        }
}

void GraphModel::setCurveColour(Rgb colour, int axis) {
    if (axis < 0 || axis >= kPairs) {
        pbLog(LogLevel::Warning, "Graph: axis colour of axis %d ignored; axes are 0..%d", axis, kPairs - 1);
        return;
    }
    pairs[static_cast<size_t>(axis)].axisColour = colour;
    pairs[static_cast<size_t>(axis)].axisColourSet = true;
}

void GraphModel::warnNonFiniteRanges() {
    // The warning is given at most once for the model's lifetime.
    if (warnedRange_) return;
    for (const GraphAxisPair& pair : pairs)
        if (hasNonFiniteRange(pair)) {
            warnedRange_ = true;
            pbLog(LogLevel::Warning, "Graph: a range end is not finite; the range is drawn as 0..1");
            return;
        }
}

std::optional<std::string> graphTipText(const GraphModel& model, int controlWidth, int controlHeight, int x, int y) {
    const GraphAxisPair& pair = model.pairs[0];
    const GraphCurve& curve = model.curves[0];
    const PlotArea area = plotArea(pair, controlWidth, controlHeight);
    if (!area.drawable() || !curve.holdsData()) return std::nullopt;
    const double px = static_cast<double>(x) - pair.xMargin;
    const double py = static_cast<double>(y) - pair.yMargin;
    // Points outside the plot area get no tip.
    if (px < 0.0 || py < 0.0 || px > area.width || py > area.height) return std::nullopt;
    const double xv = xValueOf(pair, area.width, px);
    const double yv = yValueOf(pair, area.height, py);
    // The index comes from samples.size(), which can differ from the recorded count.
    const int index = sampleIndexOf(pair, xv, static_cast<int>(curve.samples.size()));
    const double yc = curve.samples[static_cast<size_t>(index)];
    const std::string xs = engineeringFormat(xv) + pair.xText;
    // The first line reads values off the mouse row; the second uses curve 0's stored sample at
    // that x.
    return "Cursor position: " + xs + " = " + engineeringFormat(yv) + pair.yText + "\n\nGraph values: " + xs + " = " +
           engineeringFormat(yc, "%.2f") + pair.yText;
}

}  // namespace tmn
