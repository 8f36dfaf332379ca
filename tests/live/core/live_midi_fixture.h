#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "live/core/live_midi.h"
#include "live/core/midi_seams.h"
#include "live/core/preferences.h"
#include "live/core/scripted_midi_system.h"
#include "tests/live/core/live_audio_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/test_engine.h"

namespace tmn::test {

// A headless engine that records every MIDI message it is handed, in order, and can run a hook inside the call (as a
// modal loop would).
class MidiRecordingEngine : public TestEngine {
public:
    using Message = std::array<int, 3>;  // status, data 1, data 2
    bool OnMidi(int status, int data1, int data2) override {
        received.push_back({status, data1, data2});
        if (onMessage) onMessage();
        return TestEngine::OnMidi(status, data1, data2);
    }
    std::vector<Message> received;
    std::function<void()> onMessage;
};

// Poll timers that only record: every start with its interval and kind, and how many exist. tick() runs the newest
// timer's function, as its expiry would.
class RecordingPollTimerFactory : public MidiPollTimerFactory {
public:
    struct Start {
        int milliseconds;
        bool oneShot;
        bool operator==(const Start&) const = default;
    };
    std::unique_ptr<MidiPollTimer> create(std::function<void()> onTick) override;
    void tick();

    int created = 0;                   // timers made
    int alive = 0;                     // timers not yet destroyed
    std::vector<Start> starts;         // every start, in order
    int stops = 0;                     // every stop
    bool refuseStart = false;          // start answers false
    MidiPollTimer* newest = nullptr;   // the last timer made, while it exists
    std::function<void()> newestTick;  // its function
};

// The MIDI device dialog as a script: records the device id it was shown with and applies the pick.
class ScriptedMidiDevicesDialog : public MidiDevicesDialogRunner {
public:
    void run(int& deviceIn) override {
        shown.push_back(deviceIn);
        if (pick) deviceIn = *pick;
    }
    std::vector<int> shown;   // the id as each dialog opened
    std::optional<int> pick;  // the user's choice; none keeps the id
};

// LiveMidi on the scripted layer with a recording engine, recording timers, a scripted dialog, a scratch
// preferences store, scripted message boxes and the log captured. The layer is made from `script` on first use.
class LiveMidiFixture : public ::testing::Test {
protected:
    ~LiveMidiFixture() override;

    ScriptedMidiSystem& layer();
    LiveMidi& midi();
    // LiveMidi over another layer, for the fixture's collaborators; the fixture keeps the layer until LiveMidi is gone.
    LiveMidi& midiOn(std::unique_ptr<MidiSystem> system);
    // The layer's log lines that start with the given word.
    std::vector<std::string> layerCalls(const std::string& word);
    std::vector<std::string> messageTexts() const;
    // The log rows of one level, text only.
    std::vector<std::string> logTexts(uint32_t level) const;
    // The log rows after the first `mark` ones.
    std::vector<LogCapture::Row> rowsSince(std::size_t mark) const;

    MidiScript script;
    MidiRecordingEngine engine;
    qwxPref preferences;
    RecordingPollTimerFactory timers;
    ScriptedMidiDevicesDialog dialog;
    RecordingSplashSink splash;
    ScriptedMessagePresenter messages;
    LogCapture log;

private:
    std::unique_ptr<ScriptedMidiSystem> layer_;
    std::unique_ptr<MidiSystem> otherLayer_;  // the layer given to midiOn, if any
    std::unique_ptr<LiveMidi> midi_;
};

// A note-on, note-off or controller message as PortMidi delivers it.
PmMessage midiMessageOf(int status, int data1, int data2);

}  // namespace tmn::test
