/*
 * Tests the graph model's planning and drawing. Each test fills a GraphModel through setCurve,
 * addMarker and its axis pair fields. It then checks what the planning calls derive from it:
 * planCurve and planCurveLayer give runs of interleaved plot-area points, marker points and legend
 * rows, and drawCurveLayer draws such a plan into a qwxBitmap. It also checks drawStaticLayer's
 * grid and returned labels and graphTipText's pointer text. The cases cover column reduction,
 * tapered x placement, non-finite and out-of-range samples, clipping to the plot area, slot
 * limits, draw order, auto ranges and label spacing.
 */
#include "gui/models/graph_layers.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "tests/support/non_finite.h"

namespace tmn {
namespace {

using test::kInf;
using test::kNaN;

// A 500 x 400 graph: plot areas of 410 x 310 behind margins of 45.
constexpr int kPlanWidth = 500;
constexpr int kPlanHeight = 400;
// 400 - 2 x 45; the matching plot width, 500 - 2 x 45 = 410, is written as a literal in the tests
// below.
constexpr float kPlanPlotHeight = 310.0f;
constexpr float kPlanCurveBottom = kPlanPlotHeight - 1.0f;  // curves map the y range onto rows 0..309

// Sample i is i % period as a float, so period 7 repeats 0..6 and sample 10 is 3.
std::vector<float> sawtooth(int count, int period) {
    std::vector<float> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) samples[static_cast<size_t>(i)] = static_cast<float>(i % period);
    return samples;
}

// Every point of a plan: finite and inside the plot area's last column and row.
void expectCleanPlan(const CurvePlan& plan, float plotWidth) {
    for (const CurveRun& run : plan.runs) {
        EXPECT_FALSE(run.points.empty());
        // Points are interleaved x, y floats, so the loop steps by two.
        for (size_t i = 0; i < run.points.size(); i += 2) {
            // ASSERT leaves this helper on the first non-finite pair, so the range checks below
            // never compare a NaN.
            ASSERT_TRUE(std::isfinite(run.points[i]) && std::isfinite(run.points[i + 1]));
            EXPECT_GE(run.points[i], 0.0f);
            EXPECT_LE(run.points[i], plotWidth - 1.0f);
            EXPECT_GE(run.points[i + 1], 0.0f);
            // Rows are bounded by the curves' last row, 309, not by the plot height.
            EXPECT_LE(run.points[i + 1], kPlanCurveBottom);
        }
    }
}

// Without a marker text each column shows the curve at its own x value, straight between the samples around it.
TEST(GraphPlan, LongCurveGivesOnePointPerColumnAndColumnMaximaWithAMarkerText) {
    // 4096 samples over 410 columns is about ten samples per column, so the plan has to reduce
    // them.
    const std::vector<float> samples = sawtooth(4096, 7);
    for (bool markerText : {false, true}) {
        SCOPED_TRACE(markerText ? "column maxima" : "column samples");
        GraphModel model;
        // The expected row below, 309 - 309 v / 10, maps v = 0 to the bottom row and v = 10 to row
        // 0.
        model.pairs[0].yMaximum = 10.0f;
        // Curve slot 0 on axis pair 0, in black.
        model.setCurve(4096, samples.data(), 0, {0, 0, 0}, 0);
        // Per the test's name, a marker with text is what switches the plan from interpolated
        // samples to column maxima.
        if (markerText) model.addMarker(0.5f, 0.5f, "Peak", -1);
        const CurvePlan plan = planCurve(model, 0, kPlanWidth, kPlanHeight);
        ASSERT_EQ(plan.runs.size(), 1u);
        const CurveRun& run = plan.runs[0];
        ASSERT_EQ(run.pointCount(), 410);
        for (int column = 0; column < 410; ++column) {
            // Column 1 gives first = 4096 / 410 = 9 and end = 8192 / 410 = 19 in integer division,
            // so it covers samples 9..18.
            const int first = column * 4096 / 410;
            const int end = (column + 1) * 4096 / 410;
            const double position = column * 4096.0 / 410.0;
            // For column 1 the position is 9.990, so the fraction is 0.990 and the interpolated
            // value is 2 + 0.990 x (3 - 2) = 2.990.
            const double fraction = position - first;
            double expected =
                samples[static_cast<size_t>(first)] +
                fraction * (samples[static_cast<size_t>(first) + 1] - samples[static_cast<size_t>(first)]);
            if (markerText) {
                expected = samples[static_cast<size_t>(first)];
                // For column 1 this takes the maximum of 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, which is 6.
                for (int i = first; i < end; ++i)
                    expected = std::max<double>(expected, samples[static_cast<size_t>(i)]);
            }
            // x is the bare column index, relative to the plot area.
            EXPECT_EQ(run.points[2 * column], static_cast<float>(column));
            // For column 1 without a marker text, 309 - 309 x 2.990 / 10 is about 216.6.
            EXPECT_NEAR(run.points[2 * column + 1], kPlanCurveBottom - kPlanCurveBottom * expected / 10.0, 1e-3)
                << column;
        }
    }
}

TEST(GraphPlan, ShortCurveGivesOnePointPerSampleThroughTheTaper) {
    GraphModel model;
    // With this taper and margin, the plan's x positions follow a logarithmic curve and its top
    // offset is 20 instead of 45.
    model.pairs[1].xTaper = 8.0f;
    model.pairs[1].yMargin = 20;
    const std::vector<float> samples = {0.0f, 0.5f, 1.0f, 0.25f};
    // Slot 3 on axis pair 1.
    model.setCurve(4, samples.data(), 3, {10, 20, 30}, 1);
    const CurvePlan plan = planCurve(model, 3, kPlanWidth, kPlanHeight);
    EXPECT_EQ(plan.offsetX, 45);
    EXPECT_EQ(plan.offsetY, 20);
    EXPECT_EQ(plan.colour, (Rgb{10, 20, 30}));
    ASSERT_EQ(plan.runs.size(), 1u);
    ASSERT_EQ(plan.runs[0].pointCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(plan.runs[0].points[2 * i], 410.0 * std::log1p(std::expm1(8.0) * i / 4.0) / 8.0, 1e-3);
    // The second argument picks an axis pair: a colour set on pair 1 replaces the plan colour of
    // curve 3, which sits on that pair.
    model.setCurveColour({1, 2, 3}, 1);
    EXPECT_EQ(planCurve(model, 3, kPlanWidth, kPlanHeight).colour, (Rgb{1, 2, 3}));
}

TEST(GraphPlan, HostileSamplesGiveCleanRunsBrokenAtNonFiniteValues) {
    struct HostileCurveCase {
        const char* what;
        std::vector<float> samples;
        // The three entries follow the order of yMaxima below.
        std::array<size_t, 3> runs;  // with the y maximum 1, the silence value and NaN (drawn as 0..1)
    };
    // The lowest finite float.
    const float silence = -3.4028235e38f;
    const HostileCurveCase cases[] = {
        {"silence", std::vector<float>(100, silence), {0, 1, 0}},  // far below the plot, or on its zero-height range
        {"NaN run", {0.1f, 0.2f, kNaN, kNaN, 0.3f, 0.4f, 0.5f}, {2, 2, 2}},
        {"infinities", {kInf, 0.2f, 0.3f, -kInf, 0.5f, 0.6f}, {2, 2, 2}},
        {"huge", {1e30f, -1e30f, 1e30f, 3.4e38f}, {2, 1, 2}},  // two crossings of the plot, cut at its edges
        {"long with NaN",
         [] {
             std::vector<float> v(5000, 0.5f);
             v[2500] = kNaN;
             return v;
         }(),
         {2, 2, 2}},
        {"all NaN", std::vector<float>(50, kNaN), {0, 0, 0}},
    };
    // An ordinary maximum, the lowest float and NaN.
    const std::array<float, 3> yMaxima = {1.0f, silence, kNaN};
    for (const HostileCurveCase& c : cases)
        for (size_t k = 0; k < yMaxima.size(); ++k) {
            const float yMaximum = yMaxima[k];
            SCOPED_TRACE(testing::Message() << c.what << " with y maximum " << yMaximum);
            GraphModel model;
            model.pairs[0].yMaximum = yMaximum;
            // A marker at a NaN x and a huge y never gets a point, as checked below.
            model.addMarker(kNaN, 1e30f, "Hostile", 0);
            model.setCurve(static_cast<int>(c.samples.size()), c.samples.data(), 0, {0, 0, 0}, 0);
            const CurveLayerPlan plan = planCurveLayer(model, kPlanWidth, kPlanHeight);
            ASSERT_EQ(plan.curves.size(), 1u);
            // For example, "infinities" leaves 0.2, 0.3 and 0.5, 0.6 as two runs between the
            // infinite samples.
            EXPECT_EQ(plan.curves[0].runs.size(), c.runs[k]);
            expectCleanPlan(plan.curves[0], 410.0f);
            EXPECT_TRUE(plan.markerPoints.empty());
            qwxBitmap buffer(kPlanWidth, kPlanHeight);
            // Nothing is checked here beyond drawing the hostile plan to completion.
            drawCurveLayer(buffer, plan, qwxBitmap(), {});
        }
}

TEST(GraphPlan, ConstantCurveOnAZeroHeightRangeLandsOnTheMiddleRow) {
    GraphModel model;
    // Minimum and maximum are equal, so the range has zero height.
    model.pairs[0].yMinimum = model.pairs[0].yMaximum = -3.4028235e38f;
    const std::vector<float> samples(1000, -3.4028235e38f);
    model.setCurve(1000, samples.data(), 0, {200, 0, 0}, 0);
    qwxBitmap buffer(kPlanWidth, kPlanHeight);
    qwxBitmap::fill(buffer, {255, 255, 255}, true);
    drawCurveLayer(buffer, planCurveLayer(model, kPlanWidth, kPlanHeight), qwxBitmap(), {});
    // The top margin plus half of the 310 plot rows.
    const int middle = 45 + 155;
    // Columns 50, 87, …, 420 sample the width of the plot.
    for (int x = 50; x < 450; x += 37) {
        // The curve colour has no green, so a drawn pixel lowers green below the white fill.
        EXPECT_LT(buffer.at(x, middle).green, 255) << x;
        // Rows two away stay white, so the line stays thin around the middle row.
        EXPECT_EQ(buffer.at(x, middle - 2), (Pixel{255, 255, 255, 255})) << x;
        EXPECT_EQ(buffer.at(x, middle + 2), (Pixel{255, 255, 255, 255})) << x;
    }
}

TEST(GraphPlan, PlotAreaOfNoSizePlansNothing) {
    // Margins of 45 on each side leave a plot of 0 and of -10 pixels.
    for (int side : {90, 80}) {
        GraphModel model;
        const std::vector<float> samples = {0.0f, 1.0f};
        model.setCurve(2, samples.data(), 0, {0, 0, 0}, 0);
        model.addMarker(0.5f, 0.5f, "Point", 0);
        const CurveLayerPlan plan = planCurveLayer(model, side, side);
        ASSERT_EQ(plan.curves.size(), 1u);
        EXPECT_TRUE(plan.curves[0].runs.empty());
        EXPECT_TRUE(plan.markerPoints.empty());
        EXPECT_TRUE(plan.legendRows.empty());
        EXPECT_FALSE(graphTipText(model, side, side, side / 2, side / 2).has_value());
        qwxBitmap layer(side, side);
        EXPECT_TRUE(drawStaticLayer(layer, model, qwxBitmap()).empty());
        // The layer is still filled at its centre, with no grid or labels returned.
        EXPECT_EQ(layer.at(side / 2, side / 2), (Pixel{215, 215, 210, 255}));
    }
}

TEST(GraphPlan, CurvesAreDrawnByPairThenFromSlotSevenDown) {
    GraphModel model;
    const std::vector<float> samples = {0.0f, 1.0f};
    // Slot 5 sits on pair 0 and the others on pair 1.
    for (int index : {0, 2, 5, 7}) model.setCurve(2, samples.data(), index, {0, 0, 0}, index == 5 ? 0 : 1);
    std::vector<int> order;
    for (const CurvePlan& plan : planCurveLayer(model, kPlanWidth, kPlanHeight).curves) order.push_back(plan.curve);
    // Pair 0 comes first, then pair 1, and within each pair slots go from 7 down.
    EXPECT_EQ(order, (std::vector<int>{5, 7, 2, 0}));
}

TEST(GraphModelSlots, SetCurveCopiesEmptiesAndIgnoresBadSlots) {
    test::LogCapture log;
    GraphModel model;
    std::vector<float> samples = {1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(model.setCurve(3, samples.data(), 7, {1, 2, 3}, 1));
    // Changing the caller's array after the call must not reach the model, so setCurve keeps its
    // own copy.
    samples[0] = 9.0f;
    EXPECT_EQ(model.curves[7].samples, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(model.curves[7].axis, 1);
    // Null data empties the slot but keeps the count of 3.
    EXPECT_TRUE(model.setCurve(3, nullptr, 7, {}, 1));
    EXPECT_FALSE(model.curves[7].holdsData());
    EXPECT_EQ(model.curves[7].count, 3);
    // A negative count empties the slot and stores 0.
    EXPECT_TRUE(model.setCurve(-5, samples.data(), 6, {}, 0));
    EXPECT_FALSE(model.curves[6].holdsData());
    EXPECT_EQ(model.curves[6].count, 0);
    // Emptying calls are accepted without logging.
    EXPECT_TRUE(log.rows().empty());
    // Slot 8, slot -1 and pair 2 are rejected.
    EXPECT_FALSE(model.setCurve(3, samples.data(), 8, {}, 0));
    EXPECT_FALSE(model.setCurve(3, samples.data(), -1, {}, 0));
    EXPECT_FALSE(model.setCurve(3, samples.data(), 0, {}, 2));
    model.setCurveColour({9, 9, 9}, 2);
    model.setCurveColour({9, 9, 9}, -1);
    // The three rejected setCurve calls and the two bad setCurveColour calls log one row each.
    EXPECT_EQ(log.rows().size(), 5u);
    // Slot 7 was emptied above and the rejected calls stored nothing, so no curve holds data.
    for (const GraphCurve& curve : model.curves) EXPECT_FALSE(curve.holdsData());
    for (const GraphAxisPair& pair : model.pairs) EXPECT_FALSE(pair.axisColourSet);
}

TEST(GraphModelSlots, ThirteenthMarkerWaitsForAFreeSlot) {
    GraphModel model;
    // Twelve markers fill every slot.
    for (int k = 0; k < 12; ++k) model.addMarker(static_cast<float>(k), 0.0f, "M" + std::to_string(k), -1);
    // With no free slot the thirteenth is dropped.
    model.addMarker(99.0f, 0.0f, "Thirteenth", 0);
    for (const GraphMarker& marker : model.markers) EXPECT_NE(marker.text, "Thirteenth");
    // Clearing a marker's text frees its slot.
    model.markers[4].text.clear();
    model.addMarker(0.75f, 1.0f, "Thirteenth", 0);
    EXPECT_EQ(model.markers[4].text, "Thirteenth");
    EXPECT_EQ(model.markers[4].x, 0.75f);
    const CurveLayerPlan plan = planCurveLayer(model, kPlanWidth, kPlanHeight);
    ASSERT_EQ(plan.legendRows.size(), 12u);
    // Legend rows start at 5 and are 14 apart, so slot 4's row has its top at 61.
    EXPECT_EQ(plan.legendRows[4].top, 5 + 14 * 4);
    ASSERT_EQ(plan.markerPoints.size(), 1u);
    // Of the twelve markers, only the one in slot 4 gets a point.
    EXPECT_EQ(plan.markerPoints[0].slot, 4);
}

TEST(GraphModelSlots, AutoRangeFollowsEveryCurveAndIsOneToMinusOneWhenEmpty) {
    GraphModel model;
    model.pairs[0].autoRange = true;
    // The flag is cleared so that the check after the next call shows setCurve raised it.
    model.rangesChanged = false;
    const std::vector<float> first = {2.0f, 3.0f};
    const std::vector<float> second = {-4.0f, 1.0f};
    model.setCurve(2, second.data(), 3, {}, 0);
    // The auto range is the exact minimum and maximum of the samples, with no headroom.
    EXPECT_EQ(model.pairs[0].yMinimum, -4.0f);
    EXPECT_EQ(model.pairs[0].yMaximum, 1.0f);
    EXPECT_TRUE(model.rangesChanged);
    model.setCurve(2, first.data(), 0, {}, 0);
    EXPECT_EQ(model.pairs[0].yMinimum, -4.0f);
    // The range spans every curve on the pair: the union of -4..1 and 2..3.
    EXPECT_EQ(model.pairs[0].yMaximum, 3.0f);
    model.setCurve(0, nullptr, 0, {}, 0);
    model.setCurve(0, nullptr, 3, {}, 0);
    // With no data left the range becomes 1..-1, inverted.
    EXPECT_EQ(model.pairs[0].yMinimum, 1.0f);
    EXPECT_EQ(model.pairs[0].yMaximum, -1.0f);
    EXPECT_TRUE(planCurveLayer(model, kPlanWidth, kPlanHeight).curves.empty());
}

TEST(GraphTip, ShowsThePointerAndCurveZeroValuesInsidePairZerosPlot) {
    GraphModel model;
    model.pairs[0].xMaximum = 1000.0f;
    model.pairs[0].yMaximum = 100.0f;
    model.pairs[0].xText = "Hz";
    model.pairs[0].yText = "%";
    std::vector<float> samples(1000);
    // Sample i holds 0.5 i, so sample 500 holds 250.
    for (int i = 0; i < 1000; ++i) samples[static_cast<size_t>(i)] = 0.5f * i;
    // With no curve in slot 0 there is no tip.
    EXPECT_FALSE(graphTipText(model, kPlanWidth, kPlanHeight, 250, 200).has_value());
    model.setCurve(1000, samples.data(), 0, {}, 0);
    // Pointer at plot pixel (205, 155): x = 500 Hz, y = 50 %, curve 0 holds 250 there.
    EXPECT_EQ(graphTipText(model, kPlanWidth, kPlanHeight, 250, 200),
              "Cursor position: 500.0Hz = 50.0%\n\nGraph values: 500.0Hz = 250.00%");
    // Each of these points lies one pixel outside the accepted area, or far outside it.
    for (const auto& [x, y] : {std::pair{44, 200}, {456, 200}, {250, 44}, {250, 356}, {-5, -5}})
        EXPECT_FALSE(graphTipText(model, kPlanWidth, kPlanHeight, x, y).has_value()) << x << "," << y;
    EXPECT_TRUE(graphTipText(model, kPlanWidth, kPlanHeight, 45, 45).has_value());
    // The accepted area includes column 455 and row 355, one past the plot's last pixel.
    EXPECT_TRUE(graphTipText(model, kPlanWidth, kPlanHeight, 455, 355).has_value());
}

TEST(GraphStaticLayer, GridLinesAndLabelsFollowTheRanges) {
    GraphModel model;
    model.pairs[0].yText = "dB";
    model.pairs[0].yMinimum = -60.0f;
    model.pairs[0].yMaximum = 0.0f;
    model.pairs[0].xMaximum = 20000.0f;
    qwxBitmap layer(kPlanWidth, kPlanHeight);
    // Every label is 1 x 1 pixels, so no label is dropped for space.
    const LabelMetrics narrow{[](const std::string&) { return 1; }, 1};
    const std::vector<GraphLabel> labels = drawStaticLayer(layer, model, qwxBitmap(), narrow);
    // Labels that fit anywhere: floor(310 x 0.05) + 2 = 17 y labels and the unit, floor(410 x 0.025) + 2 = 12 x
    // labels.
    int yLabels = 0;
    int xLabels = 0;
    for (const GraphLabel& label : labels) {
        if (label.align == GraphLabel::Align::Right) ++yLabels;
        if (label.align == GraphLabel::Align::Centre) ++xLabels;
    }
    // 17 y value labels plus the unit label, all right aligned.
    EXPECT_EQ(yLabels, 18);
    EXPECT_EQ(xLabels, 12);
    EXPECT_EQ(labels.front().text, "0.0");
    // Index 16 is the last of the 17 y value labels, at the range minimum.
    EXPECT_EQ(labels[16].text, "-60.0");
    // The last label is the x maximum, shortened to "k".
    EXPECT_EQ(labels.back().text, "20.0k");
    const Rgb background = model.background;
    // Grid lines are black mixed into the background at 0.15.
    const Rgb grid = qwxBitmap::mixColours({0, 0, 0}, background, 0.15f);
    const Pixel gridPixel{grid.red, grid.green, grid.blue, 255};
    // Row 200 is the middle of the plot and carries a grid line, while the row above it shows
    // plain background.
    EXPECT_EQ(layer.at(100, 45 + 155), gridPixel);
    EXPECT_EQ(layer.at(100, 44 + 155), (Pixel{background.red, background.green, background.blue, 255}));
}

// Curves beyond the range in every direction and markers on both sides of the frame: drawn into a white buffer, no
// pixel outside the plot area changes but the legend rows', the cut curves still show inside, and only the marker
// inside the plot gets a point and a picture in its legend row.
TEST(GraphPlan, CurvesAndMarkersStayInsideThePlotArea) {
    struct OutsideCase {
        const char* what;
        std::vector<float> samples;
        bool drawsInside;
    };
    std::vector<float> loudSine(4096, -80.0f);
    // Samples 1500..1599 peak at 30 at sample 1550 and are 27.5 at its ends, all above the range
    // top of 0.
    for (int i = 1500; i < 1600; ++i) loudSine[static_cast<size_t>(i)] = 30.0f - 0.05f * std::abs(i - 1550);
    std::vector<float> crossing(4096);
    // Blocks of 200 samples alternate between 40, above the range, and -200, below it.
    for (size_t i = 0; i < crossing.size(); ++i) crossing[i] = (i % 400 < 200) ? 40.0f : -200.0f;
    const OutsideCase cases[] = {
        {"peak far over the top", loudSine, true},
        {"crossing both edges", crossing, true},
        {"all far below", std::vector<float>(300, -1e30f), false},
        {"all over the top", std::vector<float>(300, 1e30f), false},
    };
    for (const OutsideCase& c : cases) {
        SCOPED_TRACE(c.what);
        GraphModel model;
        model.pairs[0].yMinimum = -100.0f;
        model.pairs[0].yMaximum = 0.0f;
        model.pairs[0].xTaper = 8.0f;
        model.setCurve(static_cast<int>(c.samples.size()), c.samples.data(), 0, {0, 0, 0}, 0);
        // Only the first marker lies inside the plot; each of the others is out on one side.
        model.addMarker(0.5f, -50.0f, "Inside", 0);
        model.addMarker(0.5f, 10.0f, "Over the top", 0);
        model.addMarker(0.6f, -130.0f, "Under the bottom", 0);
        model.addMarker(1.5f, -50.0f, "Right of the plot", 0);
        const CurveLayerPlan plan = planCurveLayer(model, kPlanWidth, kPlanHeight);
        ASSERT_EQ(plan.markerPoints.size(), 1u);
        EXPECT_EQ(plan.markerPoints[0].slot, 0);
        ASSERT_EQ(plan.legendRows.size(), 4u);
        // Every marker keeps a legend row, but only slot 0's row marks a point.
        for (const LegendRow& row : plan.legendRows) EXPECT_EQ(row.marksPoint, row.slot == 0) << row.text;
        expectCleanPlan(plan.curves[0], 410.0f);
        qwxBitmap buffer(kPlanWidth, kPlanHeight);
        qwxBitmap::fill(buffer, {255, 255, 255}, true);
        // Per-slot text widths; all four markers use 60.
        const std::array<int, GraphModel::kMarkers> textWidths{60, 60, 60, 60};
        drawCurveLayer(buffer, plan, qwxBitmap(), textWidths);
        const Pixel white{255, 255, 255, 255};
        int outside = 0;
        int inside = 0;
        for (int y = 0; y < kPlanHeight; ++y)
            for (int x = 0; x < kPlanWidth; ++x) {
                if (buffer.at(x, y) == white) continue;
                const bool inPlot = x >= 45 && x < 455 && y >= 45 && y < 355;
                bool inLegend = false;
                for (const LegendRow& row : plan.legendRows) {
                    // Legend rows may draw outside the plot, so their boxes are exempt.
                    const PixelRect box = legendRowBox(kPlanWidth, row, 60);
                    inLegend = inLegend || (x >= box.left && x < box.right && y >= box.top && y < box.bottom);
                }
                if (inPlot && !inLegend) ++inside;
                // Only the first three stray pixels are reported, to keep the output short.
                if (!inPlot && !inLegend && ++outside <= 3) ADD_FAILURE() << "pixel at " << x << ", " << y;
            }
        EXPECT_EQ(outside, 0);
        // The "all far below" and "all over the top" cases need only the inside marker's pixels.
        EXPECT_GT(inside, c.drawsInside ? 100 : 0) << "the curve inside, and the inside marker's square";
    }
}

// The x and y ranges of the views that plot: no two labels overlap when measured by the estimate, at the plot
// window's size and at a smaller one.
TEST(GraphStaticLayer, LabelsKeepApartForTheViewsRanges) {
    struct ViewRangeCase {
        const char* what;
        float xMinimum, xMaximum, xTaper, yMinimum, yMaximum;
    };
    const ViewRangeCase cases[] = {
        {"analyser", 1.0f, 24000.0f, 4.0f, -106.0f, -10.0f},
        {"distortion view", 0.0f, 22050.0f, 4.9f, -124.0f, 0.0f},
        {"tube transfer", -6.0f, 10.0f, -1.0f, -23.0f, 252.8f},
        {"tube transfer, pentode", -60.0f, 5.0f, -1.0f, -0.0001f, 0.0123f},
        {"Bode", 0.0f, 22050.0f, 8.0f, 15.8f, 37.4f},
        {"Bode at 96 kHz", 0.0f, 48000.0f, 8.0f, -3.5f, 0.6f},
    };
    // The label sizes are estimated, and the same measure is used below to build each label's box.
    const LabelMetrics metrics = estimatedLabelMetrics();
    for (const ViewRangeCase& c : cases)
        for (const auto& [width, height] : {std::pair{512, 400}, std::pair{400, 250}}) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << width << " x " << height);
            GraphModel model;
            // Every pair gets the same ranges, so all of their labels are tested.
            for (GraphAxisPair& pair : model.pairs) {
                pair.xMinimum = c.xMinimum;
                pair.xMaximum = c.xMaximum;
                pair.xTaper = c.xTaper;
                pair.yMinimum = c.yMinimum;
                pair.yMaximum = c.yMaximum;
                pair.xText = "Hz";
                pair.yText = "dB";
            }
            qwxBitmap layer(width, height);
            const std::vector<GraphLabel> labels = drawStaticLayer(layer, model, qwxBitmap(), metrics);
            std::vector<PixelRect> boxes;
            for (const GraphLabel& label : labels) {
                const int w = metrics.width(label.text);
                // Left labels start at x, centred labels straddle it and right-aligned labels end
                // at it.
                const int left = label.align == GraphLabel::Align::Left     ? label.x
                                 : label.align == GraphLabel::Align::Centre ? label.x - w / 2
                                                                            : label.x - w;
                boxes.push_back(
                    {left, label.y - metrics.height / 2, left + w, label.y - metrics.height / 2 + metrics.height});
            }
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    const PixelRect& a = boxes[i];
                    const PixelRect& b = boxes[j];
                    // This overlap test is strict, so boxes that only touch edges pass.
                    EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                        << labels[i].text << " and " << labels[j].text;
                }
        }
}

}  // namespace
}  // namespace tmn
