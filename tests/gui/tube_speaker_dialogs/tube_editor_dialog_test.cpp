/*
 * Tests the tube-stage editor on the records of an amp_01 module. It covers Apply reaching the
 * live stage, Apply being disabled without live stages, the transfer and Bode plots, the
 * shift-held Bode variant, the pentode configuration switch and a record that matches no list
 * entry. driveTubeEditor shows the editor, runs the test's drive once the schematic is painted and
 * then ends the modal loop itself. Dialogs opened from inside go to a handler whose return value
 * becomes their ShowModal result. That handler cancels them by default; a handler that returns
 * wxID_NONE lets the dialog show and must end it itself.
 */
#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <cstddef>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include "dsp/valve/tube.h"
#include "gui/controls/auto_graph.h"
#include "gui/models/tube_stage_views.h"
#include "gui/tweak/tweak_module_oscilloscope.h"
#include "gui/tweak/tweak_module_tube_v2.h"
#include "modules/amps/amp_01.h"
#include "tests/gui/harness/graph_checks.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// The byte offset of the first preamp tube inside amp_01's preset data. Both the stored record and
// the live tube are looked up by it.
constexpr int kAmp01InputTube = offsetof(Amp01PresetData, preamp1);
using tmn::TubeSlider;

// Sends a button click straight to the dialog's handler, with the found button as its source, so
// no pointer movement is needed.
void pressTubeButton(wxDialog& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.GetEventHandler()->ProcessEvent(click);
}

// Shows the editor for real and runs `drive` once it is painted; nested windows go to `nested`, which answers the
// result their ShowModal returns (wxID_NONE shows them).
void driveTubeEditor(
    TweakModuleTubeV2& editor, const std::function<void()>& drive,
    const std::function<int(wxDialog&)>& nested = [](wxDialog&) { return int(wxID_CANCEL); }) {
    bool driven = false;
    ExpectModal modal([&](wxDialog& shown) -> int {
        // Any dialog other than the editor is nested, and the nested handler's answer becomes its
        // ShowModal result.
        if (&shown != &editor) return nested(shown);
        shown.CallAfter([&] {
            waitForPaint(*editor.schematic());
            pumpUntilIdle();
            drive();
            driven = true;
            // The editor is ended here, so a drive never has to close it.
            editor.EndModal(0);
        });
        return static_cast<int>(wxID_NONE);
    });
    editor.ShowModal();
    EXPECT_TRUE(driven);
}

struct Amp01Editing {
    Amp01Editing() {
        amp = new amp_01(&engine);
        engine.insertModule(amp);
    }
    TubeParameters& record() { return *amp->record<TubeParameters>(kAmp01InputTube); }
    qwxTube& live() { return *amp->liveTube(kAmp01InputTube); }
    TestEngine engine;
    amp_01* amp = nullptr;
};

TEST(TubeEditorDialog, ApplyPreparesTheLiveStageAndRestoresTheSkipCounter) {
    Amp01Editing editing;
    TweakModuleTubeV2 editor(nullptr, "Input stage", wxSize(400, 300));
    // The last argument 1 leaves Apply (10018) enabled; the next test shows that 0 disables it.
    editor.set(&editing.record(), &editing.live(), editing.amp, 1);
    const float supplyBefore = editing.live().operatingPoint(0).supply;
    // Kept to check that Apply leaves the engine's skip counter as it found it.
    const int skipBefore = editing.engine.getSkipCount();
    driveTubeEditor(editor, [&] {
        writeScreenshot("tube_editor_triode", grabFromServer(editor));
        // The slider writes the record at once, but the live stage changes only when Apply is
        // pressed.
        editor.slider(TubeSlider::Supply)->setValue(150.0);
        EXPECT_FLOAT_EQ(editing.record().supply, 150.0f);
        EXPECT_FLOAT_EQ(editing.live().operatingPoint(0).supply, supplyBefore) << "only Apply reaches the stage";
        pressTubeButton(editor, 10018);
        EXPECT_NE(editing.live().operatingPoint(0).supply, supplyBefore);
        EXPECT_EQ(editing.live().parameters().supply, 150.0f);
        EXPECT_EQ(editing.engine.getSkipCount(), skipBefore);
    });
}

TEST(TubeEditorDialog, ApplyIsDisabledWithoutLiveStages) {
    Amp01Editing editing;
    TweakModuleTubeV2 editor(nullptr, "Output stage", wxSize(400, 300));
    editor.set(&editing.record(), &editing.live(), editing.amp, 0);
    EXPECT_FALSE(editor.FindWindow(10018)->IsEnabled());
}

