/*
 * Runs the frame's MIDI devices command end to end on a scripted MIDI layer. The command opens the
 * dialog over the frame, and the test's ExpectModal callback checks the list and may pick an item.
 * Afterwards the result is read from the preferences and from the layer's call log. The fixture
 * starts a session wired to the script and keeps a non-owning pointer to its layer.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include "live/core/scripted_midi_system.h"
#include "live/live_midi_controller.h"
#include "live/main_frame.h"
#include "live/midi_devices_dialog.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/live/app/live_app_fixture.h"

namespace tmn::test {
namespace {

// The frame's "MIDI devices" on a scripted layer: a pedal board (the default), an output-only synth and a keyboard.
class MididevicesRunnerTest : public LiveAppTest {
protected:
    void SetUp() override {
        LiveAppTest::SetUp();
        // There are three devices: ids 0 and 2 are inputs and id 1 is output only, so the dialog
        // lists two items.
        layer = startScriptedMidiSession(MidiScript{
            {{"Pedal board", "ALSA", true, false}, {"Synth out", "ALSA", false, true}, {"Keys", "ALSA", true, true}},
            {},
            0,
            pmNoError});
    }
    // Keeps only the open and close entries from the layer's log, in order, and drops every other
    // call.
    std::vector<std::string> opensAndCloses() const {
        std::vector<std::string> calls;
        std::copy_if(layer->log().begin(), layer->log().end(), std::back_inserter(calls),
                     [](const std::string& line) { return line.rfind("open", 0) == 0 || line == "close"; });
        return calls;
    }

    ScriptedMidiSystem* layer = nullptr;  // owned by the frame's controller
};

// The dialog opens over the frame with the layer's input devices and the open device selected; its pick (or none)
// is stored and the input reopened on it.
TEST_F(MididevicesRunnerTest, TheDialogsPickIsStoredAndOpened) {
    struct MidiRunnerCase {
        const char* name;
        int pickItem;  // -1: closed without a pick
        int device;
    };
    const MidiRunnerCase cases[] = {{"no pick reopens the same device", -1, 0}, {"the keyboard", 1, 2}};
    mainFrame& frame = *session->frame();
    // MIDI must be prepared and started so that an input is open before the dialog appears.
    ASSERT_TRUE(frame.midi().prepare());
    ASSERT_TRUE(frame.midi().start());
    for (const MidiRunnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        layer->clearLog();
        // The device open before the command: it maps to list item 0 for device 0 and to item 1
        // otherwise.
        const int before = dynamic_cast<WxMidiController&>(frame.midi()).liveMidi().deviceIn();
        wxWeakRef<wxDialog> shown;
        ExpectModal modal([&](wxDialog& dialog) {
            shown = &dialog;
            auto* devices = dynamic_cast<Mididevices*>(&dialog);
            EXPECT_NE(devices, nullptr);
            // Without a Mididevices dialog, the callback stops here instead of dereferencing null.
            if (!devices) return static_cast<int>(wxID_CANCEL);
            EXPECT_EQ(devices->GetTitle(), "MIDI devices");
            EXPECT_EQ(devices->GetParent(), &frame);
            wxChoice& list = *devices->inputList();
            EXPECT_EQ(list.GetCount(), 2u);
            EXPECT_EQ(list.GetString(0), "Pedal board");
            EXPECT_EQ(list.GetString(1), "Keys");
            EXPECT_EQ(list.GetSelection(), before == 0 ? 0 : 1);
            if (c.pickItem >= 0) {
                list.SetSelection(c.pickItem);
                wxCommandEvent picked(wxEVT_CHOICE, list.GetId());
                picked.SetEventObject(&list);
                picked.SetInt(c.pickItem);
                list.GetEventHandler()->ProcessEvent(picked);
            }
            return static_cast<int>(wxID_CANCEL);
        });
        wxCommandEvent command(wxEVT_MENU, XRCID("IDS_MIDI_DEVICES"));
        command.SetEventObject(&frame);
        frame.GetEventHandler()->ProcessEvent(command);
        EXPECT_EQ(modal.count(), 1);
        // The default of -2 sets a missing key apart from any stored id, including -1.
        EXPECT_EQ(session->preferences().getInt("midi device in", -2), c.device);
        // After the dialog there is exactly one close and one open, on the stored device; picking
        // Keys, item 1, gives open 2.
        EXPECT_EQ(opensAndCloses(), (std::vector<std::string>{"close", "open " + std::to_string(c.device)}));
        pumpUntilIdle();
        // The weak reference clears itself when the dialog is deleted, so null proves the command
        // destroyed it.
        EXPECT_EQ(shown.get(), nullptr) << "the dialog was destroyed";
    }
}

}  // namespace
}  // namespace tmn::test
