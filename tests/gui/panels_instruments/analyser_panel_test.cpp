/*
 * Drives the frequency analyser panel: audio is played into the module, the panel's analysis tick
 * is run by hand with its timer stopped, and the graph model's curves and axis pair are read back.
 * Curve 0 is the live spectrum, and curves 1 and 2 belong to the holds of IDS_HOLD1 and IDS_HOLD2.
 * Knob and button events go to the module's parameters, and refreshControls reads them back into
 * the axis range. The tests cover where a sine's peak lands, offset and taper, live and hold
 * curves, the timer's interval, a silent running mean, and a curve that runs above the plot.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/controls/graph.h"
#include "gui/controls/knob.h"
#include "gui/models/analyser_spectrum.h"
#include "gui/panels/tables/instrument_rows.h"
#include "gui/panels/utl_fanalyzer_gui.h"
#include "modules/tools/utl_fanalyzer.h"
#include "platform/decibels.h"
#include "tests/gui/harness/graph_checks.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/panels_instruments/instrument_fixture.h"

namespace tmn::test {
namespace {

using AnalyserShown = InstrumentShown<utl_fanalyzer_gui>;

// Runs one analysis tick by hand and returns the interval and one-shot setting the tick left on
// the timer, which stopAfterTick then stops so that no tick runs unbidden.
TimerAfterTick analyserTick(utl_fanalyzer_gui& panel) {
    panel.onAnalysisTick();
    return stopAfterTick(panel.analysisTimer());
}

qwxGraph& graphOf(AnalyserShown& analyser) { return *analyser.control<qwxGraph>(panels::kAnalyserGraphResource); }

std::vector<float> curveOf(AnalyserShown& analyser, int curve) {
    // A copy, so a curve kept before a later tick is not changed by that tick.
    return graphOf(analyser).model().curves[static_cast<size_t>(curve)].samples;
}

std::vector<float> shownLevels(const utl_fanalyzer_gui& panel) {
    // The analysis's shown levels as a vector, so they can be compared with a curve's samples.
    const std::span<const float> shown = panel.analysis()->shown();
    return {shown.begin(), shown.end()};
}

// A 1 kHz sine at 48 kHz: its curve peaks at its bin, on 1 .. 24 kHz by -96 .. 0 dB.
void playThousandHertz(AnalyserShown& analyser, float amplitude = 0.5f) {
    analyser.play(sine(1000.0f, analyser.rate(), 4096, amplitude));
}

TEST(AnalyserPanel, SineShowsItsPeakOnTheFrequencyAxis) {
    AnalyserShown analyser("utl_fanalyzer");
    ASSERT_NE(analyser.panel, nullptr);
    // The timer is stopped so that only the explicit ticks below run the analysis.
    analyser.panel->analysisTimer().Stop();
    playThousandHertz(analyser);
    EXPECT_EQ(analyserTick(*analyser.panel).interval, utl_fanalyzer_gui::kSlowTickMs) << "slow update by default";
    const std::vector<float> curve = curveOf(analyser, 0);
    ASSERT_EQ(curve.size(), static_cast<size_t>(kAnalyserBins));
    const auto peak = std::max_element(curve.begin(), curve.end()) - curve.begin();
    // Bins are 48000 / kAnalyserLength Hz wide, so 1 kHz falls at bin 1000 * kAnalyserLength /
    // 48000, and the peak must land within one bin of it.
    EXPECT_NEAR(static_cast<double>(peak), 1000.0 * kAnalyserLength / 48000.0, 1.0);
    const GraphAxisPair& pair = graphOf(analyser).model().pairs[0];
    EXPECT_EQ(pair.xMinimum, 1.0f);
    EXPECT_EQ(pair.xMaximum, 24000.0f);
    EXPECT_EQ(pair.yMinimum, -96.0f);
    EXPECT_EQ(pair.yMaximum, 0.0f);
    EXPECT_EQ(pair.xText, "Hz");
    EXPECT_EQ(pair.yText, "dB");
}

// An offset of 10 dB shows -106..-10 dB and leaves the levels as they were; the axis knob sets the graph's taper.
TEST(AnalyserPanel, OffsetMovesTheRangeNotTheLevels) {
    AnalyserShown analyser("utl_fanalyzer");
    ASSERT_NE(analyser.panel, nullptr);
    analyser.panel->analysisTimer().Stop();
    playThousandHertz(analyser);
    analyserTick(*analyser.panel);
    const std::vector<float> before = curveOf(analyser, 0);
    auto* offset = analyser.control<qwxKnob>("IDS_DB_OFFSET");
    ASSERT_NE(offset, nullptr);
    offset->setValue(10.0f);
    offset->fireChangeEvent();
    EXPECT_EQ(analyser.shown.floatOf(utl_fanalyzer::kDisplayOffsetId), 10.0f);
    analyserTick(*analyser.panel);
    const GraphAxisPair& pair = graphOf(analyser).model().pairs[0];
    // The range is the base -96..0 dB minus the offset, so 10 dB gives -106..-10.
    EXPECT_EQ(pair.yMinimum, -106.0f);
    EXPECT_EQ(pair.yMaximum, -10.0f);
    // Only the range moved: the samples equal those from before the offset.
    EXPECT_EQ(curveOf(analyser, 0), before);
    auto* taper = analyser.control<qwxKnob>("IDS_ALINEARITY");
    ASSERT_NE(taper, nullptr);
    taper->setValue(3.0f);
    taper->fireChangeEvent();
    EXPECT_EQ(analyser.shown.floatOf(utl_fanalyzer::kAxisNonLinearityId), 3.0f);
    // pair is a reference into the graph's model, so it shows the taper the knob event has just
    // set.
    EXPECT_EQ(pair.xTaper, 3.0f);
    analyser.module().setParameter(utl_fanalyzer::kDisplayOffsetId, -20.0f);
    analyser.panel->refreshControls();
    // An offset of -20 read on refresh gives a top of 0 - (-20) = 20 dB.
    EXPECT_EQ(pair.yMaximum, 20.0f) << "a refresh reads the offset into the range";
}

// Live off empties curve 0 at the next tick and keeps the holds; a hold switched off empties at once, switched on
// again takes the spectrum shown at that moment; a hold before the first tick gets no points.
TEST(AnalyserPanel, LiveAndHoldCurves) {
    {
        // A module placed on its own, with a hold pressed before the timer has ever ticked.
        PlacedModule placed([](qwxGenericNative* engine) { return new utl_fanalyzer(engine); });
        auto* panel = placed.panel<utl_fanalyzer_gui>();
        ASSERT_NE(panel, nullptr);
        panel->analysisTimer().Stop();
        pressButton(*panel, "IDS_HOLD2", true);
        auto* graph =
            dynamic_cast<qwxGraph*>(panel->FindWindow(wxXmlResource::GetXRCID(panels::kAnalyserGraphResource)));
        ASSERT_NE(graph, nullptr);
        // Curve 2 belongs to the second hold.
        EXPECT_FALSE(graph->model().curves[2].holdsData()) << "a hold before the first tick gets no points";
    }
    AnalyserShown analyser("utl_fanalyzer");
    ASSERT_NE(analyser.panel, nullptr);
    analyser.panel->analysisTimer().Stop();
    playThousandHertz(analyser);
    analyserTick(*analyser.panel);
    pressButton(*analyser.panel, "IDS_HOLD1", true);
    // Pressing a hold copies the spectrum shown at that moment.
    EXPECT_EQ(curveOf(analyser, 1), shownLevels(*analyser.panel));
    EXPECT_EQ(graphOf(analyser).model().curves[1].colour, (Rgb{22, 22, 122}));
    // With live off, curve 0 only empties at the next tick, while hold 1 keeps its points.
    pressButton(*analyser.panel, "IDS_REALTIME", false);
    analyserTick(*analyser.panel);
    EXPECT_TRUE(curveOf(analyser, 0).empty());
    EXPECT_FALSE(curveOf(analyser, 1).empty());
    pressButton(*analyser.panel, "IDS_HOLD1", false);
    // Switching the hold off empties it at once, with no tick needed.
    EXPECT_TRUE(curveOf(analyser, 1).empty());
    // A quieter sine changes the shown spectrum, so the re-pressed hold must take the new levels,
    // not the old ones.
    playThousandHertz(analyser, 0.05f);
    analyserTick(*analyser.panel);
    pressButton(*analyser.panel, "IDS_HOLD1", true);
    EXPECT_EQ(curveOf(analyser, 1), shownLevels(*analyser.panel));
    pressButton(*analyser.panel, "IDS_REALTIME", true);
    analyserTick(*analyser.panel);
    EXPECT_EQ(curveOf(analyser, 0), shownLevels(*analyser.panel));
}

// Slow update ticks every 500 ms, else every 50 ms; a disabled module polls every 50 ms and its picture stays.
TEST(AnalyserPanel, TimerFollowsSlowAndTheModulesState) {
    AnalyserShown analyser("utl_fanalyzer");
    ASSERT_NE(analyser.panel, nullptr);
    pressButton(*analyser.panel, "IDS_SLOW", true);
    EXPECT_TRUE(analyser.shown.switchOf(utl_fanalyzer::kSlowRefreshId));
    TimerAfterTick after = analyserTick(*analyser.panel);
    EXPECT_EQ(after.interval, utl_fanalyzer_gui::kSlowTickMs);
    // The timer is one-shot, so each tick sets the next interval.
    EXPECT_TRUE(after.oneShot);
    pressButton(*analyser.panel, "IDS_SLOW", false);
    EXPECT_EQ(analyserTick(*analyser.panel).interval, utl_fanalyzer_gui::kTickMs);
    const std::vector<float> frozen = curveOf(analyser, 0);
    // With the module disabled, the next tick keeps the kTickMs interval but leaves the curve as
    // it was, even though new audio was played.
    analyser.module().setSwitchParameter(qwxModulePanel::kEnableSwitchId, false);
    playThousandHertz(analyser);
    after = analyserTick(*analyser.panel);
    EXPECT_EQ(after.interval, utl_fanalyzer_gui::kTickMs);
    EXPECT_TRUE(after.oneShot);
    EXPECT_EQ(curveOf(analyser, 0), frozen);
}

// Silence for 200 ticks with the mean on: the mean sinks to minus infinity and the graph draws no curve at all.
TEST(AnalyserPanel, SilentMeanDrawsNothing) {
    AnalyserShown analyser("utl_fanalyzer");
    ASSERT_NE(analyser.panel, nullptr);
    analyser.panel->analysisTimer().Stop();
    pressButton(*analyser.panel, "IDS_BUILD_MEAN", true);
    EXPECT_TRUE(analyser.shown.switchOf(utl_fanalyzer::kRunningMeanId));
    analyser.play(std::vector<float>(4096, 0.0f));
    // 200 ticks of silence; each tick adds one spectrum to the mean, as meanCount shows.
    for (int tick = 0; tick < 200; ++tick) analyserTick(*analyser.panel);
    EXPECT_EQ(analyser.panel->analysis()->meanCount(), 200);
    // Silence is minus infinity decibels in every bin.
    for (float level : curveOf(analyser, 0)) ASSERT_EQ(level, -std::numeric_limits<float>::infinity());
    qwxGraph& graph = graphOf(analyser);
    pumpUntilIdle();
    waitForPaint(graph);
    ASSERT_NE(graph.pixelBuffer(), nullptr);
    // With no finite level, the painted buffer equals the static layer: axes and labels only.
    EXPECT_TRUE(samePicture(*graph.pixelBuffer(), graph.staticLayer())) << "no curve pixel";
    pressButton(*analyser.panel, "IDS_BUILD_MEAN", false);
    // Switching the mean off resets its count.
    EXPECT_EQ(analyser.panel->analysis()->meanCount(), 0);
}

// A full-scale sine peaks above the shown range: its curve leaves through the plot's top edge, never over the "dB"
// label or the frame, and the axis labels stay apart.
TEST(AnalyserPanel, LoudSineStaysInsideThePlot) {
    AnalyserShown analyser("utl_fanalyzer");
    ASSERT_NE(analyser.panel, nullptr);
    analyser.panel->analysisTimer().Stop();
    // An offset of 10 dB puts the top at -10 dB, so a full-scale 1 kHz sine peaks more than 5 dB
    // above the plot.
    analyser.module().setParameter(utl_fanalyzer::kDisplayOffsetId, 10.0f);
    analyser.panel->refreshControls();
    playThousandHertz(analyser, 1.0f);
    analyserTick(*analyser.panel);
    qwxGraph& graph = graphOf(analyser);
    const std::vector<float> curve = curveOf(analyser, 0);
    ASSERT_FALSE(curve.empty());
    EXPECT_GT(*std::max_element(curve.begin(), curve.end()), graph.model().pairs[0].yMaximum + 5.0f)
        << "the peak lies above the plot";
    waitForPaint(graph);
    pumpUntilIdle();
    expectCurvesInsidePlots(graph, "analyser");
    expectAxisLabelsApart(graph, "analyser");
    writeScreenshot("analyser_loud_sine", grabFromServer(*analyser.panel));
}

// A sine with its running mean and one hold curve of another sine, the range moved up by 40 dB to show their peaks.
TEST(AnalyserPanel, HoldScreenshot) {
    AnalyserShown analyser("utl_fanalyzer");
    ASSERT_NE(analyser.panel, nullptr);
    analyser.panel->analysisTimer().Stop();
    // An offset of -40 moves the range from -96..0 to -56..40 dB.
    analyser.module().setParameter(utl_fanalyzer::kDisplayOffsetId, -40.0f);
    analyser.panel->refreshControls();
    analyser.play(sine(440.0f, analyser.rate(), 4096, 0.3f));
    analyserTick(*analyser.panel);
    pressButton(*analyser.panel, "IDS_HOLD1", true);
    pressButton(*analyser.panel, "IDS_BUILD_MEAN", true);
    for (int tick = 0; tick < 8; ++tick) {
        // Each tick plays a different length, 1024 + 300 * tick samples (1024 to 3124), of
        // partials at 2.5 and 5 kHz. This feeds the running mean while hold 1 keeps the 440 Hz
        // spectrum.
        analyser.play(sumOfSines(std::vector<Partial>{{2500.0f, 0.5f, 0.0f}, {5000.0f, 0.05f, 0.0f}}, analyser.rate(),
                                 1024 + 300 * tick));
        analyserTick(*analyser.panel);
    }
    pumpUntilIdle();
    EXPECT_TRUE(expectScreenshot("panels_bespoke_2_fanalyzer_hold", *analyser.panel));
}

}  // namespace
}  // namespace tmn::test
