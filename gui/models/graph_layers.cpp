#include "gui/models/graph_layers.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "gui/models/engineering_format.h"

namespace tmn {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kMarkerLine{40, 40, 40};  // the square of a marker drawn without the circle image
constexpr int kMarkerSquare = 8;        // side of a marker drawn without the circle image
constexpr float kGridWeight = 0.15f;    // share of the pen colour in a grid line
constexpr float kTickWeight = 0.5f;     // share of the pen colour in ticks and texts
constexpr float kBackingWeight = 0.8f;  // share of the backing colour under a legend text
constexpr int kTickLength = 3;          // y ticks outside the plot area
constexpr int kXTickLength = 5;         // x grid lines reach this far below the plot area

// A point in plot-area pixels.
struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
};

// The curves' box in plot-area pixels: every point a curve draws lies in [0, right] x [0, bottom], so that its
// anti-aliased pixels stay inside the frame.
struct CurveBox {
    double right = 0.0;
    double bottom = 0.0;
    bool holds(PlotPoint p) const { return p.x >= 0.0 && p.x <= right && p.y >= 0.0 && p.y <= bottom; }
};

CurveBox curveBoxOf(const PlotArea& area) {
    return {std::max(static_cast<double>(area.width) - 1.0, 0.0),
            std::max(static_cast<double>(area.height) - 1.0, 0.0)};
}

// Narrows [enter, leave] (fractions along a segment) to where p + t q >= 0 holds; false when nothing is left.
bool narrow(double p, double q, double& enter, double& leave) {
    if (p == 0.0) return q >= 0.0;
    const double t = -q / p;
    if (p > 0.0)
        enter = std::max(enter, t);
    else
        leave = std::min(leave, t);
    return enter <= leave;
}

// Cuts the segment a-b to the box (Liang-Barsky); false when no part of it lies inside.
bool clipSegment(PlotPoint& a, PlotPoint& b, const CurveBox& box) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double enter = 0.0;
    double leave = 1.0;
    if (!narrow(dx, a.x, enter, leave) || !narrow(-dx, box.right - a.x, enter, leave) ||
        !narrow(dy, a.y, enter, leave) || !narrow(-dy, box.bottom - a.y, enter, leave))
        return false;
    const PlotPoint start = a;
    if (leave < 1.0) b = {start.x + leave * dx, start.y + leave * dy};
    if (enter > 0.0) a = {start.x + enter * dx, start.y + enter * dy};
    return true;
}

// Collects the points of a curve into runs cut to the curve box: a sample that is not finite ends a run, and so does
// a segment that leaves the box; the part of a segment that comes back into it starts a new run.
class RunBuilder {
public:
    RunBuilder(const GraphAxisPair& pair, const PlotArea& area, std::vector<CurveRun>& runs)
        : pair_(pair), box_(curveBoxOf(area)), runs_(runs) {}

    void add(double x, float value) {
        const double y = std::isfinite(value) ? yPixelOf(pair_, box_.bottom, value) : NAN;
        if (!std::isfinite(y) || !std::isfinite(x)) {
            open_ = false;
            hasPrevious_ = false;
            return;
        }
        const PlotPoint point{x, y};
        PlotPoint start = previous_;
        PlotPoint end = point;
        const bool joined = hasPrevious_;
        previous_ = point;
        hasPrevious_ = true;
        if (!joined) {
            if (box_.holds(point)) startRun(point);
            return;
        }
        if (!clipSegment(start, end, box_)) {
            open_ = false;
            return;
        }
        if (!open_) startRun(start);  // an open run ends at previous_, inside the box, where no cut moves it
        append(end);
        open_ = end.x == point.x && end.y == point.y;
    }

private:
    void startRun(PlotPoint p) {
        runs_.emplace_back();
        append(p);
        open_ = true;
    }

    void append(PlotPoint p) {
        runs_.back().points.push_back(static_cast<float>(p.x));
        runs_.back().points.push_back(static_cast<float>(p.y));
    }

