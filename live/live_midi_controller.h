#pragma once

#include <memory>

#include "live/core/live_controllers.h"
#include "live/core/live_midi.h"
#include "live/core/midi_system.h"
#include "live/current_splash_lines.h"
#include "live/midi_devices_runner.h"
#include "live/midi_poll_timer.h"

class qwxGenericNative;
class qwxPref;

namespace tmn {

// The live host's MIDI input on a MIDI layer, with the start-up splash, the MIDI device dialog and the poll timer
// owned by the application's top window (the main frame). GUI thread.
class WxMidiController : public MidiController {
public:
    WxMidiController(std::unique_ptr<MidiSystem> system, qwxGenericNative& engine, qwxPref& preferences);
    bool prepare() override { return midi_.prepare(); }
    bool start() override { return midi_.start(); }
    bool stop() override { return midi_.stop(); }
    bool unprepare() override { return midi_.unprepare(); }
    bool showDevicesDialog() override { return midi_.showDevicesDialog(); }
    bool poll() override { return midi_.poll(); }

    LiveMidi& liveMidi() { return midi_; }

private:
    std::unique_ptr<MidiSystem> system_;  // the PortMidi calls, real or scripted
    CurrentSplashLines splash_;           // the start-up splash
    MididevicesRunner dialog_;            // the device dialog
    WxMidiPollTimerFactory timers_;       // poll timers owned by the main frame
    LiveMidi midi_;                       // the input logic
};

// On the installed PortMidi.
std::unique_ptr<MidiController> makePortMidiController(qwxGenericNative& engine, qwxPref& preferences);
// On the given layer (a scripted one in the test build of the program).
std::unique_ptr<MidiController> makeMidiController(std::unique_ptr<MidiSystem> system, qwxGenericNative& engine,
                                                   qwxPref& preferences);

}  // namespace tmn
