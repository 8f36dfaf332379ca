#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "dsp/cabinet/speaker_settings.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/time_cores/delayline.h"

// The microphone: per channel (the two capsules 0.22 m apart), one delayed tap per loudspeaker weighted by the
// inverse of its distance, then up to three filters of the microphone model. setup runs on the GUI thread under the
// engine lock (it allocates the delay lines); processSample and flushState on the audio thread.
class miking {
public:
    static constexpr int kMaxTaps = 4;
    static constexpr int kFilterPositions = 4;
    static constexpr int kModels = 20;

    miking() = default;
    virtual ~miking() = default;

    // A loudspeaker count other than 1, 2 or 4 gives one tap; a model outside 0 to 19 gives no filter.
    void setup(float sampleRate, const MikingSettings& settings, const CabinetSettings& cabinet);

    // One sample of channel 0 or 1.
    float processSample(float x, int channel) noexcept {
        if (bypass) {
            return x;
        }
        float s = 0.0f;
        for (int j = 0; j < taps; ++j) {
            s += gains[j][channel] * lines[j][channel].process(x);
        }
        for (int k = 0; k < activeFilters; ++k) {
            s = filters[k][channel].processSample(0, s);
        }
        return s;
    }

    // One sample of both channels, channel 0 on lane 0 and channel 1 on lane 1: each lane does the arithmetic of
    // processSample, so the results are the same to the bit. Only the delay lines run per lane.
    __m128 processStereoLanes(__m128 x) noexcept {
        if (bypass) {
            return x;
        }
        const float first = _mm_cvtss_f32(x);
        const float second = _mm_cvtss_f32(_mm_shuffle_ps(x, x, 0x55));
        __m128 s = _mm_setzero_ps();
        for (int j = 0; j < taps; ++j) {
            const __m128 gain = _mm_setr_ps(gains[j][0], gains[j][1], 0.0f, 0.0f);
            const __m128 delayed = _mm_setr_ps(lines[j][0].process(first), lines[j][1].process(second), 0.0f, 0.0f);
            s = _mm_add_ps(s, _mm_mul_ps(gain, delayed));
        }
        for (int k = 0; k < activeFilters; ++k) {
            s = qwxGenfilter::processPairLanes(filters[k][0], filters[k][1], s);
        }
        return s;
    }

    // Flushes the state of the microphone filters (once per block).
    void flushState() noexcept;

    // Read-only accessors.
    bool bypassed() const noexcept { return bypass; }
    std::int32_t tapCount() const noexcept { return taps; }
    std::int32_t tapDelay(int tap, int channel) const noexcept { return lines[tap][channel].size(); }
    float tapGain(int tap, int channel) const noexcept { return gains[tap][channel]; }
    std::int32_t activeFilterCount() const noexcept { return activeFilters; }
    const qwxGenfilter& filter(int position, int channel) const noexcept { return filters[position][channel]; }

private:
    void setupTaps(float sampleRate, const MikingSettings& settings, const CabinetSettings& cabinet);
    void setupFilters(float sampleRate, std::int32_t model) noexcept;

    std::int32_t taps = 0;                      // delayed taps per channel, one per loudspeaker
    qwxDelayline lines[kMaxTaps][2];            // per tap and channel: the path from the loudspeaker
    float gains[kMaxTaps][2] = {};              // per tap and channel; a channel's gains add up to 1
    bool bypass = true;                         // no microphone: the input passes unchanged
    std::int32_t activeFilters = 0;             // filter positions in use, 0 to 3
    qwxGenfilter filters[kFilterPositions][2];  // per position and channel; each runs its channel-0 state
};