TEST(TubeEditorDialog, TransferPlotShowsTheMarkersOfTheConfiguration) {
    struct TransferDialogCase {
        int32_t type;
        int32_t configuration;
        std::vector<std::string> prefixes;
        const char* screenshot;
    };
    // The 12AX7 in configuration 0 expects four marker prefixes, and the EL34 in configuration 2
    // expects two. A case with no screenshot name cancels the plot without showing it.
    const TransferDialogCase cases[] = {
        {kTube12AX7Syl, 0, {"Bias: ", "Voltage gain: ", "Tube has MU: ", "VPP: "}, "tube_transfer_plot"},
        {kTubeEL34, 2, {"Bias: ", "Tube has MU: "}, nullptr},
    };
    for (const TransferDialogCase& c : cases) {
        Amp01Editing editing;
        TubeParameters record;
        qwxTube::loadTypeDefaults(&record, c.type);
        record.configuration = c.configuration;
        TweakModuleTubeV2 editor(nullptr, "Stage", wxSize(400, 300));
        // Without a live stage, and with 0 as the last argument, only the record is edited.
        editor.set(&record, nullptr, editing.amp, 0);
        int plots = 0;
        driveTubeEditor(
            editor, [&] { pressTubeButton(editor, 10001); },
            [&](wxDialog& shown) -> int {
                auto* plot = dynamic_cast<qwxAutoGraph*>(&shown);
                EXPECT_NE(plot, nullptr);
                if (plot == nullptr) return wxID_CANCEL;
                ++plots;
                EXPECT_EQ(plot->GetTitle(), "Tube transfer function");
                const GraphModel& model = plot->graph()->model();
                for (size_t i = 0; i < c.prefixes.size(); ++i)
                    EXPECT_EQ(model.markers[i].text.rfind(c.prefixes[i], 0), 0u) << model.markers[i].text;
                // The marker after the last expected one must be empty, so a configuration shows
                // no extra markers.
                EXPECT_TRUE(model.markers[c.prefixes.size()].text.empty());
                EXPECT_EQ(model.curves[0].count, 4096);
                if (c.screenshot == nullptr) return wxID_CANCEL;
                // The plot gets its own queued step so that it paints, is checked and captured,
                // and then ends itself; wxID_NONE lets it show.
                plot->CallAfter([plot, name = std::string(c.screenshot)] {
                    waitForPaint(*plot->graph());
                    pumpUntilIdle();
                    EXPECT_TRUE(expectScreenshot(name + "_graph", *plot->graph()));
                    expectCurvesInsidePlots(*plot->graph(), name);
                    expectAxisLabelsApart(*plot->graph(), name);
                    writeScreenshot(name, grabFromServer(*plot));
                    plot->EndModal(0);
                });
                return wxID_NONE;
            });
        // Exactly one plot per case: the button opened no second window.
        EXPECT_EQ(plots, 1);
    }
}

TEST(TubeEditorDialog, BodeOpensTheResponseAndTheOscilloscopeGetsAPrivateStage) {
    Amp01Editing editing;
    TweakModuleTubeV2 editor(nullptr, "Input stage", wxSize(400, 300));
    editor.set(&editing.record(), &editing.live(), editing.amp, 1);
    std::vector<std::string> titles;
    driveTubeEditor(
        editor,
        [&] {
            // Button 10115 opens the Bode plot and 10002 the oscilloscope; the titles are recorded
            // in this order.
            pressTubeButton(editor, 10115);
            pressTubeButton(editor, 10002);
        },
        [&](wxDialog& shown) -> int {
            titles.push_back(std::string(shown.GetTitle().utf8_str()));
            if (auto* plot = dynamic_cast<qwxAutoGraph*>(&shown)) {
                EXPECT_EQ(plot->graph()->model().curves[0].count, 4096);
                plot->CallAfter([plot] {
                    waitForPaint(*plot->graph());
                    pumpUntilIdle();
                    EXPECT_TRUE(expectScreenshot("tube_bode_plot_graph", *plot->graph()));
                    expectCurvesInsidePlots(*plot->graph(), "Bode");
                    expectAxisLabelsApart(*plot->graph(), "Bode");
                    writeScreenshot("tube_bode_plot", grabFromServer(*plot));
                    plot->EndModal(0);
                });
                return wxID_NONE;
            }
            // The oscilloscope is only checked for its type and is cancelled without being shown.
            EXPECT_NE(dynamic_cast<TweakModuleOscilloscope*>(&shown), nullptr);
            return wxID_CANCEL;
        });
    EXPECT_EQ(titles, (std::vector<std::string>{"Tube frequency response", "Oscilloscope"}));
}

// The response the Bode view plots for the record, computed on a private stage.
std::vector<float> expectedBodeMagnitude(const TubeParameters& record, float rate, bool plainTriode) {
    // A fresh stage prepared from the record at the module's rate computes the expected response
    // independently of the editor's live stage.
    qwxTube stage;
    stage.prepare(rate, &record);
    qwxBodeFlogger flogger(kTubeBodeLength);
    runTubeBode(stage, flogger, plainTriode);
    return flogger.computeResponse().magnitude;
}

