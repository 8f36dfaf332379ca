#pragma once

#include <array>
#include <string>
#include <vector>

#include "gui/models/graph_model.h"
#include "gui/pixels/bitmap.h"

namespace tmn {

// One run of a curve: (x, y) pairs in plot-area pixels, all finite, y within the plot's bottom and one pixel over
// the control's top. A sample that is not finite ends a run.
struct CurveRun {
    std::vector<float> points;
    int pointCount() const { return static_cast<int>(points.size() / 2); }
};

// What drawPolyline gets for one curve.
struct CurvePlan {
    int curve = 0;        // slot index
    Rgb colour{0, 0, 0};  // axis colour when set, else the curve's
    int offsetX = 0;      // the pair's margins
    int offsetY = 0;
    std::vector<CurveRun> runs;  // in drawing order
};

// A marker's point on its pair, in control pixels, limited to a band just around the control.
struct MarkerPoint {
    int slot = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// A marker's legend row: its text right-aligned 5 pixels from the control's right edge, on row 5 + 14 x slot.
struct LegendRow {
    int slot = 0;
    int top = 0;  // top of the row's text
    std::string text;
};

// The curve layer of a control of the given size: curves by pair, then slot 7 down to 0; marker points of pairs 0
// and 1 in slot order; legend rows of every marker with a text, unless pair 0's plot area has no size.
struct CurveLayerPlan {
    std::vector<CurvePlan> curves;
    std::vector<MarkerPoint> markerPoints;
    std::vector<LegendRow> legendRows;
    Rgb legendBacking{215, 215, 210};  // laid under each legend text so that it reads over labels and curves
};

inline constexpr int kLegendRightInset = 5;   // legend texts end this far from the control's right edge
inline constexpr int kLegendTextGap = 10;     // the marker line ends this far left of its text
inline constexpr int kLegendFontHeight = 11;  // pixel height of the legend font
inline constexpr int kLabelFontHeight = 12;   // pixel height of the axis labels
inline constexpr float kCurveWeight = 0.5f;   // weight of curves and marker lines

int legendRowTop(int slot);

// The plan of one curve on its pair; no runs when the pair's plot area has no size.
CurvePlan planCurve(const GraphModel& model, int index, int controlWidth, int controlHeight);
CurveLayerPlan planCurveLayer(const GraphModel& model, int controlWidth, int controlHeight);

// Draws the curves, the marker points (the circle image centred on each, or an 8 x 8 square without one), the
// lines from each point to its legend row and the backing of each legend row, whose text is textWidths[slot] pixels
// wide. The texts are the caller's.
void drawCurveLayer(qwxBitmap& buffer, const CurveLayerPlan& plan, const qwxBitmap& circle,
                    const std::array<int, GraphModel::kMarkers>& textWidths);

// A text of the static layer, vertically centred on y.
struct GraphLabel {
    enum class Align { Left, Centre, Right };
    std::string text;
    int x = 0;  // left end, centre or right end, as aligned
    int y = 0;
    Align align = Align::Left;
    Rgb colour{0, 0, 0};
};

// Draws the static layer's pixels (background colour, the highlight image when it has the layer's size, grid lines,
// ticks and the shaded frame of pair 0's plot area) and answers the texts the caller draws over them. A pair whose
// plot area has no size draws no grid.
std::vector<GraphLabel> drawStaticLayer(qwxBitmap& layer, const GraphModel& model, const qwxBitmap& highlight);

}  // namespace tmn
