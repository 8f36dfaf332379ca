/*
 * Declares the MidiSystem that runs on the installed PortMidi and PortTime libraries. Each
 * override calls the PortMidi or PortTime function of the same purpose.
 */
#pragma once

#include "live/core/midi_system.h"

namespace tmn {

// The MIDI layer on the installed PortMidi and PortTime.
class PortMidiSystem : public MidiSystem {
public:
    // Results come straight from the library calls, so they follow their PortMidi meaning.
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
