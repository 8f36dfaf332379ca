#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "dsp/cabinet/speaker_settings.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/time_cores/delayline.h"

namespace tmn {

// The speed of sound of the cabinet and microphone models, as 1 / 330 m/s in single precision.
inline constexpr float kSecondsPerMetre = 0.0030303029f;

// A stored dimension or distance made safe to compute with: a value that is not finite counts as 0.
float finiteOrZero(float metres) noexcept;
// A cabinet dimension: a value that is not finite or is negative counts as 0.
float cabinetDimension(float metres) noexcept;
// A delay in samples from a product of metres, rate and seconds per metre, truncated toward zero and clamped to
// [0, one second of samples].
std::int32_t delaySamples(float samples, float sampleRate) noexcept;
// Writes rate, type, frequency, Q (and shelf slope), gain and level 1, recomputes, and clears both channels' state.
void configureFilter(qwxGenfilter& filter, float sampleRate, int type, float hz, float q, float gainDb) noexcept;

}  // namespace tmn

// The cabinet body: five short reflections per channel (depth echo, two width and two height reflections) added to
// a low-passed direct sound, then the width, height and depth resonances. setup runs on the GUI thread under the
// engine lock (it allocates the delay lines); processSample and flushState on the audio thread.
class cabinetBox {
public:
    static constexpr int kLines = 5;  // depth echo, width 1, width 2, height 1, height 2

    cabinetBox() = default;
    virtual ~cabinetBox() = default;

    void setup(float sampleRate, const CabinetSettings& settings);

    // One sample of channel 0 or 1.
    float processSample(float x, int channel) noexcept {
        float reflections = 0.0f;
        for (qwxDelayline& line : lines[channel]) {
            reflections += line.process(x);
        }
        const float direct = directLowPass.processFirstOrderUnflushed(channel, x);
        float y = direct + 0.2f * 0.25f * reflectionHighPass.processFirstOrder(channel, reflections);
        y = widthResonance.processSample(channel, y);
        y = heightResonance.processSample(channel, y);
        return depthResonance.processSample(channel, y);
    }

    // One sample of both channels, channel 0 on lane 0 and channel 1 on lane 1: each lane does the arithmetic of
    // processSample, so the results are the same to the bit. Only the delay lines run per lane.
    __m128 processStereoLanes(__m128 x) noexcept {
        const float first = _mm_cvtss_f32(x);
        const float second = _mm_cvtss_f32(_mm_shuffle_ps(x, x, 0x55));
        __m128 reflections = _mm_setzero_ps();
        for (int i = 0; i < kLines; ++i) {
            const __m128 delayed = _mm_setr_ps(lines[0][i].process(first), lines[1][i].process(second), 0.0f, 0.0f);
            reflections = _mm_add_ps(reflections, delayed);
        }
        const __m128 direct = directLowPass.processStereoFirstOrderUnflushed(x);
        const __m128 reflected = reflectionHighPass.processStereoFirstOrder(reflections);
        __m128 y = _mm_add_ps(direct, _mm_mul_ps(_mm_set1_ps(0.2f * 0.25f), reflected));
        y = widthResonance.processStereoLanes(y);
        y = heightResonance.processStereoLanes(y);
        return depthResonance.processStereoLanes(y);
    }

    // Flushes the state of every filter that runs unflushed (once per block).
    void flushState() noexcept;

    // Read-only accessors.
    std::int32_t delayLength(int line) const noexcept { return lines[0][line].size(); }
    const qwxDelayline& delayLine(int channel, int line) const noexcept { return lines[channel][line]; }
    const qwxGenfilter& direct() const noexcept { return directLowPass; }
    const qwxGenfilter& reflection() const noexcept { return reflectionHighPass; }
    const qwxGenfilter& width() const noexcept { return widthResonance; }
    const qwxGenfilter& height() const noexcept { return heightResonance; }
    const qwxGenfilter& depth() const noexcept { return depthResonance; }

private:
    qwxDelayline lines[2][kLines];    // per channel: depth echo, width 1 and 2, height 1 and 2
    qwxGenfilter directLowPass;       // the direct sound, first-order section
    qwxGenfilter reflectionHighPass;  // the summed reflections, first-order section
    qwxGenfilter widthResonance;      // peak at 330 / (2 width)
    qwxGenfilter heightResonance;     // peak at 330 / (2 height)
    qwxGenfilter depthResonance;      // peak at 330 / (2 depth)
};
