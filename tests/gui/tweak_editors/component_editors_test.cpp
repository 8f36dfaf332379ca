/*
 * Tests the tweak editor dialogs against records that sit inside real modules. Each test builds an
 * engine holding one module through EditedModule, binds an editor to a record found at a preset
 * offset, and checks the controls' opening state. It then shows the dialog modally through
 * showEditor, whose drive callback sends the same wx events a user's input would (choice, check
 * box, thumb-track, button). The tests check what lands in the record and, for filters and levels,
 * in the live objects the audio side reads. Drive must end the modal loop itself, by a button
 * press or Close, so that ShowModal returns.
 */
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>

#include "dsp/amp_blocks/tonestack_models.h"
#include "dsp/foundation/genfilter.h"
#include "gui/models/feedback_editor_model.h"
#include "gui/models/tonestack_editor_model.h"
#include "gui/tweak/tweak_module_db.h"
#include "gui/tweak/tweak_module_genfilter.h"
#include "gui/tweak/tweak_module_nfb.h"
#include "gui/tweak/tweak_module_power_supply.h"
#include "gui/tweak/tweak_module_tonestack.h"
#include "modules/amps/amp_01.h"
#include "modules/amps/amp_03.h"
#include "modules/preamps/pre_06.h"
#include "platform/decibels.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// Editors find each record by its byte offset in the module's preset data, and offsetof keeps
// these amp_01 offsets in step with Amp01PresetData's layout.
constexpr int kEditorsAmp01Tonestack = offsetof(Amp01PresetData, tonestack);
constexpr int kEditorsAmp01Character = offsetof(Amp01PresetData, character);
constexpr int kEditorsAmp01Supply = offsetof(Amp01PresetData, supply);
constexpr int kEditorsAmp03Feedback = 1396;
constexpr int kEditorsPre06Headroom = 700;

// One module in an engine, the records the editors change inside it.
template <class Module>
struct EditedModule {
    // engine is declared before module, so it is already constructed when the body passes its
    // address to the new module.
    EditedModule() {
        module = new Module(&engine);
        engine.insertModule(module);
    }
    template <class Record>
    Record& record(int offset) {
        // The template keyword is needed because record is a member template of a dependent type.
        // A failed lookup is reported together with the offset.
        Record* found = module->template record<Record>(offset);
        EXPECT_NE(found, nullptr) << offset;
        return *found;
    }
    TestEngine engine;
    Module* module = nullptr;
};

// Shows the editor for real; once it is painted a screenshot is written (when named) and `drive` runs, which ends
// the modal loop itself. Answers what the loop returned.
int showEditor(wxDialog& editor, const std::string& screenshot, const std::function<void()>& drive) {
    // driven is set only once drive has run, so a dialog that closed before its queued work ran
    // fails the check below.
    bool driven = false;
    ExpectModal modal([&](wxDialog& shown) {
        EXPECT_EQ(&shown, &editor);
        // CallAfter queues the work on the event loop, so it runs from inside ShowModal's own loop
        // once the dialog is up and can be painted.
        shown.CallAfter([&] {
            mouseMoveTo(wxPoint(1, 1));  // no tip over the dialog
            waitForPaint(editor);
            pumpUntilIdle();
            // Only named cases write a screenshot; the tonestack cases without one pass an empty
            // name.
            if (!screenshot.empty()) writeScreenshot(screenshot, grabFromServer(editor));
            drive();
            driven = true;
        });
        return static_cast<int>(wxID_NONE);
    });
    // The result is whatever code the dialog ended with inside drive, so tests can tell the close
    // box from a button.
    const int result = editor.ShowModal();
    EXPECT_TRUE(driven);
    return result;
}

void pressEditorButton(wxDialog& editor, int id) {
    // The event carries the button as its object and goes straight to the dialog's handler, so the
    // dialog's click handling runs with no pointer input.
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(editor.FindWindow(id));
    editor.GetEventHandler()->ProcessEvent(click);
}

void chooseEditorEntry(wxChoice& list, int position) {
    // wx does not send wxEVT_CHOICE for a programmatic SetSelection, so the event is built by
    // hand, carrying the same position as its int for handlers that read it from the event.
    list.SetSelection(position);
    wxCommandEvent choice(wxEVT_CHOICE, list.GetId());
    choice.SetInt(position);
    choice.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(choice);
}

void clickEditorBox(wxCheckBox& box, bool checked) {
    // As with choices, SetValue sends no event, so the check-box event is sent by hand with the
    // new state as its int.
    box.SetValue(checked);
    wxCommandEvent click(wxEVT_CHECKBOX, box.GetId());
    click.SetInt(checked ? 1 : 0);
    click.SetEventObject(&box);
    box.GetEventHandler()->ProcessEvent(click);
}

