/*
 * Passes each MidiSystem call to the matching PortMidi or PortTime function with its arguments
 * unchanged, and returns that function's result as it is.
 */
#include "live/core/port_midi_system.h"

namespace tmn {

PmError PortMidiSystem::initialize() { return Pm_Initialize(); }

PmError PortMidiSystem::terminate() { return Pm_Terminate(); }

int PortMidiSystem::countDevices() { return Pm_CountDevices(); }

const PmDeviceInfo* PortMidiSystem::deviceInfo(PmDeviceID device) { return Pm_GetDeviceInfo(device); }

PmDeviceID PortMidiSystem::defaultInputDeviceId() { return Pm_GetDefaultInputDeviceID(); }

PmError PortMidiSystem::openInput(PortMidiStream** stream, PmDeviceID device, void* driverInfo, int32_t bufferSize,
                                  PmTimeProcPtr timeProc, void* timeInfo) {
    return Pm_OpenInput(stream, device, driverInfo, bufferSize, timeProc, timeInfo);
}

PmError PortMidiSystem::setFilter(PortMidiStream* stream, int32_t filters) { return Pm_SetFilter(stream, filters); }

// pmGotData, pmNoData or an error, straight from Pm_Poll.
PmError PortMidiSystem::poll(PortMidiStream* stream) { return Pm_Poll(stream); }

// A count of events or a negative PmError, as Pm_Read gives it.
int PortMidiSystem::read(PortMidiStream* stream, PmEvent* buffer, int32_t length) {
    return Pm_Read(stream, buffer, length);
}

PmError PortMidiSystem::close(PortMidiStream* stream) { return Pm_Close(stream); }

PtError PortMidiSystem::timeStart(int resolution, PtCallback* callback, void* userData) {
    return Pt_Start(resolution, callback, userData);
}

// The PortTime clock started by timeStart.
PtTimestamp PortMidiSystem::time() { return Pt_Time(); }

}  // namespace tmn
