/*
 * Declares the AudioSystem that runs on the installed PortAudio, with one override for each call
 * of the interface. Its definitions forward the arguments unchanged; the JACK name calls depend on
 * the platform, and the ASIO calls go to PaAsio functions.
 */
#pragma once

#include "live/core/audio_system.h"

namespace tmn {

// The audio layer on the installed PortAudio; the ASIO calls go to the platform's stand-ins where PortAudio has no
// ASIO support.
class PortAudioSystem : public AudioSystem {
public:
    // Set the JACK client name before initialize so PortAudio can use it; off Linux, setting does
    // nothing and reading fails.
    PaError setJackClientName(const char* name) override;
    PaError getJackClientName(const char** name) override;
    PaError initialize() override;
    PaError terminate() override;
    int version() override;
    const char* versionText() override;
    PaHostApiIndex hostApiCount() override;
    PaDeviceIndex deviceCount() override;
    const PaDeviceInfo* deviceInfo(PaDeviceIndex device) override;
    PaHostApiIndex hostApiTypeIdToHostApiIndex(PaHostApiTypeId type) override;
    const PaHostApiInfo* hostApiInfo(PaHostApiIndex hostApi) override;
    PaError openStream(PaStream** stream, const PaStreamParameters* input, const PaStreamParameters* output,
                       double sampleRate, unsigned long framesPerBuffer, PaStreamFlags flags,
                       PaStreamCallback* callback, void* userData) override;
    PaError startStream(PaStream* stream) override;
    PaError stopStream(PaStream* stream) override;
    PaError closeStream(PaStream* stream) override;
    PaError isStreamActive(PaStream* stream) override;
    const PaStreamInfo* streamInfo(PaStream* stream) override;
    const char* errorText(PaError error) override;
    // Device-specific ASIO queries and the control panel; the results are PortAudio's own.
    PaError asioAvailableLatencyValues(PaDeviceIndex device, long* minimum, long* maximum, long* preferred,
                                       long* granularity) override;
    PaError asioInputChannelName(PaDeviceIndex device, int channel, const char** name) override;
    PaError asioOutputChannelName(PaDeviceIndex device, int channel, const char** name) override;
    PaError asioShowControlPanel(PaDeviceIndex device, void* systemSpecific) override;
};

}  // namespace tmn
