#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "live/core/live_controllers.h"
#include "live/core/scripted_midi_system.h"
#include "live/live_session.h"

namespace tmn::test {

// What the recording controllers were asked, in order ("audio prepare", "midi start", ...).
using ControllerCalls = std::vector<std::string>;

std::unique_ptr<AudioController> recordingAudioController(std::shared_ptr<ControllerCalls> calls);
std::unique_ptr<MidiController> recordingMidiController(std::shared_ptr<ControllerCalls> calls);

// A live session on the harness's installation with a program folder of its own, recording controllers and the
// splash clock held at a time the test sets. Removes the preferences file before and after.
class LiveAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a new session on the program folder (the fixture's own by default).
    void startSession(const std::string& programFolder = {});
    // Starts a new session on the fixture's program folder with the audio controller (recording audio when null) and
    // the program's MIDI controller over a scripted layer, its frame the top window; answers the layer, owned by the
    // frame's controller.
    ScriptedMidiSystem* startScriptedMidiSession(MidiScript script, std::unique_ptr<AudioController> audio = nullptr);
    // Closes the frame by force, pumps until it is gone, then ends the session (chain written, engine deleted,
    // preferences saved).
    void closeAndFinish();
    std::string preferencesPath() const;

    static void setClockMs(long long ms);

    std::filesystem::path programFolder;
    std::shared_ptr<ControllerCalls> calls = std::make_shared<ControllerCalls>();
    std::unique_ptr<LiveSession> session;
};

}  // namespace tmn::test
