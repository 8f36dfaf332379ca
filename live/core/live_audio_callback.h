#pragma once

#include <portaudio.h>

#include "live/core/audio_callback_gate.h"
#include "live/core/audio_callback_meter.h"

class qwxGenericNative;

namespace tmn {

// What the stream callback reaches: the engine, the channel count of both stream directions and the gate. The GUI
// thread changes the engine and the channels only while no stream is open; the gate is its own (see there).
struct LiveAudioCallbackData {
    explicit LiveAudioCallbackData(qwxGenericNative* engine = nullptr, int channels = 2)
        : engine(engine), channels(channels) {}

    qwxGenericNative* engine = nullptr;  // the application's engine
    int channels = 2;                    // interleaved channels per frame
    AudioCallbackGate gate;              // lets the callback reach the engine; counts the callbacks
    AudioCallbackMeter meter;            // the processor time the callbacks spend in the engine
};

// The live host's stream callback, on PortAudio's audio thread: copies the interleaved input to the output (or
// zeroes the output when PortAudio passes no input), lets the engine process the output in place and continues.
// While the gate is shut the output is silence and the engine is left alone. Allocates nothing and takes no lock of
// its own.
int liveAudioCallback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* timeInfo,
                      PaStreamCallbackFlags statusFlags, void* userData);

}  // namespace tmn
