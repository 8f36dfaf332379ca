/*
 * GUI tests that show each analyser dialog modally over a headless engine and a test module, check
 * list selections, graph curves and markers once painted, keep screenshots, and drive refresh,
 * close, slider and save through real wx events. Tests set global analyser settings before
 * building a dialog, because the dialog reads them, and reset them so later tests start from known
 * values.
 */
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>

#include "gui/models/frequency_response_measurement.h"
#include "gui/models/impulse_response_render.h"
#include "gui/models/scope_measurement.h"
#include "gui/models/thd_measurement.h"
#include "gui/tweak/tweak_module_frequency_response.h"
#include "gui/tweak/tweak_module_ir.h"
#include "gui/tweak/tweak_module_oscilloscope.h"
#include "gui/tweak/tweak_module_thd_analysis.h"
#include "tests/gui/harness/graph_checks.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/analyser_test_modules.h"
#include "tests/support/headless_engine.h"

namespace tmn::test {
namespace {

// Shows the dialog for real (the handler answers wxID_NONE), runs `drive` once it is painted, and answers what
// ShowModal returned.
int showAndDrive(wxDialog& dialog, qwxGraph& graph, const std::function<void()>& drive) {
    // Set only inside the deferred callback, so the check below fails if the modal loop ends
    // before drive runs.
    bool driven = false;
    ExpectModal modal([&](wxDialog& shown) {
        EXPECT_EQ(&shown, &dialog);
        // The handler returns at once so the dialog is shown for real, and CallAfter queues the
        // drive to run inside that modal loop.
        shown.CallAfter([&] {
            waitForPaint(graph);
            pumpUntilIdle();
            // Each drive here ends the dialog itself, by a cancel click, a close event or a
            // successful save, which lets ShowModal return.
            drive();
            driven = true;
        });
        return wxID_NONE;
    });
    const int result = dialog.ShowModal();
    EXPECT_EQ(modal.count(), 1);
    EXPECT_TRUE(driven);
    return result;
}

void clickButton(wxDialog& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    // The event object is the button window with that id, as a real click would give.
    click.SetEventObject(dialog.FindWindow(id));
    // ProcessEvent runs the handler synchronously, so its effects can be checked right after.
    dialog.GetEventHandler()->ProcessEvent(click);
}

// Both curves drawn inside their frames under labels apart, the graph's pixels on screen equal to its buffers, and
// the whole dialog kept as a picture.
void keepEvidence(const std::string& name, wxDialog& dialog, qwxGraph& graph) {
    waitForPaint(graph);
    pumpUntilIdle();
    expectCurvesInsidePlots(graph, name);
    expectAxisLabelsApart(graph, name);
    EXPECT_TRUE(expectScreenshot(name + "_graph", graph));
    writeScreenshot(name, grabFromServer(dialog));
}

// The reference dynamic_cast throws std::bad_cast if the window is not a wxChoice.
int listSelection(wxDialog& dialog, int id) { return dynamic_cast<wxChoice&>(*dialog.FindWindow(id)).GetSelection(); }

TEST(AnalyserDialogs, OscilloscopeShowsBothCurvesAndMeasuresAgainOnRefresh) {
    HeadlessEngine engine;
    PolynomialModule module(&engine, 0.3f, 0.2f);
    // Set before the dialog is built, so these values decide the list selections checked below.
    scopeSettings() = {.frequency = 300.0f, .levelDb = 0.0f, .periods = 5.0f};
    TweakModuleOscilloscope dialog(nullptr, "Oscilloscope", wxSize(400, 300));
    dialog.set(&module, nullptr);
    qwxGraph& graph = *dialog.graph();
    const int result = showAndDrive(dialog, graph, [&] {
        EXPECT_EQ(listSelection(dialog, 10035), 3);
        EXPECT_EQ(listSelection(dialog, 10036), 5);
        EXPECT_EQ(listSelection(dialog, 10038), 4);
        const GraphModel& model = graph.model();
        // 735 is five periods of 300 Hz at 44100 Hz: 44100 × 5 / 300.
        EXPECT_EQ(model.curves[0].count, 735);
        EXPECT_EQ(model.curves[1].count, 735);
        EXPECT_EQ(model.markers[0].text, "Output (Red)");
        EXPECT_EQ(model.markers[1].text, "Input (Blue)");
        keepEvidence("analysers_scope", dialog, graph);
        // A refresh must run the module again, seen as a rising call count.
        const int calls = module.callCount();
        clickButton(dialog, 10033);
        EXPECT_GT(module.callCount(), calls);
        clickButton(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    scopeSettings() = ScopeSettings{};
}

TEST(AnalyserDialogs, DistortionViewLabelsEvenAndOddHarmonicsAndTheCloseBoxEndsIt) {
    HeadlessEngine engine;
    PolynomialModule module(&engine, 0.1f, 0.05f);
    // Defaults are restored up front here instead of afterwards.
    thdSettings() = ThdSettings{};
    TweakModuleThdAnalysis dialog(nullptr, "Harmonic Distortion Analysis", wxSize(400, 300));
    dialog.set(&module);
    qwxGraph& graph = *dialog.graph();
    const int result = showAndDrive(dialog, graph, [&] {
        EXPECT_EQ(listSelection(dialog, 10035), 2);
        EXPECT_EQ(listSelection(dialog, 10036), 5);
        EXPECT_EQ(listSelection(dialog, 10038), 5);
        const GraphModel& model = graph.model();
        EXPECT_EQ(model.markers[0].text, "Fundamental (150 Hz) 0.0 dB");
        EXPECT_NE(model.markers[1].text.find("even"), std::string::npos);
        EXPECT_NE(model.markers[2].text.find("odd"), std::string::npos);
        // A marker's y is not clamped to the plot's bottom.
        EXPECT_LT(model.markers[5].y, kThdLowestDb) << "a harmonic far below the plot's bottom";
        EXPECT_EQ(model.curves[0].count, 4096);
        keepEvidence("analysers_thd", dialog, graph);
        const int calls = module.callCount();
        clickButton(dialog, 10033);
        EXPECT_GT(module.callCount(), calls);
        // The vetoable close event is queued rather than processed, so it arrives through the
        // event loop as a close box click would; the dialog ends as a cancel.
        wxCloseEvent closeBox(wxEVT_CLOSE_WINDOW, dialog.GetId());
        closeBox.SetEventObject(&dialog);
        closeBox.SetCanVeto(true);
        dialog.GetEventHandler()->AddPendingEvent(closeBox);
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST(AnalyserDialogs, FrequencyViewPlotsTheDelayAndItsSliderValueReachesTheImpulseView) {
    HeadlessEngine engine;
    DelayModule module(&engine, 3);
    // Differs from the 7 set later, so the slider's change can be seen.
    responseAlinearity() = 4.5f;
    TweakModuleFrequencyResponse dialog(nullptr, "Frequency response", wxSize(400, 300));
    dialog.set(&module);
    qwxGraph& graph = *dialog.graph();
    const int result = showAndDrive(dialog, graph, [&] {
        const GraphModel& model = graph.model();
        EXPECT_EQ(model.curves[0].count, 4096);
        EXPECT_EQ(model.curves[1].count, 4096);
        EXPECT_LT(model.curves[1].samples[4095], -9.0f);
        keepEvidence("analysers_frequency", dialog, graph);
        const int calls = module.callCount();
        clickButton(dialog, 10001);
        EXPECT_GT(module.callCount(), calls);
        // The slider is moved, then the thumb-track event a drag sends is processed, which stores
        // the value globally and tapers both graph pairs.
        dialog.slider()->setValue(7.0);
        wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, 10000, 7);
        scroll.SetEventObject(dialog.slider());
        dialog.GetEventHandler()->ProcessEvent(scroll);
        EXPECT_EQ(responseAlinearity(), 7.0f);
        EXPECT_EQ(model.pairs[0].xTaper, 7.0f);
        EXPECT_EQ(model.pairs[1].xTaper, 7.0f);
        clickButton(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);

    // Built after the first dialog closed, the impulse view takes its slider value and taper from
    // the global set there.
    TweakModuleIR next(nullptr, "Save as IR...", wxSize(400, 300));
    next.set(&module);
    EXPECT_EQ(next.slider()->getValue(), 7.0f);
    EXPECT_EQ(next.graph()->model().pairs[0].xTaper, 7.0f);
    // Restored for later tests.
    responseAlinearity() = 4.5f;
}

TEST(AnalyserDialogs, ImpulseViewSavesThroughTheChooserAndReportsFailures) {
    HeadlessEngine engine;
    DelayModule module(&engine, 3);
    // A fresh temporary folder each run, removed again at the end.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tmn-analyser-dialogs";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Kept so the test can check that saving leaves the working folder unchanged.
    const std::filesystem::path working = std::filesystem::current_path();

    TweakModuleIR dialog(nullptr, "Save as IR...", wxSize(400, 300));
    dialog.set(&module);
    EXPECT_EQ(dialog.properties()->GetLabel(), "44100 Hz, Stereo, 32 bit float.");
    qwxGraph& graph = *dialog.graph();
    ScriptedChooser chooser;
    MessageAnswers messages;
    // One scripted answer per save click: cancelled, empty, a path in a folder that does not
    // exist, then a .txt name.
    chooser.files = {std::nullopt, std::string(), (folder / "missing" / "ir.wav").string(),
                     (folder / "ir.txt").string()};
    const int result = showAndDrive(dialog, graph, [&] {
        EXPECT_EQ(graph.model().curves[0].count, 4096);
        keepEvidence("analysers_ir", dialog, graph);
        for (int save = 0; save < 4; ++save) clickButton(dialog, 10002);
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(messages.calls.size(), 2u);
    EXPECT_EQ(messages.calls[0].text, "Please provide a filename.");
    EXPECT_EQ(messages.calls[1].text, "Please provide a filename.");
    ASSERT_EQ(chooser.fileRequests.size(), 4u);
    EXPECT_EQ(chooser.fileRequests[0].message, "Browsing...");
    EXPECT_EQ(chooser.fileRequests[0].wildcard, "Impulse Response wave-file (*.wav)|*.wav");
    EXPECT_EQ(chooser.fileRequests[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // The fourth request opens in the third answer's folder although that folder does not exist.
    EXPECT_EQ(chooser.fileRequests[3].folder, (folder / "missing").string());
    // The .txt answer ends up saved as ir.wav beside it.
    EXPECT_TRUE(std::filesystem::exists(folder / "ir.wav"));
    EXPECT_EQ(lastImpulseFolder(), folder.string());
    EXPECT_EQ(std::filesystem::current_path(), working);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tmn::test
