/*
 * Do-nothing audio and MIDI controllers for builds without them: every operation, poll included,
 * goes through one helper that logs the operation's name at status level and reports failure. The
 * two factories hand out each object as an owned pointer.
 */
#include "live/core/live_controllers.h"

#include "engine/log/trace_log.h"

namespace tmn {

namespace {

// Answers false so every caller treats the call as failed; the caller's label is the first part of
// the log line.
bool notAvailable(const char* operation) {
    pbLog(LogLevel::Status, "%s: not available in this build", operation);
    return false;
}

class NullAudioController : public AudioController {
public:
    bool prepare() override { return notAvailable("Audio prepare"); }
    bool start() override { return notAvailable("Audio start"); }
    bool stop() override { return notAvailable("Audio stop"); }
    bool unprepare() override { return notAvailable("Audio unprepare"); }
    bool showDevicesDialog() override { return notAvailable("Audio devices"); }
};

class NullMidiController : public MidiController {
public:
    bool prepare() override { return notAvailable("MIDI prepare"); }
    bool start() override { return notAvailable("MIDI start"); }
    bool stop() override { return notAvailable("MIDI stop"); }
    bool unprepare() override { return notAvailable("MIDI unprepare"); }
    bool showDevicesDialog() override { return notAvailable("MIDI devices"); }
    bool poll() override { return notAvailable("MIDI poll"); }
};

}  // namespace

// Each call makes a fresh object; they hold no state, so any number can coexist.
std::unique_ptr<AudioController> makeNullAudioController() { return std::make_unique<NullAudioController>(); }
std::unique_ptr<MidiController> makeNullMidiController() { return std::make_unique<NullMidiController>(); }

}  // namespace tmn