TEST(TubeEditorDialog, ShiftHeldAtTheBodeButtonRunsThePlainTriodeStep) {
    Amp01Editing editing;
    TweakModuleTubeV2 editor(nullptr, "Input stage", wxSize(400, 300));
    editor.set(&editing.record(), &editing.live(), editing.amp, 1);
    std::vector<std::vector<float>> plotted;
    driveTubeEditor(
        editor,
        [&] {
            // The first press comes with shift held and the second after it is released; pumping
            // between them lets the key state reach the application before each press.
            wxUIActionSimulator keys;
            keys.KeyDown(WXK_SHIFT);
            pumpUntilIdle();
            pressTubeButton(editor, 10115);
            keys.KeyUp(WXK_SHIFT);
            pumpUntilIdle();
            pressTubeButton(editor, 10115);
        },
        [&](wxDialog& shown) -> int {
            auto* plot = dynamic_cast<qwxAutoGraph*>(&shown);
            EXPECT_NE(plot, nullptr);
            // Each Bode press is cancelled after its curve is copied, so two curves are collected
            // in press order.
            if (plot != nullptr) plotted.push_back(plot->graph()->model().curves[0].samples);
            return wxID_CANCEL;
        });
    ASSERT_EQ(plotted.size(), 2u);
    const float rate = editing.amp->getProcessingRate();
    const std::vector<float> plain = expectedBodeMagnitude(editing.record(), rate, true);
    const std::vector<float> oversampled = expectedBodeMagnitude(editing.record(), rate, false);
    // The plot shows the DC bin as its neighbour; every other bin is the computed response.
    ASSERT_EQ(plotted[0].size(), plain.size());
    ASSERT_EQ(plotted[1].size(), oversampled.size());
    // Comparison starts at index 1 because bin 0 shows its neighbour instead of the DC value.
    EXPECT_TRUE(std::equal(plotted[0].begin() + 1, plotted[0].end(), plain.begin() + 1));
    EXPECT_TRUE(std::equal(plotted[1].begin() + 1, plotted[1].end(), oversampled.begin() + 1));
    // The two curves must differ, which shows that shift changed the step that was run.
    EXPECT_NE(plotted[0], plotted[1]);
}

TEST(TubeEditorDialog, PentodeRecordSwitchesConfigurationAndSchematic) {
    Amp01Editing editing;
    TubeParameters record;
    qwxTube::loadTypeDefaults(&record, kTubeEL34);
    TweakModuleTubeV2 editor(nullptr, "Output stage", wxSize(400, 300));
    editor.set(&record, nullptr, editing.amp, 0);
    driveTubeEditor(editor, [&] {
        // With EL34 defaults, configuration 0 is disabled and configuration 2 is selected.
        EXPECT_FALSE(editor.configurationButton(0)->IsEnabled());
        EXPECT_TRUE(editor.configurationButton(2)->GetValue());
        EXPECT_TRUE(expectScreenshot("tube_schematic_pp", *editor.schematic()));
        writeScreenshot("tube_editor_pentode_pp", grabFromServer(editor));
        // Radio button 10011 switches the record to configuration 3 and sets ra to 4.0. The
        // schematic is then awaited for a repaint before its second screenshot.
        wxCommandEvent single(wxEVT_RADIOBUTTON, 10011);
        editor.GetEventHandler()->ProcessEvent(single);
        EXPECT_EQ(record.configuration, 3);
        EXPECT_FLOAT_EQ(record.ra, 4.0f);
        waitForPaint(*editor.schematic());
        pumpUntilIdle();
        EXPECT_TRUE(expectScreenshot("tube_schematic_se", *editor.schematic()));
    });
}

TEST(TubeEditorDialog, DamagedRecordOpensWithNothingSelected) {
    Amp01Editing editing;
    TubeParameters record;
    qwxTube::loadTypeDefaults(&record, kTubeEL34);
    // Type 17, character preset 40 and configuration 1 match no entry, so no list entry and none
    // of the buttons 0, 2 or 3 is selected.
    record.type = 17;
    record.characterPreset = 40;
    record.configuration = 1;
    TweakModuleTubeV2 editor(nullptr, "Stage", wxSize(400, 300));
    editor.set(&record, nullptr, editing.amp, 0);
    EXPECT_EQ(editor.typeList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(editor.characterList()->GetSelection(), wxNOT_FOUND);
    for (int32_t configuration : {0, 2, 3}) EXPECT_FALSE(editor.configurationButton(configuration)->GetValue());
    pressTubeButton(editor, 10018);  // stores the character, prepares nothing
    // All three values must survive Apply unchanged.
    EXPECT_EQ(record.type, 17);
    EXPECT_EQ(record.characterPreset, 40);
    EXPECT_EQ(record.configuration, 1);
}

}  // namespace
}  // namespace tmn::test
