#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "engine/bridge/message.h"
#include "engine/generic_native.h"
#include "live/core/scripted_midi_system.h"
#include "live/live_midi_controller.h"
#include "live/main_frame.h"
#include "live/midi_poll_timer.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/live/app/live_app_fixture.h"

namespace tmn::test {
namespace {

// The frame with its MIDI controller on a scripted layer (a pedal board as default input) and recording audio.
class LiveMidiFrameTest : public LiveAppTest {
protected:
    void startWithScriptedMidi(MidiScript script) { layer = startScriptedMidiSession(std::move(script)); }
    LiveMidi& liveMidi() { return dynamic_cast<WxMidiController&>(session->frame()->midi()).liveMidi(); }
    const WxMidiPollTimer* pollTimer() { return dynamic_cast<const WxMidiPollTimer*>(liveMidi().pollTimer()); }
    long layerCalls(const std::string& call) { return std::count(layer->log().begin(), layer->log().end(), call); }

    static MidiScript pedalBoard() { return MidiScript{{{"Pedal board", "ALSA", true, false}}, {}, 0, pmNoError}; }

    ScriptedMidiSystem* layer = nullptr;  // owned by the frame's controller
};

TEST_F(LiveMidiFrameTest, PollTimerOfTheFrameExistsExactlyWhileAnInputIsOpen) {
    startWithScriptedMidi(pedalBoard());
    mainFrame& frame = *session->frame();
    EXPECT_EQ(liveMidi().pollTimer(), nullptr);
    ASSERT_TRUE(liveMidi().prepare());
    EXPECT_EQ(liveMidi().pollTimer(), nullptr);
    ASSERT_TRUE(liveMidi().start());

    ASSERT_NE(pollTimer(), nullptr);
    const wxTimer& timer = pollTimer()->timer();
    EXPECT_EQ(timer.GetOwner(), &frame);
    EXPECT_EQ(timer.GetId(), mainFrame::kMidiPollTimerId);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_TRUE(timer.IsOneShot());
    EXPECT_EQ(timer.GetInterval(), 20);

    layer->addEvent({0, Pm_Message(0xB0, 7, 64)});
    ASSERT_TRUE(pumpUntil([&] { return layerCalls("read") >= 1; }));
    ASSERT_TRUE(pumpUntil([&] { return layerCalls("poll") >= 3; }));
    ASSERT_NE(pollTimer(), nullptr);
    EXPECT_TRUE(pollTimer()->timer().IsRunning());
    EXPECT_FALSE(pollTimer()->timer().IsOneShot());
    EXPECT_EQ(pollTimer()->timer().GetInterval(), 20);

    EXPECT_TRUE(liveMidi().stop());
    EXPECT_EQ(liveMidi().pollTimer(), nullptr);
    const long polls = layerCalls("poll");
    wxMilliSleep(60);
    pumpUntilIdle();
    EXPECT_EQ(layerCalls("poll"), polls);
}

TEST_F(LiveMidiFrameTest, MidiDevicesCommandBeforeTheStartTimerOpensTheInputOnce) {
    startWithScriptedMidi(pedalBoard());
    mainFrame& frame = *session->frame();
    ASSERT_TRUE(frame.startTimerPending());
    wxCommandEvent command(wxEVT_MENU, XRCID("IDS_MIDI_DEVICES"));
    command.SetEventObject(&frame);
    {
        ExpectModal closed([](wxDialog&) { return static_cast<int>(wxID_CANCEL); });
        frame.GetEventHandler()->ProcessEvent(command);
        EXPECT_EQ(closed.count(), 1);
    }
    EXPECT_TRUE(liveMidi().inputOpen());
    ASSERT_NE(pollTimer(), nullptr);
    EXPECT_EQ(session->preferences().getInt("midi device in", -2), 0);

    EXPECT_TRUE(frame.midi().prepare());
    EXPECT_TRUE(frame.midi().start());
    EXPECT_EQ(layerCalls("open 0"), 1);
}

TEST_F(LiveMidiFrameTest, FailedOpenLeavesNoTimerAndShowsTheMessage) {
    MidiScript script = pedalBoard();
    script.openError = pmHostError;
    startWithScriptedMidi(script);
    MessageAnswers boxes;
    liveMidi().prepare();
    EXPECT_FALSE(liveMidi().start());
    EXPECT_EQ(liveMidi().pollTimer(), nullptr);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Could not open MIDI device Pedal board.\nError code -10000");
}

// Ends a modal dialog shown for the test: a dialog of wx's own, or the message box through its GTK dialog.
void endShownDialog(wxDialog& dialog) {
    if (dialog.IsModal()) {
        dialog.EndModal(wxID_OK);
        return;
    }
    if (auto* widget = static_cast<GtkWidget*>(dialog.GetHandle()); widget && GTK_IS_DIALOG(widget))
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);
}

// The audio of a machine without a sound card: its preparation shows the device dialog, or its start the box saying
// the device could not be opened; no audio runs.
class NoSoundCardAudio : public AudioController {
public:
    explicit NoSoundCardAudio(bool dialogAtPrepare) : dialogAtPrepare(dialogAtPrepare) {}
    bool prepare() override {
        if (dialogAtPrepare) {
            wxDialog dialog(wxTheApp->GetTopWindow(), wxID_ANY, "Audio devices");
            dialog.ShowModal();
        }
        return true;
    }
    bool start() override {
        if (!dialogAtPrepare) qwxMessageText(msg::kOk | msg::kIconError, "The audio device could not be opened.");
        return false;
    }
    bool stop() override { return false; }
    bool unprepare() override { return true; }
    bool showDevicesDialog() override { return true; }

private:
    bool dialogAtPrepare;  // the dialog at preparation, else the box at the start
};

// The pedals are read while the start-up's audio dialog or box is open; each program change waits, and the last one
// loads once it has closed.
TEST_F(LiveMidiFrameTest, TheLastProgramChangeReadBehindTheStartUpBoxOrDialogLoadsWhenItCloses) {
    struct HeldAtStartCase {
        const char* name;
        bool dialogAtPrepare;
    };
    FakeEngineClock clock;
    for (const HeldAtStartCase c : {HeldAtStartCase{"box", false}, HeldAtStartCase{"audio dialog", true}}) {
        SCOPED_TRACE(c.name);
        layer = startScriptedMidiSession(pedalBoard(), std::make_unique<NoSoundCardAudio>(c.dialogAtPrepare));
        clock.advance(2000);  // past the guard after the session's chunk load
        qwxGenericNative& engine = *session->engine();
        const int before = engine.getCurrentProgram();
        ExpectModal modal([&](wxDialog& dialog) {
            wxTheApp->CallAfter([&] {
                layer->addEvent({0, Pm_Message(0xC0, 10, 0)});
                layer->addEvent({0, Pm_Message(0xC0, 11, 0)});
                EXPECT_TRUE(pumpUntil([&] { return layerCalls("read") >= 2; })) << "the pedals are read meanwhile";
                EXPECT_EQ(engine.getCurrentProgram(), before) << "nothing loads while it is open";
                endShownDialog(dialog);
            });
            return static_cast<int>(wxID_NONE);
        });
        ASSERT_TRUE(pumpUntil([&] { return !session->frame()->startTimerPending(); }));
        EXPECT_EQ(modal.count(), 1);
        EXPECT_TRUE(pumpUntil([&] { return engine.getCurrentProgram() == 11; }))
            << "program " << engine.getCurrentProgram();
        closeAndFinish();
    }
}

}  // namespace
}  // namespace tmn::test