// A drag step of the slider to the value, as its own drag sends it: the bound word written, then the thumb-track
// event.
void dragEditorSlider(qwxSlider& slider, float value) {
    // The event's integer position truncates fractions: 1.5 becomes 1. The tests below still
    // expect 1.5 to reach the live filter, which only the word written by setValue can carry.
    slider.setValue(value);
    wxScrollEvent step(wxEVT_SCROLL_THUMBTRACK, slider.GetId(), static_cast<int>(value), 0);
    step.SetEventObject(&slider);
    slider.GetEventHandler()->ProcessEvent(step);
}

// Each slider as the server shows it equals its composed buffer.
void expectSlidersComposed(const std::string& name, std::initializer_list<qwxSlider*> sliders) {
    // Screenshots are named name_slider_0, name_slider_1 and so on, in the order the sliders are
    // listed.
    int index = 0;
    for (qwxSlider* slider : sliders) {
        EXPECT_TRUE(expectScreenshot(name + "_slider_" + std::to_string(index), *slider));
        ++index;
    }
}

TEST(TweakComponentEditors, TonestackListsTheModelsAndStoresTheChoiceOnDoneAndClose) {
    struct TonestackDialogCase {
        std::optional<int32_t> model;  // written into the record before opening; none keeps amp_01's own
        int chosen;                    // the user's choice, -1 for none
        bool closeBox;                 // closed with the close box instead of "Done"
        int32_t stored;                // word 4 afterwards
        const char* screenshot;
    };
    const TonestackDialogCase cases[] = {
        {std::nullopt, 4, false, 8, "tweak_tonestack"},  // "Foxy" chosen
        {5, 10, true, 10, nullptr},                      // "Jay" kept by the close box
        {42, -1, false, 42, nullptr},                    // an unknown id selects nothing and stays
    };
    // Each case builds a fresh module, so a choice stored by one case cannot leak into the next.
    for (const TonestackDialogCase& c : cases) {
        EditedModule<amp_01> amp;
        TonestackSettings& record = amp.record<TonestackSettings>(kEditorsAmp01Tonestack);
        if (c.model) record.model = *c.model;
        TweakModuleTonestack editor(nullptr, "Tonestack", wxSize(400, 300));
        editor.set(&record);
        wxChoice& list = *editor.modelList();
        // The list must hold exactly the 11 entries of kTonestackModels, in table order, with each
        // model's id as client data and its name as text.
        ASSERT_EQ(list.GetCount(), 11u);
        for (unsigned i = 0; i < list.GetCount(); ++i) {
            EXPECT_EQ(reinterpret_cast<intptr_t>(list.GetClientData(i)), kTonestackModels[i].id);
            EXPECT_EQ(std::string(list.GetString(i).utf8_str()), kTonestackModels[i].name);
        }
        const int selection = list.GetSelection();
        // 42 matches no listed id, so nothing is selected. Otherwise the selected entry's client
        // data is the stored id, for example 5 after the second case writes it.
        if (record.model == 42)
            EXPECT_EQ(selection, wxNOT_FOUND);
        else
            EXPECT_EQ(reinterpret_cast<intptr_t>(list.GetClientData(static_cast<unsigned>(selection))), record.model);
        EXPECT_EQ(std::string(list.GetToolTipText().utf8_str()), kTonestackListTip);
        const int result = showEditor(editor, c.screenshot != nullptr ? c.screenshot : "", [&] {
            if (c.chosen >= 0) chooseEditorEntry(list, c.chosen);
            if (c.closeBox)
                editor.Close();
            else
                pressEditorButton(editor, 10027);
        });
        // The close box ends with wxID_CANCEL and the other path with 0. Yet the second case still
        // stores 10, so a choice is kept either way. The third case chooses nothing, and 42
        // survives.
        EXPECT_EQ(result, c.closeBox ? static_cast<int>(wxID_CANCEL) : 0);
        EXPECT_EQ(record.model, c.stored);
    }
}

