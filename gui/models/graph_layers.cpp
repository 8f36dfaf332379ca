#include "gui/models/graph_layers.h"

#include <algorithm>
#include <cmath>

#include "gui/models/engineering_format.h"

namespace tmn {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kMarkerLine{40, 40, 40};
constexpr int kMarkerSquare = 8;        // side of a marker drawn without the circle image
constexpr float kMarkerBand = 16.0f;    // marker points are limited to this band around the control
constexpr float kGridWeight = 0.15f;    // share of the pen colour in a grid line
constexpr float kTickWeight = 0.5f;     // share of the pen colour in ticks and texts
constexpr float kBackingWeight = 0.8f;  // share of the backing colour under a legend text
constexpr int kTickLength = 3;          // y ticks outside the plot area
constexpr int kXTickLength = 5;         // x grid lines reach this far below the plot area

// Collects the points of a curve into runs, ending a run at a value that is not finite.
class RunBuilder {
public:
    RunBuilder(const GraphAxisPair& pair, const PlotArea& area, std::vector<CurveRun>& runs)
        : pair_(pair), area_(area), top_(-static_cast<double>(pair.yMargin) - 1.0), runs_(runs) {}

    void add(double x, float value) {
        const double y = std::isfinite(value) ? yPixelOf(pair_, area_.height, value) : NAN;
        if (!std::isfinite(y) || !std::isfinite(x)) {
            open_ = false;
            return;
        }
        if (!open_) runs_.emplace_back();
        open_ = true;
        runs_.back().points.push_back(static_cast<float>(x));
        runs_.back().points.push_back(static_cast<float>(std::clamp(y, top_, static_cast<double>(area_.height))));
    }

private:
    const GraphAxisPair& pair_;
    const PlotArea& area_;
    const double top_;  // one pixel over the control's top, in plot-area pixels
    std::vector<CurveRun>& runs_;
    bool open_ = false;  // the last point started or continued runs_.back()
};

// The largest sample from first up to (not including) end, at least the first; a value that is not finite at the
// start stays.
float columnMaximum(const std::vector<float>& samples, int first, int end) {
    float largest = samples[static_cast<size_t>(first)];
    for (int i = first + 1; i < end; ++i) largest = std::max(largest, samples[static_cast<size_t>(i)]);
    return largest;
}

void planSamples(const GraphCurve& curve, const GraphAxisPair& pair, const PlotArea& area, RunBuilder& runs) {
    const int count = static_cast<int>(curve.samples.size());
    const AxisRange range = drawnXRange(pair);
    for (int i = 0; i < count; ++i) {
        const double value = range.low + (range.high - range.low) * i / count;
        runs.add(xPixelOf(pair, area.width, value), curve.samples[static_cast<size_t>(i)]);
    }
}

void planColumns(const GraphCurve& curve, const GraphAxisPair& pair, const PlotArea& area, bool columnMaxima,
                 RunBuilder& runs) {
    const int count = static_cast<int>(curve.samples.size());
    const int columns = static_cast<int>(area.width);
    int previous = -1;
    for (int column = 0; column < columns; ++column) {
        const int index = sampleIndexOf(pair, xValueOf(pair, area.width, column), count);
        if (index == previous) continue;
        previous = index;
        float value = curve.samples[static_cast<size_t>(index)];
        if (columnMaxima)
            value =
                columnMaximum(curve.samples, index, sampleIndexOf(pair, xValueOf(pair, area.width, column + 1), count));
        runs.add(column, value);
    }
}

float limited(double v, float low, float high) {
    return static_cast<float>(std::clamp(v, static_cast<double>(low), static_cast<double>(high)));
}

void planMarkers(const GraphModel& model, int controlWidth, int controlHeight, std::vector<MarkerPoint>& points) {
    for (int kind = 0; kind < GraphModel::kPairs; ++kind) {
        const GraphAxisPair& pair = model.pairs[static_cast<size_t>(kind)];
        const PlotArea area = plotArea(pair, controlWidth, controlHeight);
        if (!area.drawable()) continue;
        for (int slot = 0; slot < GraphModel::kMarkers; ++slot) {
            const GraphMarker& marker = model.markers[static_cast<size_t>(slot)];
            if (marker.kind != kind || marker.text.empty()) continue;
            const double x = pair.xMargin + xPixelOf(pair, area.width, marker.x);
            const double y = pair.yMargin + yPixelOf(pair, area.height, marker.y);
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            points.push_back({slot, limited(x, -kMarkerBand, static_cast<float>(controlWidth) + kMarkerBand),
                              limited(y, -kMarkerBand, static_cast<float>(controlHeight) + kMarkerBand)});
        }
    }
}

void drawRun(qwxBitmap& buffer, const CurveRun& run, const CurvePlan& plan) {
    if (run.pointCount() >= 2) {
        qwxBitmap::drawPolyline(buffer, run.pointCount(), run.points.data(), kCurveWeight, plan.offsetX, plan.offsetY,
                                plan.colour);
        return;
    }
    const float x = run.points[0] + static_cast<float>(plan.offsetX);
    const float y = run.points[1] + static_cast<float>(plan.offsetY);
    qwxBitmap::drawLine(buffer, x, y, x + 1.0f, y, kCurveWeight, plan.colour);
}

void drawMarkerPoint(qwxBitmap& buffer, const MarkerPoint& point, const qwxBitmap& circle, int textWidth) {
    const float lineEndX = static_cast<float>(buffer.width() - kLegendRightInset - textWidth - kLegendTextGap);
    const float lineEndY = static_cast<float>(legendRowTop(point.slot) + kLegendFontHeight / 2 + 1);
    qwxBitmap::drawLine(buffer, point.x, point.y, lineEndX, lineEndY, kCurveWeight, kMarkerLine);
    const int x = static_cast<int>(std::lround(point.x));
    const int y = static_cast<int>(std::lround(point.y));
    if (circle.hasPixelData()) {
        qwxBitmap::blend(buffer, circle, x - circle.width() / 2, y - circle.height() / 2, circle.width(),
                         circle.height(), 0, 0, 1.0f);
        return;
    }
    const int left = x - kMarkerSquare / 2;
    const int top = y - kMarkerSquare / 2;
    const int right = left + kMarkerSquare;
    const int bottom = top + kMarkerSquare;
    qwxBitmap::fillRect(buffer, kMarkerLine, left, top, right, top + 1, -1, -1, -1, -1);
    qwxBitmap::fillRect(buffer, kMarkerLine, left, bottom - 1, right, bottom, -1, -1, -1, -1);
    qwxBitmap::fillRect(buffer, kMarkerLine, left, top, left + 1, bottom, -1, -1, -1, -1);
    qwxBitmap::fillRect(buffer, kMarkerLine, right - 1, top, right, bottom, -1, -1, -1, -1);
}

void drawLegendBacking(qwxBitmap& buffer, const LegendRow& row, int textWidth, Rgb backing) {
    const int right = buffer.width() - kLegendRightInset;
    qwxBitmap::tintRect(buffer, right - textWidth - 3, row.top, right + 3, row.top + 14, backing, kBackingWeight);
}

Rgb penColour(const GraphAxisPair& pair) { return pair.axisColourSet ? pair.axisColour : kBlack; }

void drawYGrid(qwxBitmap& layer, const GraphModel& model, int side, std::vector<GraphLabel>& labels) {
    const GraphAxisPair& pair = model.pairs[static_cast<size_t>(side)];
    const PlotArea area = plotArea(pair, layer.width(), layer.height());
    if (!area.drawable() || pair.yText.empty()) return;
    const Rgb grid = qwxBitmap::mixColours(penColour(pair), model.background, kGridWeight);
    const Rgb tick = qwxBitmap::mixColours(penColour(pair), model.background, kTickWeight);
    const Rgb text = pair.axisColourSet ? pair.axisColour : tick;
    const int left = pair.xMargin;
    const int right = pair.xMargin + static_cast<int>(area.width);
    const int intervals = static_cast<int>(std::floor(area.height * 0.05f)) + 1;
    const double step = static_cast<double>(area.height) / intervals;
    for (int line = 0; line <= intervals; ++line) {
        const double offset = line * step;
        const int row = pair.yMargin + static_cast<int>(std::lround(offset));
        qwxBitmap::fillRect(layer, grid, left, row, right, row + 1, -1, -1, -1, -1);
        const std::string value = engineeringFormat(yValueOf(pair, area.height, offset));
        if (side == 0) {
            qwxBitmap::fillRect(layer, tick, left - kTickLength, row, left, row + 1, -1, -1, -1, -1);
            labels.push_back({value, left - kTickLength - 3, row, GraphLabel::Align::Right, text});
        } else {
            qwxBitmap::fillRect(layer, tick, right, row, right + kTickLength, row + 1, -1, -1, -1, -1);
            labels.push_back({value, right + kTickLength + 3, row, GraphLabel::Align::Left, text});
        }
    }
    const int unitRow = pair.yMargin - 20;
    if (side == 0)
        labels.push_back({pair.yText, left - kTickLength - 3, unitRow, GraphLabel::Align::Right, text});
    else
        labels.push_back({pair.yText, right + kTickLength + 3, unitRow, GraphLabel::Align::Left, text});
}

void drawXGrid(qwxBitmap& layer, const GraphModel& model, std::vector<GraphLabel>& labels) {
    const GraphAxisPair& pair = model.pairs[0];
    const PlotArea area = plotArea(pair, layer.width(), layer.height());
    if (!area.drawable()) return;
    const Rgb grid = qwxBitmap::mixColours(penColour(pair), model.background, kGridWeight);
    const Rgb tick = qwxBitmap::mixColours(penColour(pair), model.background, kTickWeight);
    const Rgb text = pair.axisColourSet ? pair.axisColour : tick;
    const int top = pair.yMargin;
    const int bottom = pair.yMargin + static_cast<int>(area.height);
    const int intervals = static_cast<int>(std::floor(area.width * 0.025f)) + 1;
    const double step = static_cast<double>(area.width) / intervals;
    for (int line = 0; line <= intervals; ++line) {
        const double offset = line * step;
        const int column = pair.xMargin + static_cast<int>(std::lround(offset));
        qwxBitmap::fillRect(layer, grid, column, top, column + 1, bottom, -1, -1, -1, -1);
        qwxBitmap::fillRect(layer, tick, column, bottom, column + 1, bottom + kXTickLength, -1, -1, -1, -1);
        const double value = xValueOf(pair, area.width, offset);
        labels.push_back({engineeringFormat(value, "%.1f", EngineeringSteps::WithoutMicro), column, bottom + 13,
                          GraphLabel::Align::Centre, text});
    }
    if (!pair.xText.empty())
        labels.push_back(
            {pair.xText, pair.xMargin + static_cast<int>(area.width), bottom + 28, GraphLabel::Align::Right, text});
    qwxBitmap::drawShaded(pair.xMargin - 1, top - 1, static_cast<int>(area.width) + 2,
                          static_cast<int>(area.height) + 2, layer, true, model.background);
}

}  // namespace

