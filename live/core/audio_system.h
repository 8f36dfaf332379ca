#pragma once

#include <portaudio.h>

// The PortAudio calls the live host makes, ASIO extension included, behind one interface so that tests can script
// host APIs and devices. GUI thread, except that the stream callback handed to openStream runs on the audio thread.

namespace tmn {

class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    // Names the JACK client; called before initialize.
    virtual PaError setJackClientName(const char* name) = 0;
    // The name the JACK server gave PortAudio's client (the requested one, or it with a suffix when taken); an error
    // when PortAudio has no JACK host API. The text belongs to PortAudio.
    virtual PaError getJackClientName(const char** name) = 0;
    virtual PaError initialize() = 0;
    virtual PaError terminate() = 0;
    virtual int version() = 0;
    virtual const char* versionText() = 0;
    virtual PaHostApiIndex hostApiCount() = 0;
    virtual PaDeviceIndex deviceCount() = 0;
    virtual const PaDeviceInfo* deviceInfo(PaDeviceIndex device) = 0;
    virtual PaHostApiIndex hostApiTypeIdToHostApiIndex(PaHostApiTypeId type) = 0;
    virtual const PaHostApiInfo* hostApiInfo(PaHostApiIndex hostApi) = 0;
    virtual PaError openStream(PaStream** stream, const PaStreamParameters* input, const PaStreamParameters* output,
                               double sampleRate, unsigned long framesPerBuffer, PaStreamFlags flags,
                               PaStreamCallback* callback, void* userData) = 0;
    virtual PaError startStream(PaStream* stream) = 0;
    virtual PaError stopStream(PaStream* stream) = 0;
    virtual PaError closeStream(PaStream* stream) = 0;
    // 1 while the host API calls the stream's callback (started, not stopped), 0 when not, or an error.
    virtual PaError isStreamActive(PaStream* stream) = 0;
    virtual const PaStreamInfo* streamInfo(PaStream* stream) = 0;
    virtual const char* errorText(PaError error) = 0;

    virtual PaError asioAvailableLatencyValues(PaDeviceIndex device, long* minimum, long* maximum, long* preferred,
                                               long* granularity) = 0;
    virtual PaError asioInputChannelName(PaDeviceIndex device, int channel, const char** name) = 0;
    virtual PaError asioOutputChannelName(PaDeviceIndex device, int channel, const char** name) = 0;
    virtual PaError asioShowControlPanel(PaDeviceIndex device, void* systemSpecific) = 0;
};

}  // namespace tmn
