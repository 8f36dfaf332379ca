#pragma once

#include "live/core/port_time.h"
#include <portmidi.h>

// The PortMidi and PortTime calls the live host makes, behind one interface so that tests can script devices, events
// and errors. GUI thread.

namespace tmn {

class MidiSystem {
public:
    virtual ~MidiSystem() = default;

    virtual PmError initialize() = 0;
    virtual PmError terminate() = 0;
    virtual int countDevices() = 0;
    // Null when the id names no device.
    virtual const PmDeviceInfo* deviceInfo(PmDeviceID device) = 0;
    // pmNoDevice (-1) when there is no input.
    virtual PmDeviceID defaultInputDeviceId() = 0;
    virtual PmError openInput(PortMidiStream** stream, PmDeviceID device, void* driverInfo, int32_t bufferSize,
                              PmTimeProcPtr timeProc, void* timeInfo) = 0;
    virtual PmError setFilter(PortMidiStream* stream, int32_t filters) = 0;
    // pmGotData when input waits, pmNoData when none, or an error.
    virtual PmError poll(PortMidiStream* stream) = 0;
    // The number of events read into the buffer, or an error.
    virtual int read(PortMidiStream* stream, PmEvent* buffer, int32_t length) = 0;
    virtual PmError close(PortMidiStream* stream) = 0;
    virtual PtError timeStart(int resolution, PtCallback* callback, void* userData) = 0;
    virtual PtTimestamp time() = 0;
};

}  // namespace tmn
