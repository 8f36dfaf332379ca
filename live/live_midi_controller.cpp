/*
 * Builds the wx MIDI controller by wiring its MIDI layer, device dialog, poll timers and splash
 * into LiveMidi.
 */
#include "live/live_midi_controller.h"

#include <wx/app.h>
#include <wx/window.h>

#include "live/core/port_midi_system.h"

namespace tmn {

namespace {

// Passed as a function and not as a window, so the timer owner is looked up when it is needed;
// null while there is no application object.
wxEvtHandler* applicationTopWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

}  // namespace

// Declaration order matters: system_ comes first, so it is built before dialog_ and midi_
// dereference it, and splash_, dialog_ and timers_ all exist before midi_ takes references to
// them.
WxMidiController::WxMidiController(std::unique_ptr<MidiSystem> system, qwxGenericNative& engine, qwxPref& preferences)
    : system_(std::move(system)),
      dialog_(*system_),
      timers_(applicationTopWindow),
      midi_(*system_, &engine, preferences, timers_, dialog_, splash_) {}

std::unique_ptr<MidiController> makePortMidiController(qwxGenericNative& engine, qwxPref& preferences) {
    return makeMidiController(std::make_unique<PortMidiSystem>(), engine, preferences);
}

std::unique_ptr<MidiController> makeMidiController(std::unique_ptr<MidiSystem> system, qwxGenericNative& engine,
                                                   qwxPref& preferences) {
    return std::make_unique<WxMidiController>(std::move(system), engine, preferences);
}

}  // namespace tmn
