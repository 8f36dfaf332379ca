/*
 * Passes each AudioSystem call straight to the installed PortAudio library, returning its result
 * unchanged. The JACK client-name calls reach PortAudio's JACK functions only on Linux; on other
 * platforms setting the name does nothing and reports paNoError, while reading it reports
 * paHostApiNotFound and leaves the name untouched. The ASIO calls go to the PaAsio functions with
 * their arguments as given.
 */
#include "live/core/port_audio_system.h"

#ifdef __linux__
#include <pa_jack.h>
#endif

#include "platform/portaudio_windows_records.h"

namespace tmn {

// The name is passed on before any other work, so JACK can use it when the client is made.
PaError PortAudioSystem::setJackClientName(const char* name) {
#ifdef __linux__
    return PaJack_SetClientName(name);
#else
    (void)name;
    return paNoError;
#endif
}

PaError PortAudioSystem::getJackClientName(const char** name) {
#ifdef __linux__
    return PaJack_GetClientName(name);
#else
    (void)name;
    // The out-parameter is not written here, so callers must not read it after this error.
    return paHostApiNotFound;
#endif
}

PaError PortAudioSystem::initialize() { return Pa_Initialize(); }
PaError PortAudioSystem::terminate() { return Pa_Terminate(); }
int PortAudioSystem::version() { return Pa_GetVersion(); }
const char* PortAudioSystem::versionText() { return Pa_GetVersionText(); }
PaHostApiIndex PortAudioSystem::hostApiCount() { return Pa_GetHostApiCount(); }
PaDeviceIndex PortAudioSystem::deviceCount() { return Pa_GetDeviceCount(); }
const PaDeviceInfo* PortAudioSystem::deviceInfo(PaDeviceIndex device) { return Pa_GetDeviceInfo(device); }

PaHostApiIndex PortAudioSystem::hostApiTypeIdToHostApiIndex(PaHostApiTypeId type) {
    return Pa_HostApiTypeIdToHostApiIndex(type);
}

const PaHostApiInfo* PortAudioSystem::hostApiInfo(PaHostApiIndex hostApi) { return Pa_GetHostApiInfo(hostApi); }

// Null input or output parameters are forwarded as they are, for output-only or input-only
// streams.
PaError PortAudioSystem::openStream(PaStream** stream, const PaStreamParameters* input,
                                    const PaStreamParameters* output, double sampleRate, unsigned long framesPerBuffer,
                                    PaStreamFlags flags, PaStreamCallback* callback, void* userData) {
    return Pa_OpenStream(stream, input, output, sampleRate, framesPerBuffer, flags, callback, userData);
}

PaError PortAudioSystem::startStream(PaStream* stream) { return Pa_StartStream(stream); }
PaError PortAudioSystem::stopStream(PaStream* stream) { return Pa_StopStream(stream); }
PaError PortAudioSystem::closeStream(PaStream* stream) { return Pa_CloseStream(stream); }
PaError PortAudioSystem::isStreamActive(PaStream* stream) { return Pa_IsStreamActive(stream); }
const PaStreamInfo* PortAudioSystem::streamInfo(PaStream* stream) { return Pa_GetStreamInfo(stream); }
const char* PortAudioSystem::errorText(PaError error) { return Pa_GetErrorText(error); }

// The four out-values are written by PortAudio, not here.
PaError PortAudioSystem::asioAvailableLatencyValues(PaDeviceIndex device, long* minimum, long* maximum, long* preferred,
                                                    long* granularity) {
    return PaAsio_GetAvailableLatencyValues(device, minimum, maximum, preferred, granularity);
}

PaError PortAudioSystem::asioInputChannelName(PaDeviceIndex device, int channel, const char** name) {
    return PaAsio_GetInputChannelName(device, channel, name);
}

PaError PortAudioSystem::asioOutputChannelName(PaDeviceIndex device, int channel, const char** name) {
    return PaAsio_GetOutputChannelName(device, channel, name);
}

PaError PortAudioSystem::asioShowControlPanel(PaDeviceIndex device, void* systemSpecific) {
    return PaAsio_ShowControlPanel(device, systemSpecific);
}

}  // namespace tmn
