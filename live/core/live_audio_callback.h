#pragma once

#include <portaudio.h>

class qwxGenericNative;

namespace tmn {

// What the stream callback reaches: the engine and the channel count of both stream directions. The GUI thread
// changes it only while no stream is open.
struct LiveAudioCallbackData {
    qwxGenericNative* engine = nullptr;  // the application's engine
    int channels = 2;                    // interleaved channels per frame
};

// The live host's stream callback, on PortAudio's audio thread: copies the interleaved input to the output (or
// zeroes the output when PortAudio passes no input), lets the engine process the output in place and continues.
// Allocates nothing and takes no lock of its own.
int liveAudioCallback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* timeInfo,
                      PaStreamCallbackFlags statusFlags, void* userData);

}  // namespace tmn
