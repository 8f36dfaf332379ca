#pragma once

#include <cstdint>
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

// Reads a script file, one entry per line ('#' starts a comment):
//   device <in 0|1> <out 0|1> <interface> <name, rest of the line, UTF-8>
//   default <device id>
//   open_error <PortMidi error code>
//   event <ms after open> <status> <data 1> <data 2>        (hexadecimal bytes, e.g. b0 01 40)
//   sysex <ms after open> <byte> <byte> ...                 (hexadecimal bytes from f0 to f7, delivered as PortMidi
//                                                             delivers them: 4-byte chunks, first byte lowest)
// Answers false and names the line in the error text on a malformed line.
bool readMidiScript(const std::string& path, MidiScript& script, std::string& error);

class ScriptedMidiSystem : public MidiSystem {
public:
    explicit ScriptedMidiSystem(MidiScript script);

    // Test side: more events, a new clock reading (ms), the log ("open 2", "filter 16385", "poll", "read", "close",
    // "initialize", "terminate", "time start"; one line per call).
    void addEvent(ScriptedMidiEvent event);
    void setNow(PtTimestamp milliseconds);
    const std::vector<std::string>& log() const;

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
};

}  // namespace tmn
