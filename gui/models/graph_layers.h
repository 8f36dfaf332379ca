#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gui/models/graph_model.h"
#include "gui/pixels/bitmap.h"

namespace tmn {

// One run of a curve: (x, y) pairs in plot-area pixels, all finite and inside the plot area: x in 0..width - 1 and
// y in 0..height - 1, the y range mapped onto those rows. A sample that is not finite ends a run, and so does a
// segment that leaves the plot area, cut at its edge.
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

// A rectangle in control pixels, right and bottom excluded.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A marker's point on its pair, in control pixels; only points inside their pair's plot area are planned.
struct MarkerPoint {
    int slot = 0;
    float x = 0.0f;
    float y = 0.0f;
    PixelRect plot;  // the pair's plot area: the marker's picture is cut to it
};

// A marker's legend row: its text right-aligned 5 pixels from the control's right edge, on row 5 + 14 x slot. A row
// whose marker's point is drawn shows the marker's picture before its text, in place of a line across the plot.
struct LegendRow {
    int slot = 0;
    int top = 0;  // top of the row's text
    std::string text;
    bool marksPoint = false;  // the marker's point lies inside its plot area and is drawn there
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
inline constexpr int kLegendTextGap = 10;     // a legend row's marker picture is centred this far left of its text
inline constexpr int kLegendFontHeight = 11;  // pixel height of the legend font
inline constexpr int kLabelFontHeight = 12;   // pixel height of the axis labels
inline constexpr float kCurveWeight = 0.5f;   // weight of the curves

int legendRowTop(int slot);
// The backing of a legend row whose text is textWidth pixels wide: the text and, when it marks a point, the
// marker's picture before it, with 3 pixels to spare on each side.
PixelRect legendRowBox(int controlWidth, const LegendRow& row, int textWidth);

// The plan of one curve on its pair; no runs when the pair's plot area has no size.
CurvePlan planCurve(const GraphModel& model, int index, int controlWidth, int controlHeight);
CurveLayerPlan planCurveLayer(const GraphModel& model, int controlWidth, int controlHeight);

// Draws the curves, the marker points (the circle image centred on each, or an 8 x 8 square without one, cut to the
// plot area), the backing of each legend row, whose text is textWidths[slot] pixels wide, and the marker's picture
// in each row that marks a point. The texts are the caller's.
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

// The size of the axis labels' texts in the font they are drawn with: the width of a text and the height of a row.
struct LabelMetrics {
    std::function<int(const std::string&)> width;
    int height = 0;
};

inline constexpr int kLabelGap = 12;                // pixels kept free between neighbouring axis labels
inline constexpr int kEstimatedCharacterWidth = 8;  // the estimate's width of any character, wider than any digit

// Metrics for a layer drawn without a font at hand: every character kEstimatedCharacterWidth wide.
LabelMetrics estimatedLabelMetrics();

// Draws the static layer's pixels (background colour, the highlight image when it has the layer's size, grid lines,
// ticks and the shaded frame of pair 0's plot area) and answers the texts the caller draws over them. A pair whose
// plot area has no size draws no grid. Grid lines are as many as fit up to one every 20 pixels down and 40 across,
// each label kLabelGap pixels clear of its neighbours by `metrics`; the x labels' row clears the lowest y label and
// the x unit's row clears the x labels.
std::vector<GraphLabel> drawStaticLayer(qwxBitmap& layer, const GraphModel& model, const qwxBitmap& highlight,
                                        const LabelMetrics& metrics = estimatedLabelMetrics());

}  // namespace tmn
