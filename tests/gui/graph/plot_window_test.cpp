/*
 * Opens the modal plot dialog through qwxAutoGraph::showPlot and showResponse, and checks the
 * graph found inside it. ExpectModal catches the dialog as it goes modal. showAndClose lets the
 * dialog really run, queues the inspection and the close through CallAfter, and records the title.
 * The response test instead copies the model and cancels at once.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/controls/auto_graph.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {
namespace {

// dynamic_cast gives null when no child has kGraphId or that child is not a qwxGraph.
qwxGraph* graphOf(wxDialog& dialog) { return dynamic_cast<qwxGraph*>(dialog.FindWindow(qwxAutoGraph::kGraphId)); }

// How a shown plot window is closed.
enum class CloseBy { CloseBox, CallAfterClose };

// Shows the plot for real (the handler answers wxID_NONE), runs `inspect` on the painted window, then closes it.
struct ShownPlot {
    std::string title;
    // Set only once a graph was found and inspect has returned.
    bool inspected = false;
};

// show() blocks in the dialog's modal loop, and both callbacks run inside that loop, so the
// references they capture stay valid. The outer CallAfter waits until the loop dispatches events,
// so the graph can be painted before it is inspected.
ShownPlot showAndClose(CloseBy closeBy, const std::function<void()>& show,
                       const std::function<void(wxDialog&, qwxGraph&)>& inspect) {
    ShownPlot shown;
    ExpectModal modal([&](wxDialog& dialog) {
        shown.title = std::string(dialog.GetTitle().utf8_str());
        dialog.CallAfter([&dialog, &shown, &inspect, closeBy] {
            qwxGraph* graph = graphOf(dialog);
            EXPECT_NE(graph, nullptr);
            if (graph) {
                waitForPaint(*graph);
                pumpUntilIdle();
                inspect(dialog, *graph);
                shown.inspected = true;
            }
            // The close is queued once more, so Close() runs on a later event cycle rather than
            // from inside this callback.
            if (closeBy == CloseBy::CallAfterClose) {
                dialog.CallAfter([&dialog] { dialog.Close(); });
                return;
            }
            // Builds a vetoable wxEVT_CLOSE_WINDOW addressed to the dialog and posts it as
            // pending, which is what clicking the close box would deliver.
            wxCloseEvent closeBox(wxEVT_CLOSE_WINDOW, dialog.GetId());
            closeBox.SetEventObject(&dialog);
            closeBox.SetCanVeto(true);
            dialog.GetEventHandler()->AddPendingEvent(closeBox);
        });
        return wxID_NONE;
    });
    show();
    // The dialog must go modal exactly once.
    EXPECT_EQ(modal.count(), 1);
    EXPECT_TRUE(shown.inspected);
    return shown;
}

// With two arrays, curve 0 is black, curve 1 is (170, 50, 50) and pair 1's axis colour is (160,
// 80, 80). The x taper is 8, and the fourth argument becomes pair 0's x maximum. The dialog must
// be resizable, have no parent and block events.
TEST(PlotWindow, TwoArraysShowOnBothPairsAndTheCallAfterCloseEndsTheLoop) {
    std::vector<float> gain(512);
    std::vector<float> phase(512);
    for (size_t i = 0; i < gain.size(); ++i) {
        const double f = static_cast<double>(i) / 512.0;
        gain[i] = static_cast<float>(-2.0 + 5.0 * std::exp(-std::pow((f - 0.08) / 0.04, 2.0)) - 20.0 * f * f);
        phase[i] = static_cast<float>(-1.4 * std::atan(10.0 * f - 0.5));
    }
    const ShownPlot shown = showAndClose(
        CloseBy::CallAfterClose,
        [&] { qwxAutoGraph::showPlot("Tone stack", gain.data(), 512, 22050.0f, phase.data(), "dB", "Radians", "Hz"); },
        [](wxDialog& dialog, qwxGraph& graph) {
            const tmn::GraphModel& model = graph.model();
            EXPECT_EQ(graph.GetId(), 10001);
            EXPECT_TRUE(model.curves[0].holdsData());
            EXPECT_EQ(model.curves[0].colour, (Rgb{0, 0, 0}));
            EXPECT_TRUE(model.curves[1].holdsData());
            EXPECT_EQ(model.curves[1].colour, (Rgb{170, 50, 50}));
            EXPECT_TRUE(model.pairs[1].axisColourSet);
            EXPECT_EQ(model.pairs[1].axisColour, (Rgb{160, 80, 80}));
            EXPECT_EQ(model.pairs[0].xTaper, 8.0f);
            EXPECT_EQ(model.pairs[0].xMaximum, 22050.0f);
            EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
            EXPECT_EQ(dialog.GetParent(), nullptr);
            EXPECT_TRUE(dialog.HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
            writeScreenshot("graph_plot_window", grabFromServer(dialog));
        });
    EXPECT_EQ(shown.title, "Tone stack");
}

// A null second array leaves curve 1 empty and pair 1 without y text. Pair 0's y range collapses
// to 4..4.
TEST(PlotWindow, OneConstantArrayIsAFlatLineAndTheCloseBoxEndsTheLoop) {
    const std::vector<float> flat(200, 4.0f);
    showAndClose(
        CloseBy::CloseBox, [&] { qwxAutoGraph::showPlot("Flat", flat.data(), 200, 1.0f, nullptr, "V", "", "s"); },
        [](wxDialog&, qwxGraph& graph) {
            const tmn::GraphModel& model = graph.model();
            EXPECT_FALSE(model.curves[1].holdsData());
            EXPECT_TRUE(model.pairs[1].yText.empty());
            EXPECT_EQ(model.pairs[0].yMinimum, 4.0f);
            EXPECT_EQ(model.pairs[0].yMaximum, 4.0f);
            const qwxBitmap* buffer = graph.pixelBuffer();
            ASSERT_NE(buffer, nullptr);
            // The middle row is 45 + (height - 90) / 2. The black flat line drawn there must lower
            // the red channel against the static layer at every checked column.
            const int middle = 45 + (buffer->height() - 90) / 2;
            for (int x = 60; x < buffer->width() - 60; x += 29) {
                const Pixel& onLine = buffer->at(x, middle);
                const Pixel& static_ = graph.staticLayer().at(x, middle);
                EXPECT_LT(onLine.red, static_.red) << x;
            }
        });
}

// The chain doubles each input. Every bin is therefore 20 log10 2, about 6.02 dB, which gives a
// magnitude range of 6.02..6.02 and a phase range of 0..0. The x maximum is 48000 / 2 = 24000, and
// the 8192-sample ring gives 4096 samples. The handler copies the model and returns wxID_CANCEL
// without showing the dialog.
TEST(PlotWindow, ResponseOpensTheTubeFrequencyResponseWithItsRanges) {
    qwxBodeFlogger flogger(8192);
    for (int i = 0; i < 6 * 8192; ++i) flogger.addSample(2.0f * flogger.nextInput());
    std::string title;
    tmn::GraphModel seen;
    ExpectModal modal([&](wxDialog& dialog) {
        title = std::string(dialog.GetTitle().utf8_str());
        if (qwxGraph* graph = graphOf(dialog)) seen = graph->model();
        return wxID_CANCEL;
    });
    showResponse(flogger, 48000.0f);
    EXPECT_EQ(modal.count(), 1);
    EXPECT_EQ(title, "Tube frequency response");
    EXPECT_EQ(seen.pairs[0].xMaximum, 24000.0f);
    EXPECT_EQ(seen.pairs[0].xText, "Hz");
    EXPECT_EQ(seen.pairs[0].yText, "dB");
    EXPECT_EQ(seen.pairs[1].yText, "Radians");
    EXPECT_NEAR(seen.pairs[0].yMinimum, 20.0f * std::log10(2.0f), 1e-3f);
    EXPECT_NEAR(seen.pairs[0].yMaximum, 20.0f * std::log10(2.0f), 1e-3f);
    EXPECT_EQ(seen.pairs[1].yMinimum, 0.0f);
    EXPECT_EQ(seen.pairs[1].yMaximum, 0.0f);
    ASSERT_TRUE(seen.curves[0].holdsData());
    EXPECT_EQ(seen.curves[0].samples.size(), 4096u);
}

}  // namespace
}  // namespace tmn::test
