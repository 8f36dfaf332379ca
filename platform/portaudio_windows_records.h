#pragma once

#include <portaudio.h>

// The host-API records and ASIO calls that PortAudio publishes for Windows, for builds whose PortAudio has no ASIO or
// MME support. The records carry PortAudio's published fields; every ASIO call answers paHostApiNotFound and leaves
// names empty. Any thread.

inline constexpr unsigned long paAsioUseChannelSelectors = 0x01;
inline constexpr unsigned long paWinMmeUseLowLevelLatencyParameters = 0x01;

struct PaAsioStreamInfo {
    unsigned long size;           // sizeof(PaAsioStreamInfo)
    PaHostApiTypeId hostApiType;  // paASIO
    unsigned long version;        // 1
    unsigned long flags;          // paAsioUseChannelSelectors
    int* channelSelectors;        // one channel index per stream channel
};

struct PaWinMmeDeviceAndChannelCount {
    PaDeviceIndex device;  // device index
    int channelCount;      // channels of that device
};

struct PaWinMmeStreamInfo {
    unsigned long size;                      // sizeof(PaWinMmeStreamInfo)
    PaHostApiTypeId hostApiType;             // paMME
    unsigned long version;                   // 1
    unsigned long flags;                     // paWinMmeUseLowLevelLatencyParameters and others
    unsigned long framesPerBuffer;           // low-level buffer size
    unsigned long bufferCount;               // low-level buffer count
    PaWinMmeDeviceAndChannelCount* devices;  // multiple-device streams only
    unsigned long deviceCount;               // entries of devices
    unsigned long channelMask;               // speaker positions
};

PaError PaAsio_GetAvailableLatencyValues(PaDeviceIndex device, long* minLatency, long* maxLatency,
                                         long* preferredLatency, long* granularity);
PaError PaAsio_GetInputChannelName(PaDeviceIndex device, int channelIndex, const char** channelName);
PaError PaAsio_GetOutputChannelName(PaDeviceIndex device, int channelIndex, const char** channelName);
PaError PaAsio_ShowControlPanel(PaDeviceIndex device, void* systemSpecific);
