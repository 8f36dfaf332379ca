#pragma once

#include <memory>
#include <string>

#include "live/core/audio_devices_seams.h"
#include "live/core/live_controllers.h"
#include "live/core/midi_seams.h"
#include "live/core/midi_system.h"

class qwxGenericNative;
class qwxPref;

namespace tmn {

// The live host's MIDI input: one input device, chosen in the preferences or the MIDI device dialog, drained by the
// poll timer into the engine. Every operation, the poll included, runs on the GUI thread.
class LiveMidi : public MidiController {
public:
    static constexpr int kPollIntervalMs = 20;
    static constexpr int32_t kInputBufferEvents = 100;
    // Active sensing and system-exclusive input never reach the poll.
    static constexpr int32_t kInputFilters = PM_FILT_ACTIVE | PM_FILT_SYSEX;

    LiveMidi(MidiSystem& system, qwxGenericNative* engine, qwxPref& preferences, MidiPollTimerFactory& timers,
             MidiDevicesDialogRunner& dialog, SplashLineSink& splash);
    // Closes the input and terminates the layer when still prepared.
    ~LiveMidi() override;
    LiveMidi(const LiveMidi&) = delete;
    LiveMidi& operator=(const LiveMidi&) = delete;

    // Once per run: initialises the layer, lists the input devices and reads "midi device in". Never touches an
    // input already open.
    bool prepare() override { return prepareMidiSubSystem(); }
    // Opens the chosen input and starts the poll timer: true when an input is open.
    bool start() override { return startMidi(); }
    // Stops the poll timer and closes the input: true when there was one.
    bool stop() override { return stopMidi(); }
    bool unprepare() override { return unprepareMidiSubSystem(); }
    // Prepares when not yet done, shows the dialog, stores the choice and reopens the input.
    bool showDevicesDialog() override;
    // Hands every waiting event to the engine in arrival order; false without an open input.
    bool poll() override { return OnTimerMidiPoll(); }

    bool prepareMidiSubSystem();
    bool startMidi();
    bool stopMidi();
    bool unprepareMidiSubSystem();
    bool OnTimerMidiPoll();
    void OnMidiDevices();

    bool midiPrepared() const { return midiPrepared_; }
    bool inputOpen() const { return midiStream_ != nullptr; }
    int deviceIn() const { return midiDeviceIn_; }
    // The poll timer while an input is open, null otherwise.
    const MidiPollTimer* pollTimer() const { return midiPollTimer_.get(); }

private:
    std::string deviceName(PmDeviceID device);
    void reportOpenFailure(PmError error);
    void handOver(const PmEvent& event);

    MidiSystem& system_;               // the PortMidi and PortTime calls
    qwxGenericNative* engine_;         // receives every message; not owned
    qwxPref& preferences_;             // the live host's preferences
    MidiPollTimerFactory& timers_;     // makes the poll timer
    MidiDevicesDialogRunner& dialog_;  // shows the MIDI device dialog
    SplashLineSink& splash_;           // the start-up splash

    bool midiPrepared_ = false;                     // prepareMidiSubSystem has run
    PortMidiStream* midiStream_ = nullptr;          // the open input, null when none
    int midiDeviceIn_ = pmNoDevice;                 // device id of the input; -1: no MIDI
    std::unique_ptr<MidiPollTimer> midiPollTimer_;  // exists exactly while an input is open
};

}  // namespace tmn
