#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "gui/controls/knob.h"
#include "gui/controls/modal_guard.h"
#include "gui/controls/push_button.h"
#include "gui/panels/utl_tube_gui.h"
#include "gui/tweak/tweak_module_tonestack.h"
#include "gui/tweak/tweak_module_tube_v2.h"
#include "modules/tools/utl_tonestack.h"
#include "modules/tools/utl_tube.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/shown_module.h"

namespace tmn::test {
namespace {

// Presses a tool's editor button, which is bound by id but kept in no field.
void pressToolEditor(qwxModulePanel& panel, const char* resource) {
    auto* button = dynamic_cast<qwxPushButton*>(panel.FindWindow(wxXmlResource::GetXRCID(resource)));
    ASSERT_NE(button, nullptr) << resource;
    button->fireChangeEvent();
}

// Sets the tint's inputs for its life.
class FixedTint {
public:
    explicit FixedTint(panels::TubeTintInputs inputs) {
        utl_tube_gui::setTintSource([inputs](const void*) { return inputs; });
    }
    ~FixedTint() { utl_tube_gui::setTintSource({}); }
};

// The tint's two inputs, set through the seam, give the modifyHsl arguments of the worked formula; other inputs
// give other arguments.
TEST(ToolPanels, TubeTintComesFromItsInputs) {
    panels::TubeTint tints[2];
    const panels::TubeTintInputs inputs[2] = {{0x1234, 42}, {0x1207, 7}};
    for (int k = 0; k < 2; ++k) {
        FixedTint fixed(inputs[k]);
        ShownModule shown("utl_tube");
        auto* panel = dynamic_cast<utl_tube_gui*>(shown.panel());
        ASSERT_NE(panel, nullptr);
        tints[k] = panel->tint();
        EXPECT_EQ(tints[k], panels::tubeTintOf(inputs[k]));
    }
    EXPECT_FLOAT_EQ(tints[0].hue, 0.05f - 0.001f * 0x34);
    EXPECT_FLOAT_EQ(tints[0].factor, 1.1f - 0.002f * 42);
    EXPECT_NE(tints[0], tints[1]);
}

// Each tool's button opens its editor, titled as it stands, over the panel. Closing it unchanged leaves the
// module prepared, and the reflect its preparation posts refreshes the panel.
TEST(ToolPanels, EditorsOpenOnTheirModule) {
    struct EditorCase {
        const char* module;
        const char* button;
        const char* title;
        const char* knob;
        int knobId;
    };
    const EditorCase cases[] = {{"utl_tube", "IDS_TUBE", "Tube", "IDS_INPUT_ADJUST", utl_tube::kInputLevelId},
                                {"utl_tonestack", "IDS_TONESTACK", "Tonestack", "IDS_BASS", utl_tonestack::kBassId}};
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.module);
        ShownModule shown(c.module);
        auto* knob = dynamic_cast<qwxKnob*>(shown.panel()->FindWindow(wxXmlResource::GetXRCID(c.knob)));
        ASSERT_NE(knob, nullptr);
        const float stored = shown.floatOf(c.knobId);
        ExpectModal modal([&](wxDialog& dialog) {
            const bool tube = dynamic_cast<TweakModuleTubeV2*>(&dialog) != nullptr;
            const bool tonestack = dynamic_cast<TweakModuleTonestack*>(&dialog) != nullptr;
            EXPECT_TRUE(std::string(c.module) == "utl_tube" ? tube : tonestack);
            EXPECT_EQ(dialog.GetTitle(), c.title);
            EXPECT_EQ(dialog.GetParent(), shown.panel());
            EXPECT_TRUE(isInModalLoop());
            knob->setValue(stored + 1.0f);
            return static_cast<int>(wxID_CANCEL);
        });
        pressToolEditor(*shown.panel(), c.button);
        EXPECT_EQ(modal.count(), 1);
        EXPECT_TRUE(shown.module->isPrepared());
        EXPECT_TRUE(pumpUntil([&] { return knob->getValue() == stored; })) << "the posted reflect refreshed";
    }
}

// While a tool's editor is open, the live host's MIDI poll (a GUI-thread timer) sends a program change: the program
// loads only after the editor has closed and the handler has prepared the module, still the chain's.
TEST(ToolPanels, ProgramChangeWaitsForTheEditors) {
    for (const auto& [name, button] :
         {std::pair{"utl_tube", "IDS_TUBE"}, std::pair{"utl_tonestack", "IDS_TONESTACK"}}) {
        SCOPED_TRACE(name);
        FakeEngineClock clock;
        ShownModule shown(name);
        shown.engine->saveAsNewProgram();
        shown.engine->saveAsNewProgram();
        clock.advance(2000);
        qwxModuleCore* module = shown.module;
        const std::uint64_t serial = module->getSerial();
        const int saved = shown.engine->getCurrentProgram();
        const int earlier = saved - 1;
        bool fired = false;
        wxTimer midiPoll;
        midiPoll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            shown.engine->processMidiMessage(0xC0, earlier, 0);
            fired = true;
        });
        ExpectModal modal([&](wxDialog& dialog) {
            dialog.CallAfter([&] {
                midiPoll.StartOnce(1);
                EXPECT_TRUE(pumpUntil([&] { return fired; }));
                pumpUntilIdle();
                EXPECT_EQ(shown.engine->getCurrentProgram(), saved);
                EXPECT_EQ(shown.engine->positionOfModule(module, serial), 0);
                dialog.EndModal(wxID_OK);
            });
            return static_cast<int>(wxID_NONE);
        });
        pressToolEditor(*shown.panel(), button);
        EXPECT_EQ(modal.count(), 1);
        EXPECT_EQ(shown.engine->positionOfModule(module, serial), 0) << "the handler ended with its module alive";
        EXPECT_TRUE(module->isPrepared());
        EXPECT_TRUE(pumpUntil([&] { return shown.engine->getCurrentProgram() == earlier; }));
        EXPECT_EQ(shown.engine->positionOfModule(module, serial), -1) << "the program replaced the module";
    }
}

}  // namespace
}  // namespace tmn::test
