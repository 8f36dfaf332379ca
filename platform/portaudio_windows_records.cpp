/*
 * Answers every PortAudio ASIO call with paHostApiNotFound and writes no latency values.
 */
#include "platform/portaudio_windows_records.h"

PaError PaAsio_GetAvailableLatencyValues(PaDeviceIndex, long*, long*, long*, long*) { return paHostApiNotFound; }

PaError PaAsio_GetInputChannelName(PaDeviceIndex, int, const char** channelName) {
    // A non-null out-pointer gets an empty name rather than being left unset, so callers can still
    // print it.
    if (channelName) *channelName = "";
    return paHostApiNotFound;
}

PaError PaAsio_GetOutputChannelName(PaDeviceIndex, int, const char** channelName) {
    if (channelName) *channelName = "";
    return paHostApiNotFound;
}

PaError PaAsio_ShowControlPanel(PaDeviceIndex, void*) { return paHostApiNotFound; }
