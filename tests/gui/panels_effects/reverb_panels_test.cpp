#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "gui/controls/knob.h"
#include "gui/controls/modal_guard.h"
#include "gui/controls/push_button.h"
#include "gui/tweak/tweak_module_genfilter.h"
#include "modules/effects/fx_02.h"
#include "modules/effects/reverb_2.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/shown_module.h"

namespace tmn::test {
namespace {

// Presses a character button, which is bound by id but kept in no field.
void pressCharacter(qwxModulePanel& panel, const char* resource) {
    auto* button = dynamic_cast<qwxPushButton*>(panel.FindWindow(wxXmlResource::GetXRCID(resource)));
    ASSERT_NE(button, nullptr) << resource;
    button->fireChangeEvent();
}

// A drag step of an editor slider, as its own drag sends it.
void dragCharacterSlider(qwxSlider& slider, float value) {
    slider.setValue(value);
    wxScrollEvent step(wxEVT_SCROLL_THUMBTRACK, slider.GetId(), static_cast<int>(value), 0);
    step.SetEventObject(&slider);
    slider.GetEventHandler()->ProcessEvent(step);
}

// "IDS_CHAR2" opens the filter editor titled "Character 2" at 400 x 300 on the record at 48 and character filter 2;
// a frequency change goes to them alone. Closing leaves the module prepared as it was (its pre-delay lines, which
// every preparation makes anew, are the same) and the knobs untouched.
TEST(ReverbPanels, CharacterEditorChangesOnlyItsRecordAndFilter) {
    ShownModule shown("reverb_2");
    auto* reverb = dynamic_cast<reverb_2*>(shown.module);
    ASSERT_NE(reverb, nullptr);
    const std::vector<std::uint8_t> before = reverb->OnGetPreset();
    const qwxDelayline* line = reverb->preDelayLine(0);
    ASSERT_NE(line, nullptr);
    const float otherFrequencies[] = {reverb->colourFilter(0).frequency(), reverb->colourFilter(2).frequency()};
    auto* length = dynamic_cast<qwxKnob*>(shown.tablePanel()->FindWindow(wxXmlResource::GetXRCID("IDS_LENGTH")));
    ASSERT_NE(length, nullptr);
    const float lengthShown = length->getValue();
    const int lastId = shown.tablePanel()->lastParameterId();
    ExpectModal modal([&](wxDialog& dialog) {
        auto* editor = dynamic_cast<TweakModuleGenfilter*>(&dialog);
        if (!editor) return static_cast<int>(wxID_CANCEL);
        EXPECT_EQ(editor->GetTitle(), "Character 2");
        EXPECT_EQ(editor->GetParent(), shown.panel());
        for (int control = 0; control < kGenfilterSliderCount; ++control)
            EXPECT_TRUE(editor->slider(static_cast<GenfilterControl>(control))->IsEnabled()) << "option word 0";
        dragCharacterSlider(*editor->slider(GenfilterControl::Frequency), 2400.0f);
        return static_cast<int>(wxID_OK);
    });
    pressCharacter(*shown.panel(), "IDS_CHAR2");
    EXPECT_EQ(modal.count(), 1);
    EXPECT_EQ(reverb->colourFilter(1).frequency(), 2400.0f);
    EXPECT_EQ(reverb->colourFilter(0).frequency(), otherFrequencies[0]);
    EXPECT_EQ(reverb->colourFilter(2).frequency(), otherFrequencies[1]);
    const std::vector<std::uint8_t> after = reverb->OnGetPreset();
    ASSERT_EQ(after.size(), before.size());
    const std::size_t frequencyWord = offsetof(Reverb2PresetData, colour2) + offsetof(GenfilterSettings, frequency);
    for (std::size_t k = 0; k < after.size(); ++k) {
        const bool inWord = k >= frequencyWord && k < frequencyWord + sizeof(float);
        if (!inWord) {
            EXPECT_EQ(after[k], before[k]) << "byte " << k;
        }
    }
    float stored = 0.0f;
    std::memcpy(&stored, after.data() + frequencyWord, sizeof stored);
    EXPECT_EQ(stored, 2400.0f);
    EXPECT_TRUE(reverb->isPrepared());
    EXPECT_EQ(reverb->preDelayLine(0), line) << "not prepared again";
    EXPECT_EQ(length->getValue(), lengthShown);
    EXPECT_EQ(shown.tablePanel()->lastParameterId(), lastId) << "the button sets no parameter";
}

// While a character editor is open, the live host's MIDI poll (a GUI-thread timer) sends a program change: the
// program loads only after the editor has closed and its handler has ended, with the module still the chain's.
TEST(ReverbPanels, ProgramChangeWaitsForTheCharacterEditor) {
    ShownModule shown("fx_02");
    FakeEngineClock clock;
    shown.engine->saveAsNewProgram();
    shown.engine->saveAsNewProgram();
    clock.advance(2000);
    qwxModuleCore* module = shown.module;
    const std::uint64_t serial = module->getSerial();
    ASSERT_EQ(shown.engine->getCurrentProgram(), 1) << "the last program saved is the current one";
    bool fired = false;
    wxTimer midiPoll;
    midiPoll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        shown.engine->processMidiMessage(0xC0, 0, 0);
        fired = true;
    });
    ExpectModal modal([&](wxDialog& dialog) {
        dialog.CallAfter([&] {
            midiPoll.StartOnce(1);
            EXPECT_TRUE(pumpUntil([&] { return fired; }));
            EXPECT_TRUE(isInModalLoop());
            pumpUntilIdle();
            EXPECT_EQ(shown.engine->getCurrentProgram(), 1);
            EXPECT_EQ(shown.engine->positionOfModule(module, serial), 0);
            dialog.EndModal(wxID_OK);
        });
        return static_cast<int>(wxID_NONE);
    });
    pressCharacter(*shown.panel(), "IDS_CHAR1");
    EXPECT_EQ(modal.count(), 1);
    EXPECT_EQ(shown.engine->positionOfModule(module, serial), 0) << "the handler ended with its module alive";
    EXPECT_TRUE(pumpUntil([&] { return shown.engine->getCurrentProgram() == 0; }));
    EXPECT_EQ(shown.engine->positionOfModule(module, serial), -1) << "the program replaced the module";
    EXPECT_EQ(shown.engine->chainModules().size(), 1u);
}

}  // namespace
}  // namespace tmn::test
