/*
 * Drives LiveMidi through the scripted MIDI layer. It covers the startup device choice and its
 * failure boxes, the device listing on the log and splash, the poll timer and what a poll hands to
 * the engine, the devices dialog, and the stop, unprepare and destruction order. Most table tests
 * build their own layer, timers and dialog per row, so rows share no open input or timer. The
 * shared log is sliced with rowsSince from a mark taken before each row. Time is set by hand on
 * the layer, and timers fire only on tick(), so every delivery point is explicit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "live/core/port_time.h"
#include "live/core/port_time_clock.h"
#include "tests/live/core/live_midi_fixture.h"

namespace tmn::test {

namespace {

using LiveMidiStartUp = LiveMidiFixture;
using LiveMidiPoll = LiveMidiFixture;
using LiveMidiDevicesDialog = LiveMidiFixture;
using LiveMidiLifecycle = LiveMidiFixture;

using Received = std::vector<MidiRecordingEngine::Message>;

constexpr const char* kNoInputText = "No midi input devices, disabling midi...";
constexpr const char* kNoDeviceText = "No midi device selected. Will not use midi.";
// The filter word LiveMidi is expected to pass to the layer; the poll test finds it in the layer
// log as a decimal number.
constexpr int32_t kLiveMidiFilterWord = PM_FILT_ACTIVE | PM_FILT_SYSEX;

const ScriptedMidiDevice kPedalInput{"Pedal board", "ALSA", true, false};
const ScriptedMidiDevice kSynthOutput{"Synth out", "ALSA", false, true};
// A non-ASCII name checks that UTF-8 bytes reach the log and the message box unchanged.
const ScriptedMidiDevice kKeysBoth{"Keys \xc3\x84rger", "ALSA", true, true};

bool containsText(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(LiveMidiStartUp, DeviceListStoredChoiceAndOpenFailures) {
    struct StartUpCase {
        const char* name;
        std::vector<ScriptedMidiDevice> devices;
        PmDeviceID defaultInput;
        std::optional<int> stored;
        PmError openError;
        int deviceIn;                     // after preparation
        std::vector<std::string> opens;   // the layer's open calls
        std::vector<std::string> status;  // status lines after the device list
        const char* message;              // the open-failure box, or null
        const char* errorLine;            // its log line
    };
    // Each row sets the devices, the default input, an optional stored choice and the error the
    // layer's open returns. It then states the chosen id, the opens made, and the lines and box
    // that follow.
    const StartUpCase cases[] = {
        {"no devices", {}, pmNoDevice, {}, pmNoError, -1, {}, {kNoInputText, kNoDeviceText}, nullptr, nullptr},
        {"output only",
         {kSynthOutput},
         pmNoDevice,
         0,
         pmNoError,
         -1,
         {},
         {kNoInputText, kNoDeviceText},
         nullptr,
         nullptr},
        {"default input",
         {kSynthOutput, kPedalInput},
         1,
         {},
         pmNoError,
         1,
         {"open 1"},
         {"MIDI device 1 selected. Starting..."},
         nullptr,
         nullptr},
        {"stored choice over the default",
         {kPedalInput, kKeysBoth},
         0,
         1,
         pmNoError,
         1,
         {"open 1"},
         {"MIDI device 1 selected. Starting..."},
         nullptr,
         nullptr},
        {"no default, nothing stored",
         {kPedalInput},
         pmNoDevice,
         {},
         pmNoError,
         -1,
         {},
         {kNoDeviceText},
         nullptr,
         nullptr},
        {"stored device is an output",
         {kPedalInput, kSynthOutput},
         0,
         1,
         pmNoError,
         1,
         {"open 1"},
         {"MIDI device 1 selected. Starting..."},
         "Could not open MIDI device Synth out.\nError code -9999",
         "Could not open MIDI device Synth out"},
        {"stored id names no device",
         {kPedalInput},
         0,
         7,
         pmNoError,
         7,
         {"open 7"},
         {"MIDI device 7 selected. Starting..."},
         "Could not open MIDI device .\nError code -9999",
         "Could not open MIDI device "},
        {"host error at the open",
         {kKeysBoth},
         0,
         {},
         pmHostError,
         0,
         {"open 0"},
         {"MIDI device 0 selected. Starting..."},
         "Could not open MIDI device Keys \xc3\x84rger.\nError code -10000",
         "Could not open MIDI device Keys \xc3\x84rger"},
    };
    for (const StartUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fields in order: devices, queued events, default input, open error.
        MidiScript caseScript{c.devices, {}, c.defaultInput, c.openError};
        ScriptedMidiSystem system(caseScript);
        qwxPref store;
        // A stored choice wins over the default, but the output-only row shows it is ignored when
        // there is no input at all. The stored-output and missing-id rows show it is opened
        // without checking that it names an input.
        if (c.stored) store.setInt("midi device in", *c.stored);
        RecordingPollTimerFactory caseTimers;
        ScriptedMidiDevicesDialog noDialog;
        RecordingSplashSink noSplash;
        ScriptedMessagePresenter boxes;
        // Taken before LiveMidi exists, so only this row's log lines are read.
        const std::size_t logMark = log.rows().size();
        LiveMidi live(system, &engine, store, caseTimers, noDialog, noSplash);

        EXPECT_TRUE(live.prepare());
        EXPECT_EQ(live.deviceIn(), c.deviceIn);
        // An input counts as open only with exactly one open call and no failure box expected, so
        // failing opens give start() false and no timer.
        const bool opened = c.opens.size() == 1 && !c.message;
        EXPECT_EQ(live.start(), opened);
        EXPECT_EQ(live.inputOpen(), opened);
        EXPECT_EQ(caseTimers.alive, opened ? 1 : 0);

        std::vector<std::string> opens, status, errors;
        for (const std::string& line : system.log())
            if (line.rfind("open", 0) == 0) opens.push_back(line);
        for (const auto& row : rowsSince(logMark)) {
            // Every prepare logs the search line first, so it is left out and only the choice
            // lines are compared.
            if (row.level == LogLevel::Status && row.text != "Finding MIDI devices") status.push_back(row.text);
            if (row.level == LogLevel::Error) errors.push_back(row.text);
        }
        EXPECT_EQ(opens, c.opens);
        // The message box logs its own text after the lines of the start.
        if (c.message) status.resize(std::min(status.size(), c.status.size()));
        EXPECT_EQ(status, c.status);
        // The two rows with pmNoError still expect a box, so the failure there does not depend on
        // the scripted open error.
        if (c.message) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, c.message);
            EXPECT_EQ(boxes.shown[0].style, msg::kOk | msg::kIconError);
            EXPECT_TRUE(containsText(errors, c.errorLine));
        } else {
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_TRUE(errors.empty());
        }
        // stop() answers true only when it had an open input to close.
        EXPECT_TRUE(live.stop() == opened);
        EXPECT_TRUE(live.unprepare());
    }
}

TEST_F(LiveMidiStartUp, DeviceListGoesToTheLogAndToTheSplashWhileOneIsOpen) {
    script.devices = {kPedalInput, kSynthOutput, kKeysBoth};
    script.defaultInput = 0;
    for (const bool splashOpen : {true, false}) {
        SCOPED_TRACE(splashOpen ? "splash open" : "no splash");
        ScriptedMidiSystem system(script);
        RecordingSplashSink lines;
        lines.open = splashOpen;
        const std::size_t logMark = log.rows().size();
        LiveMidi live(system, &engine, preferences, timers, dialog, lines);
        live.prepare();

        // Splash lines and pauses appear only while the splash is open; the log gets the device
        // list either way.
        EXPECT_EQ(lines.lines,
                  splashOpen ? std::vector<std::string>{"2 midi input devices found"} : std::vector<std::string>{});
        EXPECT_EQ(lines.pauses, (splashOpen ? std::vector<int>{15, 15, 100} : std::vector<int>{}));
        std::vector<std::string> dump;
        std::vector<std::string> status;
        for (const auto& row : rowsSince(logMark)) {
            if (row.level == LogLevel::TextDump) dump.push_back(row.text);
            if (row.level == LogLevel::Status) status.push_back(row.text);
        }
        // The count line counts all three devices, but only inputs get a DEVICE line, so the
        // output at id 1 is skipped and the ids keep the layer's numbering.
        EXPECT_EQ(dump, (std::vector<std::string>{"Midi device counts: 3",
                                                  "DEVICE: 0,   Pedal board, ALSA, input:YES, output:no",
                                                  "DEVICE: 2,   Keys \xc3\x84rger, ALSA, input:YES, output:YES"}));
        EXPECT_EQ(status, std::vector<std::string>{"Finding MIDI devices"});
    }
}

TEST_F(LiveMidiStartUp, SplashStartsWithTheSearchLine) {
    splash.open = true;
    std::vector<std::string> seen;
    // Records each addLine before passing it on, keeping the order in which lines reach the
    // splash.
    struct FirstLineSplash : RecordingSplashSink {
        std::vector<std::string>* added;
        void addLine(const std::string& text) override {
            added->push_back(text);
            RecordingSplashSink::addLine(text);
        }
    } firstLines;
    firstLines.open = true;
    firstLines.added = &seen;
    ScriptedMidiSystem system(script);
    LiveMidi live(system, &engine, preferences, timers, dialog, firstLines);
    live.prepare();
    // This text differs in case and ending from the "Finding MIDI devices" status line in the log,
    // so the two are checked separately.
    EXPECT_EQ(seen, std::vector<std::string>{"Finding midi devices..."});
}

TEST_F(LiveMidiPoll, TimerRunsOneShotThenContinuouslyEvery20Ms) {
    script.devices = {kPedalInput};
    script.defaultInput = 0;
    midi().prepare();
    ASSERT_TRUE(midi().start());
    ASSERT_NE(midi().pollTimer(), nullptr);
    EXPECT_EQ(midi().pollTimer()->interval(), 20);
    EXPECT_TRUE(midi().pollTimer()->isOneShot());
    // The first expiry stops the one-shot timer and restarts the same timer as a repeating 20 ms
    // one.
    timers.tick();
    EXPECT_EQ(timers.stops, 1);
    EXPECT_EQ(midi().pollTimer()->interval(), 20);
    EXPECT_FALSE(midi().pollTimer()->isOneShot());
    timers.tick();
    using Start = RecordingPollTimerFactory::Start;
    // Each tick records another repeating start, and created stays 1 because the one timer is
    // restarted rather than replaced.
    EXPECT_EQ(timers.starts, (std::vector<Start>{{20, true}, {20, false}, {20, false}}));
    EXPECT_EQ(timers.created, 1);
}

TEST_F(LiveMidiPoll, OnePollHandsOverWhatArrivedInOrder) {
    struct PollCase {
        const char* name;
        std::vector<PmMessage> arriving;
        Received handedOver;
    };
    const PmMessage noteOn = midiMessageOf(0x90, 0x3C, 0x64);
    const PmMessage sysexStart = 0x097F7EF0;  // F0 7E 7F 09
    const PmMessage sysexTail = 0x00F70401;   // 01 04 F7
    // Each row queues messages after the start. Nothing is delivered until one tick polls them,
    // and then they arrive in order without the filtered kinds.
    const PollCase cases[] = {
        {"note-on as is", {noteOn}, {{0x90, 0x3C, 0x64}}},
        {"three notes in arrival order",
         {midiMessageOf(0x90, 60, 100), midiMessageOf(0x91, 64, 90), midiMessageOf(0x80, 60, 0)},
         {{0x90, 60, 100}, {0x91, 64, 90}, {0x80, 60, 0}}},
        {"sysex between two notes is filtered out",
         {midiMessageOf(0x90, 60, 100), sysexStart, 0x7F7F7F01, sysexTail, midiMessageOf(0x80, 60, 0)},
         {{0x90, 60, 100}, {0x80, 60, 0}}},
        {"active sensing is filtered out", {0xFE, midiMessageOf(0xB0, 7, 64)}, {{0xB0, 7, 64}}},
        {"a lone data chunk is not a message", {0x00403C12, midiMessageOf(0xC0, 5, 0)}, {{0xC0, 5, 0}}},
        {"nothing waiting", {}, {}},
    };
    for (const PollCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMidiSystem system(MidiScript{{kPedalInput}, {}, 0, pmNoError});
        // The clock is set before the open, and events at offset 0 are due as soon as the poll
        // runs.
        system.setNow(1000);
        MidiRecordingEngine recording;
        RecordingPollTimerFactory caseTimers;
        LiveMidi live(system, &recording, preferences, caseTimers, dialog, splash);
        live.prepare();
        ASSERT_TRUE(live.start());
        for (const PmMessage message : c.arriving) system.addEvent({0, message});
        EXPECT_TRUE(recording.received.empty());
        caseTimers.tick();
        EXPECT_EQ(recording.received, c.handedOver);
        // The filter call must appear in the layer log for every row, including the one with
        // nothing waiting.
        EXPECT_TRUE(containsText(system.log(), "filter " + std::to_string(kLiveMidiFilterWord)));
        live.stop();
    }
}

TEST_F(LiveMidiPoll, EventsArriveWithTheirTimeAfterTheOpen) {
    script.devices = {kPedalInput};
    script.defaultInput = 0;
    // Event times count from the open: with the clock at 100 when the input opens, the event at 50
    // is due at 150, so the tick at 149 delivers only the first.
    script.events = {{0, midiMessageOf(0x90, 60, 1)}, {50, midiMessageOf(0x90, 61, 2)}};
    layer().setNow(100);
    midi().prepare();
    midi().start();
    layer().setNow(149);
    timers.tick();
    EXPECT_EQ(engine.received, (Received{{0x90, 60, 1}}));
    layer().setNow(150);
    timers.tick();
    EXPECT_EQ(engine.received, (Received{{0x90, 60, 1}, {0x90, 61, 2}}));
}

TEST_F(LiveMidiPoll, TimeStampsComeFromPortTimeThroughTheWrapper) {
    // PortTime must be running at 1 ms resolution, because the open is expected to use
    // portTimeMilliseconds as its time function and the stamps are read from it.
    ASSERT_NE(Pt_Start(1, nullptr, nullptr), ptHostError);
    script.devices = {kPedalInput};
    script.defaultInput = 0;
    midi().prepare();
    midi().start();
    EXPECT_EQ(layer().openedTimeProc(), &portTimeMilliseconds);
    layer().addEvent({0, midiMessageOf(0xB0, 7, 64)});
    const PtTimestamp before = Pt_Time();
    timers.tick();
    const PtTimestamp after = Pt_Time();
    std::vector<std::string> events;
    for (const std::string& text : logTexts(LogLevel::Verbose))
        if (text.rfind("MIDI event: time ", 0) == 0) events.push_back(text);
    ASSERT_EQ(events.size(), 1u);
    // 17 is the length of "MIDI event: time ", so strtol reads the stamp that follows it.
    const long stamp = std::strtol(events[0].c_str() + 17, nullptr, 10);
    // The stamp lies between the two Pt_Time reads around the tick, so it is taken while the poll
    // runs.
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    // Bytes print in hex, width 2, space padded: 0xB0, 7, 64 give "b0  7 40".
    EXPECT_EQ(events[0], "MIDI event: time " + std::to_string(stamp) + ", b0  7 40");
}

TEST_F(LiveMidiPoll, EngineClosingTheInputInsideTheCallEndsThePoll) {
    script.devices = {kPedalInput};
    script.defaultInput = 0;
    script.events = {{0, midiMessageOf(0xC0, 1, 0)}, {0, midiMessageOf(0xC0, 2, 0)}};
    midi().prepare();
    midi().start();
    // Stopping from inside the engine call closes the input and destroys the timer mid-poll, so
    // the second queued message must not be read.
    engine.onMessage = [this] { midi().stop(); };
    timers.tick();
    EXPECT_EQ(engine.received, (Received{{0xC0, 1, 0}}));
    EXPECT_FALSE(midi().inputOpen());
    EXPECT_EQ(timers.alive, 0);
    EXPECT_EQ(layer().log().back(), "close");
}

TEST_F(LiveMidiPoll, EngineReopeningTheInputInsideTheCallKeepsOneTimer) {
    script.devices = {kPedalInput};
    script.defaultInput = 0;
    script.events = {{0, midiMessageOf(0xC0, 1, 0)}};
    midi().prepare();
    midi().start();
    // The hook clears itself first so only the first message reopens. The dialog keeps id 0, so
    // device 0 is closed and opened again.
    engine.onMessage = [this] {
        engine.onMessage = nullptr;
        midi().showDevicesDialog();
    };
    timers.tick();
    EXPECT_TRUE(midi().inputOpen());
    EXPECT_EQ(timers.alive, 1);
    // Two opens of device 0 and one live timer: the reopen inside the poll leaves no second timer
    // behind.
    EXPECT_EQ(layerCalls("open"), (std::vector<std::string>{"open 0", "open 0"}));
}

TEST_F(LiveMidiPoll, PollWithoutAnInputDoesNothing) {
    script.devices = {kPedalInput};
    // Before prepare, and after prepare without start, poll returns false and never reaches the
    // layer.
    EXPECT_FALSE(midi().poll());
    midi().prepare();
    EXPECT_FALSE(midi().poll());
    EXPECT_TRUE(layerCalls("poll").empty());
}

TEST_F(LiveMidiPoll, TimerThatCannotStartIsLoggedAndTheInputStaysOpen) {
    script.devices = {kPedalInput};
    script.defaultInput = 0;
    // Every timer start is refused; start() still reports the input open, and the failure goes
    // only to the error log, with no box.
    timers.refuseStart = true;
    midi().prepare();
    EXPECT_TRUE(midi().start());
    EXPECT_TRUE(midi().inputOpen());
    EXPECT_EQ(logTexts(LogLevel::Error), std::vector<std::string>{"Could not start timer"});
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LiveMidiDevicesDialog, ChoiceIsStoredAndTheInputReopened) {
    struct DialogCase {
        const char* name;
        std::optional<int> pick;
        std::vector<std::string> callsAfterDialog;  // open and close calls of the layer after the first open
        bool open;
    };
    const DialogCase cases[] = {
        {"same device again", 0, {"close", "open 0"}, true},
        {"other device", 1, {"close", "open 1"}, true},
        {"dialog left as it was", {}, {"close", "open 0"}, true},
        {"no device", -1, {"close"}, false},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMidiSystem system(MidiScript{{kPedalInput, kKeysBoth}, {}, 0, pmNoError});
        RecordingPollTimerFactory caseTimers;
        ScriptedMidiDevicesDialog picker;
        picker.pick = c.pick;
        qwxPref store;
        LiveMidi live(system, &engine, store, caseTimers, picker, splash);
        live.prepare();
        ASSERT_TRUE(live.start());
        // Cleared after the first open, so only the dialog's close and open calls are compared.
        system.clearLog();
        EXPECT_TRUE(live.showDevicesDialog());
        EXPECT_EQ(picker.shown, std::vector<int>{0});
        std::vector<std::string> calls;
        for (const std::string& line : system.log())
            if (line == "close" || line.rfind("open", 0) == 0) calls.push_back(line);
        EXPECT_EQ(calls, c.callsAfterDialog);
        // The store holds the pick, or the shown id 0 when the dialog kept it; the fallback of -2
        // would mean the key was never written.
        EXPECT_EQ(store.getInt("midi device in", -2), c.pick.value_or(0));
        EXPECT_EQ(live.inputOpen(), c.open);
        EXPECT_EQ(caseTimers.alive, c.open ? 1 : 0);
        // A reopen makes a new timer, so created is 2 after it, while a pick of -1 closes without
        // reopening and leaves 1.
        EXPECT_EQ(caseTimers.created, c.open ? 2 : 1);
        live.stop();
    }
}

TEST_F(LiveMidiDevicesDialog, BeforeTheStartTimerOpensOnceWithOneTimer) {
    script.devices = {kPedalInput, kKeysBoth};
    script.defaultInput = 0;
    dialog.pick = 1;
    // Opening the dialog before prepare prepares and opens the picked device at once.
    EXPECT_TRUE(midi().showDevicesDialog());
    EXPECT_TRUE(midi().midiPrepared());
    EXPECT_EQ(dialog.shown, std::vector<int>{0});
    EXPECT_TRUE(midi().inputOpen());

    // A later prepare and start neither initialize nor open again, and the one timer from the
    // dialog's open serves the polls.
    EXPECT_TRUE(midi().prepare());
    EXPECT_TRUE(midi().start());
    EXPECT_EQ(layerCalls("open"), std::vector<std::string>{"open 1"});
    EXPECT_EQ(layerCalls("initialize").size(), 1u);
    EXPECT_EQ(timers.created, 1);
    EXPECT_EQ(timers.alive, 1);
    EXPECT_EQ(midi().deviceIn(), 1);
    EXPECT_TRUE(messages.shown.empty());

    layer().addEvent({0, midiMessageOf(0x90, 1, 2)});
    timers.tick();
    EXPECT_EQ(engine.received, (Received{{0x90, 1, 2}}));
}

TEST_F(LiveMidiLifecycle, StopAndUnprepareAnswerAsTheStateSays) {
    script.devices = {kPedalInput};
    script.defaultInput = 0;
    // Stop with nothing open answers false at every stage. Unprepare answers true even when
    // nothing was prepared, and then calls no terminate.
    EXPECT_FALSE(midi().stop());
    EXPECT_TRUE(midi().unprepare());
    EXPECT_TRUE(layerCalls("terminate").empty());
    midi().prepare();
    EXPECT_FALSE(midi().stop());
    midi().start();
    EXPECT_TRUE(midi().stop());
    EXPECT_EQ(timers.alive, 0);
    EXPECT_FALSE(midi().stop());
    EXPECT_EQ(layerCalls("close").size(), 1u);
    EXPECT_TRUE(midi().unprepare());
    // A second unprepare is also true, and terminate is still called only once.
    EXPECT_TRUE(midi().unprepare());
    EXPECT_EQ(layerCalls("terminate").size(), 1u);
    EXPECT_FALSE(midi().midiPrepared());
}

TEST_F(LiveMidiLifecycle, UnprepareAndDestructionCloseAnOpenInput) {
    script.devices = {kPedalInput};
    script.defaultInput = 0;
    // Both paths must close the input before terminating the layer and must leave no timer alive.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destruction" : "unprepare");
        ScriptedMidiSystem system(script);
        RecordingPollTimerFactory caseTimers;
        {
            LiveMidi live(system, &engine, preferences, caseTimers, dialog, splash);
            live.prepare();
            live.start();
            if (!destroy) live.unprepare();
        }
        EXPECT_EQ(caseTimers.alive, 0);
        const std::vector<std::string>& calls = system.log();
        const auto close = std::find(calls.begin(), calls.end(), "close");
        ASSERT_NE(close, calls.end());
        // terminate is searched for only after the close, which checks their order.
        EXPECT_NE(std::find(close, calls.end(), "terminate"), calls.end());
    }
}

TEST_F(LiveMidiLifecycle, SecondStartWithAnOpenInputOpensNothing) {
    script.devices = {kPedalInput};
    script.defaultInput = 0;
    midi().prepare();
    EXPECT_TRUE(midi().start());
    // A second start with the input open answers true and opens nothing, logs no second time start
    // and makes no second timer.
    EXPECT_TRUE(midi().start());
    EXPECT_EQ(layerCalls("open").size(), 1u);
    EXPECT_EQ(layerCalls("time start").size(), 1u);
    EXPECT_EQ(timers.created, 1);
}

}  // namespace

}  // namespace tmn::test
