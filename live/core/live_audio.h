#pragma once

#include <chrono>
#include <string>

#include "live/core/audio_devices_seams.h"
#include "live/core/audio_system.h"
#include "live/core/jack_patch.h"
#include "live/core/jack_system.h"
#include "live/core/live_audio_callback.h"
#include "live/core/live_controllers.h"
#include "platform/portaudio_windows_records.h"

class qwxGenericNative;
class qwxPref;

namespace tmn {

// The live host's audio: one full-duplex stream that runs the engine on the sound card chosen in the preferences,
// the check for a changed set of devices at start-up and the audio device dialog. On JACK, the connections of the
// program's ports are taken before the dialog closes the stream and made again on the next stream's ports. Every
// operation runs on the GUI thread; only liveAudioCallback runs on the audio thread.
class LiveAudio : public AudioController {
public:
    LiveAudio(AudioSystem& system, JackSystem& jack, qwxGenericNative* engine, qwxPref& preferences,
              AudioDevicesDialogRunner& dialog, SplashLineSink& splash);
    ~LiveAudio() override = default;
    LiveAudio(const LiveAudio&) = delete;
    LiveAudio& operator=(const LiveAudio&) = delete;

    // Once per run: initialises PortAudio, lists the devices, reads the audio preferences and opens the dialog when
    // the device set changed.
    bool prepare() override { return prepareAudioSubSystem(); }
    // Opens and starts the stream: true when one runs.
    bool start() override { return startAudio(); }
    // Takes the engine from the callback, stops and closes the stream and unprepares the engine: true when there was
    // a stream. A stream whose host API no longer calls its callback is left open instead of waited for, and
    // PortAudio is then not terminated.
    bool stop() override { return stopAudio(); }
    bool unprepare() override { return unprepareAudioSubSystem(); }
    // The dialog, then a new start from its choices; a running stream whose technology, devices and rate the dialog
    // left alone plays on (ASIO's stops for the dialog, whose control panel needs the device). Before preparation,
    // prepares first; when that already showed the dialog, shows no second one.
    bool showDevicesDialog() override;

    bool prepareAudioSubSystem();
    bool startAudio();
    bool stopAudio() { return stopStream(false); }
    bool unprepareAudioSubSystem();
    void OnAudioDevices();

    bool audioPrepared() const { return audioPrepared_; }
    bool streamOpen() const { return stream_ != nullptr; }
    const AudioDeviceChoice& choice() const { return choice_; }
    int channels() const { return channels_; }
    int framesPerBuffer() const { return framesPerBuffer_; }
    // The stream callback's gate and meter (their counts live on after the stream stops).
    const AudioCallbackGate& callbackGate() const { return callbackData_.gate; }
    const AudioCallbackMeter& callbackMeter() const { return callbackData_.meter; }

private:
    bool failBeforeOpen(const char* text);
    bool storedDeviceStillNamed(int deviceValue, const char* nameKey);
    bool stopStream(bool keepJackPatch);
    std::string jackClient();
    void keepJackConnections();
    void remakeJackConnections();
    void prepareAsio(PaStreamParameters& input, PaStreamParameters& output);
    bool findHostApi(PaHostApiIndex& hostApi);
    unsigned long streamFramesPerBuffer(int bufferMultiplier);
    void reportOpenFailure(PaError error);
    void logOpenedStream();
    std::string deviceName(int deviceIndex);
    bool qwxPaStopStream(PaStream* stream);
    bool qwxPaCloseStream(PaStream** stream);
    bool streamStalled();

    AudioSystem& system_;               // the PortAudio calls
    JackSystem& jack_;                  // the JACK calls that keep the program's connections
    qwxPref& preferences_;              // the live host's preferences
    AudioDevicesDialogRunner& dialog_;  // shows the audio device dialog
    SplashLineSink& splash_;            // the start-up splash

    bool audioPrepared_ = false;               // prepareAudioSubSystem has run
    PaStream* stream_ = nullptr;               // the open stream, null when none
    int streamTech_ = 0;                       // the host-API type id the open stream runs on
    qwxGenericNative* engine_;                 // the application's engine; not owned
    int channels_ = 2;                         // channels of both stream directions and of the engine
    int framesPerBuffer_ = 1024;               // "audio processing chunk", before host-API scaling
    AudioDeviceChoice choice_;                 // host API, rate, note and devices, as the dialog edits them
    bool initialised_ = false;                 // Pa_Initialize succeeded
    bool forcedDialogShown_ = false;           // preparation opened the dialog itself
    bool streamLeftOpen_ = false;              // a stalled stream was left to its host API; PortAudio is not terminated
    std::chrono::milliseconds stallBound_{0};  // how long a started stream's callback may stay away
    LiveAudioCallbackData callbackData_;       // handed to PortAudio with the stream
    JackPatch jackPatch_;                      // the JACK connections of the stream the dialog closed
    int inputSelectors_[2] = {0, 0};           // ASIO channel selectors of the input
    int outputSelectors_[2] = {0, 0};          // ASIO channel selectors of the output
    PaAsioStreamInfo inputAsio_{};             // ASIO record of the input
    PaAsioStreamInfo outputAsio_{};            // ASIO record of the output
    PaWinMmeStreamInfo mme_{};                 // MME record of both directions
};

}  // namespace tmn