TEST(TweakComponentEditors, FilterEditorMarksTheControlledFieldAndUpdatesTheLiveFilter) {
    EditedModule<amp_01> amp;
    GenfilterSettings& record = amp.record<GenfilterSettings>(kEditorsAmp01Character);
    // The live filters are the objects the audio side runs; each slider and type change must reach
    // them as well as the record.
    const LiveObjects live = amp.module->liveObjects(kEditorsAmp01Character);
    ASSERT_NE(live.filters, nullptr);
    TweakModuleGenfilter editor(nullptr, "Character", wxSize(400, 300));
    editor.set(amp.engine.engineLock(), &record, 0x2000A, live.filters, live.filterCount);
    using Control = GenfilterControl;
    // The type is stored one above its list position: position 0 is "Eq", and a type of 0 selects
    // nothing, as the band-gain test shows.
    EXPECT_EQ(editor.typeList()->GetSelection(), record.type - 1);
    EXPECT_TRUE(editor.slider(Control::Frequency)->IsEnabled());
    EXPECT_FALSE(editor.slider(Control::BandGain)->IsEnabled());
    EXPECT_TRUE(editor.slider(Control::Q)->IsEnabled());
    EXPECT_FALSE(editor.slider(Control::OverallGain)->IsEnabled());
    EXPECT_EQ(editor.legend()->GetLabel(), "* Through controller");
    EXPECT_EQ(editor.legend()->GetForegroundColour(), wxColour(150, 0, 0));
    EXPECT_EQ(editor.markText(Control::BandGain)->GetLabel(), " *");
    EXPECT_EQ(editor.markText(Control::BandGain)->GetForegroundColour(), wxColour(150, 0, 0));
    EXPECT_EQ(editor.markText(Control::Frequency)->GetLabel(), " ");
    EXPECT_EQ(editor.slider(Control::Frequency)->getValue(), record.frequency);
    const int result = showEditor(editor, "tweak_genfilter", [&] {
        expectSlidersComposed("tweak_genfilter", {editor.slider(Control::Frequency), editor.slider(Control::BandGain),
                                                  editor.slider(Control::Q), editor.slider(Control::OverallGain)});
        // A single drag step writes both the record word and the live filter, with no "Done"
        // needed.
        dragEditorSlider(*editor.slider(Control::Frequency), 2400.0f);
        EXPECT_EQ(record.frequency, 2400.0f);
        EXPECT_EQ(live.filters->frequency(), 2400.0f);
        dragEditorSlider(*editor.slider(Control::Q), 1.5f);
        EXPECT_EQ(live.filters->q(), 1.5f);
        // Changing the type updates the live filter's type at once, not only the record's.
        chooseEditorEntry(*editor.typeList(), 3);  // "Low pass"
        EXPECT_EQ(record.type, qwxGenfilter::kLowPass);
        EXPECT_EQ(live.filters->type(), qwxGenfilter::kLowPass);
        pressEditorButton(editor, 10027);
    });
    EXPECT_EQ(result, 0);
    // After the dialog closes, the live filter's coefficients must match a filter built from
    // scratch from the final record at the module's rate. This shows the step-by-step updates left
    // no stale coefficients.
    qwxGenfilter fresh;
    fresh.applySettingsAt(amp.module->getProcessingRate(), &record);
    EXPECT_EQ(live.filters->nb0Coefficient(), fresh.nb0Coefficient());
    EXPECT_EQ(live.filters->na2Coefficient(), fresh.na2Coefficient());
}

TEST(TweakComponentEditors, FilterEditorEnablesBandGainByType) {
    GenfilterSettings record{1000.0f, 3.0f, 0.7f, 0.0f, qwxGenfilter::kLowPass, {}};
    std::recursive_mutex unusedLock;  // no live filters
    TweakModuleGenfilter editor(nullptr, "Character 1", wxSize(400, 300));
    editor.set(unusedLock, &record, 0, nullptr, 0);
    EXPECT_FALSE(editor.slider(GenfilterControl::BandGain)->IsEnabled());
    // With 0 in place of the third argument, no field is marked and the legend stays blank, unlike
    // the first filter test.
    EXPECT_EQ(editor.legend()->GetLabel(), " ");
    chooseEditorEntry(*editor.typeList(), 0);  // "Eq"
    EXPECT_TRUE(editor.slider(GenfilterControl::BandGain)->IsEnabled());
    record.type = 0;
    TweakModuleGenfilter unset(nullptr, "Character 2", wxSize(400, 300));
    unset.set(unusedLock, &record, 0, nullptr, 0);
    EXPECT_EQ(unset.typeList()->GetSelection(), wxNOT_FOUND);
}

