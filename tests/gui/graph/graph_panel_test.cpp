/*
 * Drives a real qwxGraph on screen, either loaded from a panel resource (GraphPanelTest) or built
 * in code inside a bare borderless frame (LooseGraphTest). Each test edits the graph's model and
 * sets rangesChanged, or hands curves and markers to the graph. It then waits for a paint before
 * reading the pixel buffer, the static layer, a screenshot or the shared hover tip. Both fixtures
 * move the pointer far off the graph when built and when torn down, so a tip only appears where a
 * test moves the pointer itself.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "gui/controls/graph.h"
#include "gui/controls/tip_window.h"
#include "tests/gui/harness/background_panel.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// The graph of "IDS_TEST_GRAPH_PANEL": 560 x 280, plot areas of 470 x 190 behind margins of 45.
constexpr int kPanelGraphWidth = 560;
constexpr int kPanelGraphHeight = 280;

// Fills count samples over f = i / count in [0, 1): a base of -3, a bump of 4.5 centred at f =
// 0.12 with width 0.05, and a fall of -14 f^2. At f = 0.5 the bump is about 0, so the sample is -3
// - 3.5 = -6.5.
std::vector<float> toneResponse(int count) {
    std::vector<float> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The division is done in double; a count of zero never enters the loop, so it never
        // divides by zero.
        const double f = static_cast<double>(i) / count;
        samples[static_cast<size_t>(i)] =
            static_cast<float>(-3.0 + 4.5 * std::exp(-std::pow((f - 0.12) / 0.05, 2.0)) - 14.0 * f * f);
    }
    return samples;
}

// Computes -1.2 * atan(8 i / count - 1), which starts at about +0.94 for i = 0 and falls towards
// about -1.71 at the last sample.
std::vector<float> phaseResponse(int count) {
    std::vector<float> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[static_cast<size_t>(i)] = static_cast<float>(-1.2 * std::atan(8.0 * i / count - 1.0));
    return samples;
}

class GraphPanelTest : public ::testing::Test {
protected:
    // Loads the panel from its resource at (20, 300) and looks up the graph by its resource id.
    // The first test asserts the graph was found; the other tests dereference it directly.
    GraphPanelTest() {
        window = std::make_unique<PanelWindow>("IDS_TEST_GRAPH_PANEL", tallPanelBackground(300), wxPoint(20, 300));
        graph = window->find<qwxGraph>("IDS_TEST_GRAPH");
        mouseMoveTo(wxPoint(1200, 1000));
    }
    ~GraphPanelTest() override { mouseMoveTo(wxPoint(1200, 1000)); }

    // After markDirty, waits for a real paint of the graph and then pumps events until idle. This
    // makes the buffers reflect the model edits the test has just made.
    void paint() {
        graph->markDirty(false);
        waitForPaint(*graph);
        pumpUntilIdle();
    }
    // Converts graph client coordinates to screen coordinates, which mouseMoveTo needs.
    wxPoint onScreen(int x, int y) const { return graph->ClientToScreen(wxPoint(x, y)); }

    std::unique_ptr<PanelWindow> window;
    // This is a raw pointer into the window's panel, and the fixture never deletes it.
    qwxGraph* graph = nullptr;
};

// The resource sets the size, x taper 5, y taper -1 and skin type 0. The static layer only gets
// its size after the first paint.
TEST_F(GraphPanelTest, ResourceGivesSizeSkinAndTapers) {
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetSize(), wxSize(kPanelGraphWidth, kPanelGraphHeight));
    EXPECT_EQ(graph->model().pairs[0].xTaper, 5.0f);
    EXPECT_EQ(graph->model().pairs[0].yTaper, -1.0f);
    EXPECT_EQ(graph->skinType(), 0);
    paint();
    EXPECT_EQ(graph->staticLayer().width(), kPanelGraphWidth);
    EXPECT_EQ(graph->staticLayer().height(), kPanelGraphHeight);
}

// Pair 1 copies pair 0 and then overrides only its y range and y text, so both pairs keep pair 0's
// x range and x text. The last argument of setCurve and addMarker picks the pair. The marker with
// pair -1 at (0, 0) is the legend row named in the test.
TEST_F(GraphPanelTest, TwoCurvesOnBothPairsWithMarkersAndALegendRow) {
    tmn::GraphModel& model = graph->model();
    model.pairs[0].xMaximum = 24000.0f;
    model.pairs[0].yMinimum = -18.0f;
    model.pairs[0].yMaximum = 6.0f;
    model.pairs[0].yText = "dB";
    model.pairs[0].xText = "Hz";
    model.pairs[1] = model.pairs[0];
    model.pairs[1].yMinimum = -2.0f;
    model.pairs[1].yMaximum = 2.0f;
    model.pairs[1].yText = "Radians";
    model.rangesChanged = true;
    const std::vector<float> gain = toneResponse(4096);
    const std::vector<float> phase = phaseResponse(4096);
    // kNoRefresh avoids a repaint per call, because paint() below draws everything once.
    graph->setCurve(4096, gain.data(), qwxGraph::kNoRefresh, 0, wxColour(20, 20, 20), 0);
    graph->setCurve(4096, phase.data(), qwxGraph::kNoRefresh, 1, wxColour(170, 50, 50), 1);
    graph->setCurveColour(wxColour(160, 80, 80), 1);
    graph->addMarker(2880.0f, 1.5f, "Presence peak", 0);
    graph->addMarker(12000.0f, -1.2f, "Phase -1.2", 1);
    graph->addMarker(20000.0f, -16.5f, "Top roll-off", 0);
    graph->addMarker(0.0f, 0.0f, "Gain (dB) and phase", -1);
    paint();
    EXPECT_TRUE(expectScreenshot("graph_two_curves", *window->panel));
}

// Pair 0 gets a curve that is constant at the silence value, and a tone curve with NaN over
// samples 100..159, infinity at 200 and 1e30 at 250. Pair 1 gets a zero-height range at 0.25 with
// a constant 0.25 curve. The test expects that curve on the plot's middle row.
TEST_F(GraphPanelTest, HostileCurvesDrawAndAZeroHeightRangeLandsOnTheMiddleRow) {
    tmn::GraphModel& model = graph->model();
    model.pairs[0].xTaper = -1.0f;
    model.pairs[0].yMinimum = -60.0f;
    model.pairs[0].yMaximum = 6.0f;
    model.pairs[0].yText = "dB";
    model.pairs[1].yMinimum = model.pairs[1].yMaximum = 0.25f;
    model.pairs[1].yText = "V";
    model.rangesChanged = true;
    const std::vector<float> silence(2048, -3.4028235e38f);
    std::vector<float> broken = toneResponse(300);
    for (size_t i = 100; i < 160; ++i) broken[i] = kNaN;
    broken[200] = kInf;
    broken[250] = 1e30f;
    const std::vector<float> constant(5000, 0.25f);
    graph->setCurve(2048, silence.data(), qwxGraph::kNoRefresh, 0, wxColour(0, 0, 0), 0);
    graph->setCurve(300, broken.data(), qwxGraph::kNoRefresh, 1, wxColour(30, 60, 160), 0);
    graph->setCurve(5000, constant.data(), qwxGraph::kNoRefresh, 2, wxColour(200, 40, 0), 1);
    paint();
    const qwxBitmap* buffer = graph->pixelBuffer();
    ASSERT_NE(buffer, nullptr);
    // The top and bottom margins of 45 leave 190 rows, so the middle row is 45 + 95 = 140.
    const int middle = 45 + (kPanelGraphHeight - 90) / 2;
    // Checks columns 60, 101, ..., 470, well inside the plot. Each must be clearly red (red above
    // blue by more than 40), which only the (200, 40, 0) curve gives.
    for (int x = 60; x < kPanelGraphWidth - 60; x += 41) {
        const Pixel& onLine = buffer->at(x, middle);
        EXPECT_GT(onLine.red, onLine.blue + 40) << x;
    }
    EXPECT_TRUE(expectScreenshot("graph_hostile", *window->panel));
}

// Both the cursor and curve values are printed unclamped: the curve's 250 lies outside the 100 % y
// maximum yet shows as 250.00%. The cursor value uses one decimal and the curve value two.
TEST_F(GraphPanelTest, HoverTipShowsTheValuesUnderThePointerLiterally) {
    tmn::GraphModel& model = graph->model();
    model.pairs[0].xTaper = -1.0f;
    model.pairs[0].xMaximum = 1000.0f;
    model.pairs[0].yMaximum = 100.0f;
    model.pairs[0].xText = "Hz";
    model.pairs[0].yText = "%";
    model.rangesChanged = true;
    std::vector<float> samples(1000);
    for (int i = 0; i < 1000; ++i) samples[static_cast<size_t>(i)] = 0.5f * static_cast<float>(i);
    graph->setCurve(1000, samples.data(), qwxGraph::kRefreshNow, 0, wxColour(0, 0, 0), 0);
    paint();
    // Plot pixel (235, 95): x = 500 Hz, y = 50 %, and curve 0 holds 250 at sample 500.
    mouseMoveTo(onScreen(45 + 235, 45 + 95));
    // There is one tip window for all controls, and its owner must be this graph.
    qwxTipWindow* tip = qwxControl::sharedTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->owner(), graph);
    EXPECT_EQ(graph->tipText(), "Cursor position: 500.0Hz = 50.0%\n\nGraph values: 500.0Hz = 250.00%");
    pumpUntilIdle();
    waitForPaint(*tip);
    // Compares the tip's own bitmap with what the window server actually shows.
    const qwxBitmap grabbed = grabFromServer(*tip);
    writeScreenshot("graph_tip", grabbed);
    EXPECT_TRUE(samePixels("graph_tip", *tip->bitmap(), grabbed));

    // The point (20, 20) lies inside the 45-pixel margin, outside the plot area.
    mouseMoveTo(onScreen(20, 20));
    EXPECT_EQ(qwxControl::sharedTip(), nullptr) << "outside the plot area";
    // A count of 0 with a null pointer empties curve 0. After that, hovering inside the plot must
    // give no tip.
    graph->setCurve(0, nullptr, qwxGraph::kRefreshLater, 0, wxColour(0, 0, 0), 0);
    mouseMoveTo(onScreen(45 + 200, 45 + 90));
    EXPECT_EQ(qwxControl::sharedTip(), nullptr) << "curve 0 empty";
}

// Graphs made in code, in a frame of their own.
class LooseGraphTest : public ::testing::Test {
protected:
    // The frame is shown and pumped before any graph is added. Graphs created by makeGraph are
    // children of the panel and go away with the frame.
    LooseGraphTest() {
        frame = new wxFrame(nullptr, wxID_ANY, "graph", wxPoint(30, 30), wxSize(420, 300), wxBORDER_NONE);
        panel = new wxPanel(frame);
        frame->Show();
        pumpUntilIdle();
        mouseMoveTo(wxPoint(1200, 1000));
    }
    ~LooseGraphTest() override {
        mouseMoveTo(wxPoint(1200, 1000));
        // Destroy is deferred by wxWidgets, so the pump lets the frame actually close before the
        // next test.
        frame->Destroy();
        pumpUntilIdle();
    }

    // Sets type 0 before the bitmap folder, then waits for the first paint so that pixelBuffer
    // exists when the test reads it.
    qwxGraph* makeGraph(const char* folder, wxSize size) {
        auto* graph = new qwxGraph(panel, wxID_ANY, wxPoint(0, 0), size);
        graph->setType(0);
        graph->setBitmapPath(folder);
        waitForPaint(*graph);
        pumpUntilIdle();
        return graph;
    }

    wxFrame* frame;
    wxPanel* panel;
};

// With no skin found, the size is kept and the background is a plain (215, 215, 210). Column 45
// must hold the grid colour that mixColours gives for black and that background at 0.15.
TEST_F(LooseGraphTest, MissingHighlightKeepsTheSizeAndDrawsTheGridOnTheBackground) {
    qwxGraph* graph = makeGraph("no_such_skin_folder", wxSize(300, 200));
    EXPECT_EQ(graph->GetSize(), wxSize(300, 200));
    const qwxBitmap* buffer = graph->pixelBuffer();
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->width(), 300);
    EXPECT_EQ(buffer->at(2, 2), (Pixel{215, 215, 210, 255}));
    const Rgb grid = qwxBitmap::mixColours({0, 0, 0}, {215, 215, 210}, 0.15f);
    EXPECT_EQ(buffer->at(45, 100), (Pixel{grid.red, grid.green, grid.blue, 255}));
}

// A side of 80 leaves no plot area, so the curve and marker must leave no trace. Every pixel must
// equal the static layer, and no tip may appear at the centre.
TEST_F(LooseGraphTest, TooSmallForAPlotDrawsOnlyTheBackgroundAndShowsNoTip) {
    qwxGraph* graph = makeGraph("skins", wxSize(80, 80));
    const std::vector<float> samples = {0.0f, 1.0f, 0.5f};
    graph->setCurve(3, samples.data(), qwxGraph::kRefreshNow, 0, wxColour(255, 0, 0), 0);
    graph->addMarker(0.5f, 0.5f, "Point", 0);
    waitForPaint(*graph);
    const qwxBitmap* buffer = graph->pixelBuffer();
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->width(), graph->staticLayer().width());
    for (int y = 0; y < buffer->height(); ++y)
        for (int x = 0; x < buffer->width(); ++x) ASSERT_EQ(buffer->at(x, y), graph->staticLayer().at(x, y));
    mouseMoveTo(graph->ClientToScreen(wxPoint(40, 40)));
    EXPECT_EQ(qwxControl::sharedTip(), nullptr);
}

// After SetSize, the pixel buffer and the static layer must both be rebuilt at 400 x 260.
TEST_F(LooseGraphTest, ResizingRebuildsTheLayersAtTheNewSize) {
    qwxGraph* graph = makeGraph("skins", wxSize(300, 200));
    graph->SetSize(wxSize(400, 260));
    waitForPaint(*graph);
    pumpUntilIdle();
    ASSERT_NE(graph->pixelBuffer(), nullptr);
    EXPECT_EQ(graph->pixelBuffer()->width(), 400);
    EXPECT_EQ(graph->pixelBuffer()->height(), 260);
    EXPECT_EQ(graph->staticLayer().width(), 400);
}

}  // namespace
}  // namespace tmn::test