int legendRowTop(int slot) { return 5 + 14 * slot; }

CurvePlan planCurve(const GraphModel& model, int index, int controlWidth, int controlHeight) {
    const GraphCurve& curve = model.curves[static_cast<size_t>(index)];
    const GraphAxisPair& pair = model.pairs[static_cast<size_t>(curve.axis)];
    CurvePlan plan{index, pair.axisColourSet ? pair.axisColour : curve.colour, pair.xMargin, pair.yMargin, {}};
    const PlotArea area = plotArea(pair, controlWidth, controlHeight);
    if (!curve.holdsData() || !area.drawable()) return plan;
    RunBuilder runs(pair, area, plan.runs);
    if (static_cast<float>(curve.samples.size()) < area.width)
        planSamples(curve, pair, area, runs);
    else
        planColumns(curve, pair, area, !model.markers[0].text.empty(), runs);
    return plan;
}

CurveLayerPlan planCurveLayer(const GraphModel& model, int controlWidth, int controlHeight) {
    CurveLayerPlan plan;
    plan.legendBacking = model.background;
    for (int axis = 0; axis < GraphModel::kPairs; ++axis)
        for (int index = GraphModel::kCurves - 1; index >= 0; --index) {
            const GraphCurve& curve = model.curves[static_cast<size_t>(index)];
            if (curve.holdsData() && curve.axis == axis)
                plan.curves.push_back(planCurve(model, index, controlWidth, controlHeight));
        }
    planMarkers(model, controlWidth, controlHeight, plan.markerPoints);
    if (!plotArea(model.pairs[0], controlWidth, controlHeight).drawable()) return plan;
    for (int slot = 0; slot < GraphModel::kMarkers; ++slot) {
        const std::string& text = model.markers[static_cast<size_t>(slot)].text;
        if (!text.empty()) plan.legendRows.push_back({slot, legendRowTop(slot), text});
    }
    return plan;
}

void drawCurveLayer(qwxBitmap& buffer, const CurveLayerPlan& plan, const qwxBitmap& circle,
                    const std::array<int, GraphModel::kMarkers>& textWidths) {
    for (const CurvePlan& curve : plan.curves)
        for (const CurveRun& run : curve.runs) drawRun(buffer, run, curve);
    for (const MarkerPoint& point : plan.markerPoints)
        drawMarkerPoint(buffer, point, circle, textWidths[static_cast<size_t>(point.slot)]);
    for (const LegendRow& row : plan.legendRows)
        drawLegendBacking(buffer, row, textWidths[static_cast<size_t>(row.slot)], plan.legendBacking);
}

std::vector<GraphLabel> drawStaticLayer(qwxBitmap& layer, const GraphModel& model, const qwxBitmap& highlight) {
    qwxBitmap::fill(layer, model.background, true);
    if (highlight.width() == layer.width() && highlight.height() == layer.height())
        qwxBitmap::blendAll(layer, highlight, 0, 0, 1.0f);
    std::vector<GraphLabel> labels;
    for (int side = 0; side < GraphModel::kPairs; ++side) drawYGrid(layer, model, side, labels);
    drawXGrid(layer, model, labels);
    return labels;
}

}  // namespace tmn
