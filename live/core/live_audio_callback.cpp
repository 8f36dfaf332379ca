#include "live/core/live_audio_callback.h"

#include <cstring>

#include "engine/generic_native.h"

namespace tmn {

int liveAudioCallback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags, void* userData) {
    const auto* data = static_cast<const LiveAudioCallbackData*>(userData);
    const std::size_t bytes =
        static_cast<std::size_t>(frames) * static_cast<std::size_t>(data->channels) * sizeof(float);
    if (input)
        std::memcpy(output, input, bytes);
    else
        std::memset(output, 0, bytes);
    data->engine->processInterleaved(static_cast<float*>(output), static_cast<int>(frames), data->channels);
    return paContinue;
}

}  // namespace tmn
