// The plug-in's audio entry for the host's separate channel buffers.

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/audio/audio_path.h"
#include "platform/denormal_guard.h"

namespace tmn {

namespace {

constexpr int kEntryMaxChannels = 2;
constexpr float kEntryInputFadeStep = 0.001f;
constexpr float kEntryOutputFadeStep = 0.0001f;

// Multiplies frame after frame of every channel by one ramp value while the ramp is below 1, stepping it per frame;
// writes the ramp back only if nobody reset it meanwhile (doSkipProcessing on another thread).
template <typename Gain>
void rampFrames(std::atomic<float>& fade, float* const* channels, int channelCount, int frames, float step,
                Gain gainOf) noexcept {
    float expected = fade.load(std::memory_order_relaxed);
    if (expected == 1.0f) return;
    float ramp = expected;
    for (int frame = 0; frame < frames && ramp < 1.0f; ++frame) {
        const float gain = gainOf(ramp);
        for (int c = 0; c < channelCount; ++c) channels[c][frame] *= gain;
        ramp = std::min(ramp + step, 1.0f);
    }
    fade.compare_exchange_strong(expected, ramp, std::memory_order_relaxed);
}

}  // namespace

void AudioPath::processPlugin(float** inputs, float** outputs, int frames) noexcept {
    if (!inputs || !outputs || frames <= 0) return;
    ScopedFlushDenormals flushDenormals;
    noteHostFrames(frames);
    const int limit = std::min(host.hostChannelLimit(), kEntryMaxChannels);
    int channels = 0;
    while (channels < limit && inputs[channels] && outputs[channels]) ++channels;
    channelCount.store(channels, std::memory_order_relaxed);

    for (int done = 0; done < frames; done += kMaxBlockFrames) {
        float* in[kEntryMaxChannels] = {};
        float* out[kEntryMaxChannels] = {};
        for (int c = 0; c < channels; ++c) {
            in[c] = inputs[c] + done;
            out[c] = outputs[c] + done;
        }
        processPluginSlice(in, out, std::min(kMaxBlockFrames, frames - done), channels);
    }
}

// The host's inputs are only read: the fade and the noise go to the output copy, which in-place hosts share.
// The skip path: silent outputs and both fades restarted.
void AudioPath::skipPluginSlice(float** outputs, int frames, int channels, bool chainChanging) noexcept {
    for (int c = 0; c < channels; ++c) std::fill_n(outputs[c], frames, 0.0f);
    skippedBlockCount.fetch_add(1, std::memory_order_relaxed);
    restartFades(chainChanging);
}

// The lock is taken here, with its bound, so that the block entry inside takes it again at once.
void AudioPath::processPluginSlice(float** inputs, float** outputs, int frames, int channels) noexcept {
    if (skipCounter.load(std::memory_order_relaxed) > 0) {
        skipPluginSlice(outputs, frames, channels, true);
        return;
    }
    BoundedEngineLock lock(engineLock());
    if (!noteLockAttempt(lock)) {
        skipPluginSlice(outputs, frames, channels, false);
        return;
    }
    for (int c = 0; c < channels; ++c)
        if (outputs[c] != inputs[c])
            std::memmove(outputs[c], inputs[c], sizeof(float) * static_cast<std::size_t>(frames));
    rampFrames(inputFade, outputs, channels, frames, kEntryInputFadeStep, [](float ramp) { return ramp; });
    for (int c = 0; c < channels; ++c) addDenormalNoise(outputs[c], frames);
    if (channels > 0) host.processHostBlock(outputs, frames, channels);
    rampFrames(outputFade, outputs, channels, frames, kEntryOutputFadeStep,
               [](float ramp) { return std::max(ramp, 0.0f); });
}

}  // namespace tmn
