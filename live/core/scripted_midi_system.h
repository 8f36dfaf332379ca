#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "live/core/midi_system.h"

// A MIDI layer for tests and for the test build of the live host: a fixed device list, events that become readable a
// given time after the input was opened, injected error codes, and a log of every call that opens, closes, reads or
// filters. GUI thread.

namespace tmn {

struct ScriptedMidiDevice {
    std::string name;     // device name, UTF-8
    std::string interf;   // interface name, e.g. "ALSA"
    bool input = true;    // can be opened as an input
    bool output = false;  // can be opened as an output
};

struct ScriptedMidiEvent {
    int32_t afterOpenMs = 0;  // readable this long after openInput
    PmMessage message = 0;    // as PortMidi delivers it: status in bits 0-7, data 1 in 8-15, data 2 in 16-23
};

struct MidiScript {
    std::vector<ScriptedMidiDevice> devices;  // ids in order from 0
    std::vector<ScriptedMidiEvent> events;    // in arrival order
    PmDeviceID defaultInput = pmNoDevice;     // answer of defaultInputDeviceId
    PmError openError = pmNoError;            // answer of openInput when not pmNoError
};

// Reads a script file, one entry per line (a line whose first non-blank character is '#' is a comment; blank lines are
// skipped):
//   device <in 0|1> <out 0|1> <interface> <name, rest of the line, UTF-8>
//   default <device id>
//   open_error <PortMidi error code>
//   event <ms after open> <status> <data 1> <data 2>        (hexadecimal bytes, e.g. b0 01 40)
//   sysex <ms after open> <byte> <byte> ...                 (hexadecimal bytes from f0 to f7, delivered as PortMidi
//                                                             delivers them: 4-byte chunks, first byte lowest)
// Open error codes are PortMidi's: 0 or pmHostError (-10000) up to pmBufferMaxSize. Answers false, leaves the script
// unchanged and names the line in the error text on a malformed line or an unreadable file.
bool readMidiScript(const std::string& path, MidiScript& script, std::string& error);

// Behaves as PortMidi does where the host relies on it: an input opens with the active-sensing filter; the filters
// drop system-exclusive chunks and the system messages whose bits are set; a device already open, an output-only
// device and an unknown id do not open (pmInvalidDeviceId); each event is read once, stamped by the open's time
// function (the clock without one), and events not yet read wait for the next open.
class ScriptedMidiSystem : public MidiSystem {
public:
    explicit ScriptedMidiSystem(MidiScript script);
    ScriptedMidiSystem(const ScriptedMidiSystem&) = delete;
    ScriptedMidiSystem& operator=(const ScriptedMidiSystem&) = delete;

    // Test side: more events, a new clock reading (ms), the log ("open 2", "filter 16385", "poll", "read", "close",
    // "initialize", "terminate", "time start"; one line per call). Until setNow is called the clock follows the
    // steady clock from construction; from then on it holds the value set.
    void addEvent(ScriptedMidiEvent event);
    void setNow(PtTimestamp milliseconds);
    const std::vector<std::string>& log() const;
    void clearLog();
    // The time function of the latest successful open; null before one.
    PmTimeProcPtr openedTimeProc() const { return openedTimeProc_; }

    PmError initialize() override;
    PmError terminate() override;
    int countDevices() override;
    const PmDeviceInfo* deviceInfo(PmDeviceID device) override;
    PmDeviceID defaultInputDeviceId() override;
    PmError openInput(PortMidiStream** stream, PmDeviceID device, void* driverInfo, int32_t bufferSize,
                      PmTimeProcPtr timeProc, void* timeInfo) override;
    PmError setFilter(PortMidiStream* stream, int32_t filters) override;
    PmError poll(PortMidiStream* stream) override;
    int read(PortMidiStream* stream, PmEvent* buffer, int32_t length) override;
    PmError close(PortMidiStream* stream) override;
    PtError timeStart(int resolution, PtCallback* callback, void* userData) override;
    PtTimestamp time() override;

private:
    struct Stream;

    // An open input of ours, or null.
    Stream* openStream(PortMidiStream* stream) const;
    // Drops the events at the front that have arrived and that the stream's filters refuse.
    void dropFiltered(Stream& stream);
    bool frontArrived(const Stream& stream) const;
    PtTimestamp now() const;

    MidiScript script_;                              // devices, default input and injected open error
    std::vector<PmDeviceInfo> infos_;                // one per device; names point into script_
    std::deque<ScriptedMidiEvent> pending_;          // events not yet read, in arrival order
    std::vector<Stream*> open_;                      // open inputs; freed only by close, so a leak stays visible
    std::vector<std::string> log_;                   // one line per logged call
    std::chrono::steady_clock::time_point started_;  // origin of the running clock
    bool clockHeld_ = false;                         // setNow was called
    PtTimestamp heldNow_ = 0;                        // the clock once held
    bool timeStarted_ = false;                       // timeStart succeeded once
    PmTimeProcPtr openedTimeProc_ = nullptr;         // time function of the latest open
};

}  // namespace tmn