TEST(TweakComponentEditors, PowerSupplyTemplatesRebindTheSliders) {
    EditedModule<amp_01> amp;
    PowerSupplySettings& record = amp.record<PowerSupplySettings>(kEditorsAmp01Supply);
    TweakModulePowerSupply editor(nullptr, "Power supply", wxSize(400, 300));
    editor.set(&record);
    wxChoice& list = *editor.templateList();
    // Six templates are listed, and the stored template number is used directly as the list
    // position.
    ASSERT_EQ(list.GetCount(), 6u);
    EXPECT_EQ(list.GetString(5), "Transparent");
    EXPECT_EQ(list.GetSelection(), record.templateNumber);
    EXPECT_EQ(list.GetToolTipText(), "Load a template for the settings below.");
    EXPECT_EQ(editor.slider(0)->GetToolTipText().Left(44), "This controls how much the amp is draining t");
    const int result = showEditor(editor, "tweak_power_supply", [&] {
        expectSlidersComposed("tweak_power_supply", {editor.slider(0), editor.slider(1), editor.slider(2)});
        // Template 0 still writes its drain and charge words even though it disables all three
        // sliders.
        chooseEditorEntry(list, 0);  // "No rectifier"
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(editor.slider(i)->IsEnabled());
        EXPECT_FLOAT_EQ(record.drain, 0.01f);
        EXPECT_FLOAT_EQ(record.charge, 0.0004f);
        // Template 3 re-enables the sliders and rebinds them to its values, so slider 0 now shows
        // 0.08.
        chooseEditorEntry(list, 3);  // "Diode sagging"
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(editor.slider(i)->IsEnabled());
        EXPECT_FLOAT_EQ(editor.slider(0)->getValue(), 0.08f);
        // After rebinding, a drag writes the record's capacitor word directly.
        dragEditorSlider(*editor.slider(2), 22.0f);
        EXPECT_EQ(record.capacitor, 22.0f);
        pressEditorButton(editor, 10027);
    });
    // The power supply, feedback and level editors end with 1 on this button, while the tonestack
    // and filter editors end with 0.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(record.templateNumber, 3);
    // 9 is past the six entries, so an editor opened on it selects no template.
    record.templateNumber = 9;
    TweakModulePowerSupply damaged(nullptr, "Power supply", wxSize(400, 300));
    damaged.set(&record);
    EXPECT_EQ(damaged.templateList()->GetSelection(), wxNOT_FOUND);
}

TEST(TweakComponentEditors, FeedbackEditorStoresOnEverySliderStepBoxClickAndDone) {
    EditedModule<amp_03> amp;
    float& coefficient = amp.record<float>(kEditorsAmp03Feedback);
    coefficient = -2.5f;
    TweakModuleNFB editor(nullptr, "Feedback loop (NFB)", wxSize(400, 300));
    editor.set(amp.module, &coefficient);
    // The coefficient is stored signed, and the editor splits it: the slider shows the magnitude
    // 2.5 and the box shows the negative sign.
    EXPECT_EQ(editor.slider()->getValue(), 2.5f);
    EXPECT_TRUE(editor.invertedBox()->GetValue());
    EXPECT_EQ(std::string(editor.invertedBox()->GetToolTipText().utf8_str()), kFeedbackInvertedTip);
    const int result = showEditor(editor, "tweak_nfb", [&] {
        expectSlidersComposed("tweak_nfb", {editor.slider()});
        // Unticking the box flips the stored sign at once: -2.5 becomes 2.5.
        clickEditorBox(*editor.invertedBox(), false);
        EXPECT_EQ(coefficient, 2.5f);
        dragEditorSlider(*editor.slider(), 4.0f);
        EXPECT_EQ(coefficient, 4.0f);
        clickEditorBox(*editor.invertedBox(), true);
        EXPECT_EQ(coefficient, -4.0f);
        editor.slider()->setValue(6.0f);  // no step event: stored by "Done"
        pressEditorButton(editor, 10027);
    });
    EXPECT_EQ(result, 1);
    // "Done" stores the slider's 6 combined with the ticked box, giving -6.
    EXPECT_EQ(coefficient, -6.0f);
}

TEST(TweakComponentEditors, LevelEditorStoresTheLiveGainsOfPre06) {
    EditedModule<pre_06> pre;
    float& headroom = pre.record<float>(kEditorsPre06Headroom);
    const LiveObjects live = pre.module->liveObjects(kEditorsPre06Headroom);
    ASSERT_NE(live.levelInverse, nullptr);
    TweakModuleDB editor(nullptr, "Headroom", wxSize(400, 300));
    // The editor gets the engine lock, the stored dB word and the live gain and inverse atomics
    // that pre_06's clipper reads.
    editor.set(pre.engine.engineLock(), &headroom, live.levelGain, live.levelInverse, 1);
    EXPECT_EQ(editor.slider()->getValue(), headroom);
    const int result = showEditor(editor, "tweak_db", [&] {
        expectSlidersComposed("tweak_db", {editor.slider()});
        dragEditorSlider(*editor.slider(), -6.0f);
        EXPECT_EQ(headroom, -6.0f);
        // The exact equalities mean the editor must compute gainFromDb(-6) and its reciprocal just
        // as the module's own level code does.
        const ClipperLevels levels = pre.module->clipperLevels();
        EXPECT_EQ(levels.gain, gainFromDb(-6.0f));
        EXPECT_EQ(levels.inverse, 1.0f / gainFromDb(-6.0f));
        pressEditorButton(editor, 10027);
    });
    EXPECT_EQ(result, 1);
}

}  // namespace
}  // namespace tmn::test
