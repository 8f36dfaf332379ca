/*
 * Each callback records a beat, then either writes silence or passes the input through the engine
 * in place, timing only the engine's part.
 */
#include "live/core/live_audio_callback.h"

#include <cstring>

#include "engine/generic_native.h"

namespace tmn {

int liveAudioCallback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags, void* userData) {
    auto* data = static_cast<LiveAudioCallbackData*>(userData);
    data->gate.beat();
    // With 4-byte floats, 512 frames of 2 channels give 512*2*4 = 4096 bytes for each interleaved
    // buffer.
    const std::size_t bytes =
        static_cast<std::size_t>(frames) * static_cast<std::size_t>(data->channels) * sizeof(float);
    if (!data->gate.enter()) {
        std::memset(output, 0, bytes);
        return paContinue;
    }
    if (input)
        std::memcpy(output, input, bytes);
    else
        std::memset(output, 0, bytes);
    const std::chrono::nanoseconds begin = AudioCallbackMeter::threadTime();
    data->engine->processInterleaved(static_cast<float*>(output), static_cast<int>(frames), data->channels);
    data->meter.note(AudioCallbackMeter::threadTime() - begin);
    data->gate.leave();
    return paContinue;
}

}  // namespace tmn
