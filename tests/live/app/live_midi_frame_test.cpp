#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "live/core/scripted_midi_system.h"
#include "live/live_midi_controller.h"
#include "live/main_frame.h"
#include "live/midi_poll_timer.h"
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

}  // namespace
}  // namespace tmn::test