    const GraphAxisPair& pair_;
    const CurveBox box_;
    std::vector<CurveRun>& runs_;
    PlotPoint previous_;        // the last finite point, before any cut
    bool hasPrevious_ = false;  // previous_ joins the next point
    bool open_ = false;         // runs_.back() ends at previous_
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

// The curve's value at a fractional sample position, straight between its neighbours; a neighbour that is not
// finite gives the sample at or below the position as it is.
float interpolatedSample(const std::vector<float>& samples, double position) {
    const auto below = static_cast<size_t>(position);
    const float low = samples[below];
    const double fraction = position - static_cast<double>(below);
    if (fraction <= 0.0 || below + 1 >= samples.size()) return low;
    const float high = samples[below + 1];
    if (!std::isfinite(low) || !std::isfinite(high)) return low;
    return static_cast<float>(low + fraction * (static_cast<double>(high) - low));
}

// One point per column: the curve at the column's own x value, between samples where several columns share one, or
// with column maxima the largest sample the column spans where it spans more than one.
void planColumns(const GraphCurve& curve, const GraphAxisPair& pair, const PlotArea& area, bool columnMaxima,
                 RunBuilder& runs) {
    const int count = static_cast<int>(curve.samples.size());
    const int columns = static_cast<int>(area.width);
    for (int column = 0; column < columns; ++column) {
        const double x = xValueOf(pair, area.width, column);
        float value = interpolatedSample(curve.samples, samplePositionOf(pair, x, count));
        if (columnMaxima) {
            const int index = sampleIndexOf(pair, x, count);
            const int end = sampleIndexOf(pair, xValueOf(pair, area.width, column + 1), count);
            if (end > index + 1) value = columnMaximum(curve.samples, index, end);
        }
        runs.add(column, value);
    }
}

void planMarkers(const GraphModel& model, int controlWidth, int controlHeight, std::vector<MarkerPoint>& points) {
    for (int kind = 0; kind < GraphModel::kPairs; ++kind) {
        const GraphAxisPair& pair = model.pairs[static_cast<size_t>(kind)];
        const PlotArea area = plotArea(pair, controlWidth, controlHeight);
        if (!area.drawable()) continue;
        const CurveBox box = curveBoxOf(area);
        for (int slot = 0; slot < GraphModel::kMarkers; ++slot) {
            const GraphMarker& marker = model.markers[static_cast<size_t>(slot)];
            if (marker.kind != kind || marker.text.empty()) continue;
            const PlotPoint point{xPixelOf(pair, area.width, marker.x), yPixelOf(pair, box.bottom, marker.y)};
            if (!box.holds(point)) continue;
            const PixelRect frame{pair.xMargin, pair.yMargin, pair.xMargin + static_cast<int>(box.right) + 1,
                                  pair.yMargin + static_cast<int>(box.bottom) + 1};
            points.push_back(
                {slot, static_cast<float>(pair.xMargin + point.x), static_cast<float>(pair.yMargin + point.y), frame});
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

// The marker's picture centred on (x, y) and cut to `clip`: the circle image, or an 8 x 8 square without one.
void drawMarkerPicture(qwxBitmap& buffer, int x, int y, const PixelRect& clip, const qwxBitmap& circle) {
    if (circle.hasPixelData()) {
        const int imageLeft = x - circle.width() / 2;
        const int imageTop = y - circle.height() / 2;
        const int left = std::max(imageLeft, clip.left);
        const int top = std::max(imageTop, clip.top);
        const int right = std::min(imageLeft + circle.width(), clip.right);
        const int bottom = std::min(imageTop + circle.height(), clip.bottom);
        if (right > left && bottom > top)
            qwxBitmap::blend(buffer, circle, left, top, right - left, bottom - top, left - imageLeft, top - imageTop,
                             1.0f);
        return;
    }
    const int left = x - kMarkerSquare / 2;
    const int top = y - kMarkerSquare / 2;
    const int right = left + kMarkerSquare;
    const int bottom = top + kMarkerSquare;
    const auto edge = [&](int x0, int y0, int x1, int y1) {
        qwxBitmap::fillRect(buffer, kMarkerLine, x0, y0, x1, y1, clip.left, clip.top, clip.right, clip.bottom);
    };
    edge(left, top, right, top + 1);
    edge(left, bottom - 1, right, bottom);
    edge(left, top, left + 1, bottom);
    edge(right - 1, top, right, bottom);
}

void drawLegendRow(qwxBitmap& buffer, const LegendRow& row, int textWidth, Rgb backing, const qwxBitmap& circle) {
    const PixelRect box = legendRowBox(buffer.width(), row, textWidth);
    qwxBitmap::tintRect(buffer, box.left, box.top, box.right, box.bottom, backing, kBackingWeight);
    if (!row.marksPoint) return;
    const PixelRect whole{0, 0, buffer.width(), buffer.height()};
    drawMarkerPicture(buffer, box.left + 3 + kLegendTextGap / 2, row.top + kLegendFontHeight / 2 + 1, whole, circle);
}

Rgb penColour(const GraphAxisPair& pair) { return pair.axisColourSet ? pair.axisColour : kBlack; }

// The number of grid intervals over `span` pixels: the most up to `most` whose labels keep kLabelGap pixels apart
// along the axis, measured by `extent` (a label's size along the axis); at least 1.
int intervalsThatFit(int most, double span, const std::function<int(int, double)>& extent) {
    for (int intervals = most; intervals > 1; --intervals) {
        const double step = span / intervals;
        bool fits = true;
        for (int line = 0; fits && line < intervals; ++line)
            fits = step >= (extent(line, step) + extent(line + 1, step)) / 2.0 + kLabelGap;
        if (fits) return intervals;
    }
    return 1;
}

void drawYGrid(qwxBitmap& layer, const GraphModel& model, int side, const LabelMetrics& metrics,
               std::vector<GraphLabel>& labels) {
    const GraphAxisPair& pair = model.pairs[static_cast<size_t>(side)];
    const PlotArea area = plotArea(pair, layer.width(), layer.height());
    if (!area.drawable() || pair.yText.empty()) return;
    const Rgb grid = qwxBitmap::mixColours(penColour(pair), model.background, kGridWeight);
    const Rgb tick = qwxBitmap::mixColours(penColour(pair), model.background, kTickWeight);
    const Rgb text = pair.axisColourSet ? pair.axisColour : tick;
    const int left = pair.xMargin;
    const int right = pair.xMargin + static_cast<int>(area.width);
    const int intervals = intervalsThatFit(static_cast<int>(std::floor(area.height * 0.05f)) + 1, area.height,
                                           [&](int, double) { return metrics.height; });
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

std::string xLabelText(const GraphAxisPair& pair, float width, double offset) {
    return engineeringFormat(xValueOf(pair, width, offset), "%.1f", EngineeringSteps::WithoutMicro);
}

void drawXGrid(qwxBitmap& layer, const GraphModel& model, const LabelMetrics& metrics,
               std::vector<GraphLabel>& labels) {
    const GraphAxisPair& pair = model.pairs[0];
    const PlotArea area = plotArea(pair, layer.width(), layer.height());
    if (!area.drawable()) return;
    const Rgb grid = qwxBitmap::mixColours(penColour(pair), model.background, kGridWeight);
    const Rgb tick = qwxBitmap::mixColours(penColour(pair), model.background, kTickWeight);
    const Rgb text = pair.axisColourSet ? pair.axisColour : tick;
    const int top = pair.yMargin;
    const int bottom = pair.yMargin + static_cast<int>(area.height);
    const int intervals = intervalsThatFit(
        static_cast<int>(std::floor(area.width * 0.025f)) + 1, area.width,
        [&](int line, double step) { return metrics.width(xLabelText(pair, area.width, line * step)); });
    const double step = static_cast<double>(area.width) / intervals;
    // The labels' row clears the lowest y label, centred on the bottom edge; the unit's row clears the labels.
    const int labelRow = bottom + std::max(13, metrics.height + 1);
    for (int line = 0; line <= intervals; ++line) {
        const double offset = line * step;
        const int column = pair.xMargin + static_cast<int>(std::lround(offset));
        qwxBitmap::fillRect(layer, grid, column, top, column + 1, bottom, -1, -1, -1, -1);
        qwxBitmap::fillRect(layer, tick, column, bottom, column + 1, bottom + kXTickLength, -1, -1, -1, -1);
        labels.push_back({xLabelText(pair, area.width, offset), column, labelRow, GraphLabel::Align::Centre, text});
    }
    if (!pair.xText.empty())
        labels.push_back({pair.xText, pair.xMargin + static_cast<int>(area.width), labelRow + metrics.height + 1,
                          GraphLabel::Align::Right, text});
    qwxBitmap::drawShaded(pair.xMargin - 1, top - 1, static_cast<int>(area.width) + 2,
                          static_cast<int>(area.height) + 2, layer, true, model.background);
}

}  // namespace

int legendRowTop(int slot) { return 5 + 14 * slot; }

PixelRect legendRowBox(int controlWidth, const LegendRow& row, int textWidth) {
    const int right = controlWidth - kLegendRightInset;
    const int textLeft = right - textWidth;
    const int left = row.marksPoint ? textLeft - 2 * kLegendTextGap : textLeft;
    return {left - 3, row.top, right + 3, row.top + 14};
}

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
        if (text.empty()) continue;
        const bool marksPoint = std::any_of(plan.markerPoints.begin(), plan.markerPoints.end(),
                                            [slot](const MarkerPoint& point) { return point.slot == slot; });
        plan.legendRows.push_back({slot, legendRowTop(slot), text, marksPoint});
    }
    return plan;
}

void drawCurveLayer(qwxBitmap& buffer, const CurveLayerPlan& plan, const qwxBitmap& circle,
                    const std::array<int, GraphModel::kMarkers>& textWidths) {
    for (const CurvePlan& curve : plan.curves)
        for (const CurveRun& run : curve.runs) drawRun(buffer, run, curve);
    for (const MarkerPoint& point : plan.markerPoints)
        drawMarkerPicture(buffer, static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)),
                          point.plot, circle);
    for (const LegendRow& row : plan.legendRows)
        drawLegendRow(buffer, row, textWidths[static_cast<size_t>(row.slot)], plan.legendBacking, circle);
}

LabelMetrics estimatedLabelMetrics() {
    return {[](const std::string& text) { return kEstimatedCharacterWidth * static_cast<int>(text.size()); },
            kLabelFontHeight + 2};
}

std::vector<GraphLabel> drawStaticLayer(qwxBitmap& layer, const GraphModel& model, const qwxBitmap& highlight,
                                        const LabelMetrics& metrics) {
    qwxBitmap::fill(layer, model.background, true);
    if (highlight.width() == layer.width() && highlight.height() == layer.height())
        qwxBitmap::blendAll(layer, highlight, 0, 0, 1.0f);
    std::vector<GraphLabel> labels;
    for (int side = 0; side < GraphModel::kPairs; ++side) drawYGrid(layer, model, side, metrics, labels);
    drawXGrid(layer, model, metrics, labels);
    return labels;
}

}  // namespace tmn
