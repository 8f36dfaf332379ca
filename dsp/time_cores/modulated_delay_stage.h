#pragma once

#include "dsp/amp_blocks/zine.h"
#include "dsp/foundation/diffint.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/time_cores/attack_detector.h"
#include "dsp/time_cores/modulation_settings.h"
#include "dsp/valve/tube.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// Slows the vibrato oscillator after an attack and lets it recover: the rate becomes the attack rate on a trigger,
// the speed is multiplied by the rate, and the rate turns to recovery once the speed bottoms out.
void rampSpeed(float& rate, float& speed, bool trigger, float recoveryRate, float attackRate) noexcept;

// A stereo 25 ms delay whose read position a low-frequency oscillator sweeps, with a plain and a vibrato variant and
// an optional tape mode. prepare() and the setters run on the GUI thread under the engine lock; reset(),
// the per-sample steps and flushState() run on the audio thread, reset() at the start and flushState() at the end of
// each block.
class ModulatedDelayStage {
public:
    ModulatedDelayStage();

    void prepare(float sampleRate, const ModulationSettings* settings);
    void setRate(float hz) noexcept;
    void setDepth(float knob) noexcept;
    void setSmoothing(float wear) noexcept;
    void setTapeMode(bool on) noexcept;
    void rebuildWaveform() noexcept;
    // Buffers, filters, oscillators and the valve back to rest, as a preparation leaves them; never allocates.
    void clearState() noexcept;
    // Restarts phases and clears the buffers when the channel count differs from the stored one.
    void reset(int32_t channels, float position) noexcept;
    // Flushes the subnormal state of the filters that run unflushed per sample.
    void flushState() noexcept;

    // Where the oscillator value w puts the read point behind the write position of a line of the given length:
    // the offset m in samples, the two samples i and j = i + 1 (wrapped) and the fraction f of j.
    struct Tap {
        float m;
        int32_t i;
        int32_t j;
        float f;
    };
    static Tap tapAt(float w, float term, int32_t length, int32_t write) noexcept {
        const float maxOffset = static_cast<float>(length - 1);
        float m = (w + 1.0f) * term * static_cast<float>(length) * 0.45f;
        m = m > 0.0f ? (m < maxOffset ? m : maxOffset) : 0.0f;
        float r = static_cast<float>(write) - m;
        if (r < 0.0f) r += static_cast<float>(length);
        if (r >= static_cast<float>(length)) r -= static_cast<float>(length);
        // r lies in [0, length) here, so the conversion is its floor.
        const int32_t i = std::min(static_cast<int32_t>(r), length - 1);
        const float f = r - static_cast<float>(i);
        return {m, i, i + 1 == length ? 0 : i + 1, f};
    }

    float processSample(float x, int channel) noexcept { return process(x, channel, false); }
    float processSampleVibrato(float x, int channel) noexcept { return process(x, channel, true); }

    int32_t length() const noexcept { return lineLength; }
    float phaseStep() const noexcept { return step; }
    float depth() const noexcept { return depthValue; }
    float depthTerm() const noexcept { return term; }
    float rate() const noexcept { return rateHz; }
    float phase(int channel) const noexcept { return phases[channel]; }
    float speed(int channel) const noexcept { return speeds[channel]; }
    float speedRate(int channel) const noexcept { return speedRates[channel]; }
    float recoveryRate() const noexcept { return recovery; }
    float attackRate() const noexcept { return attack; }
    bool wearOff() const noexcept { return wearOffFlag; }
    bool tapeMode() const noexcept { return tape; }
    bool isPrepared() const noexcept { return prepared; }
    int32_t channelCount() const noexcept { return channels; }
    float stereoPosition() const noexcept { return position; }
    const std::vector<float>& buffer(int channel) const noexcept { return buffers[channel]; }
    const std::array<float, 256>& waveform() const noexcept { return wave.entries(); }
    const qwxGenfilter& inputFilter() const noexcept { return input; }
    const qwxGenfilter& outputFilter() const noexcept { return output; }
    const qwxGenfilter& tapeFilter() const noexcept { return tapeLowPass; }
    const AttackDetector& attackDetector() const noexcept { return detector; }

private:
    friend class ModulatedDelayLanes;

    float process(float x, int channel, bool vibrato) noexcept;
    void updateDepthTerm() noexcept;

    std::vector<float> buffers[2];       // L samples per channel, stored flushed
    int32_t lineLength = 0;              // L = trunc(0.025 x rate); 0 while there is no buffer
    int32_t writes[2] = {0, 0};          // write position per channel
    float phases[2] = {0.0f, 0.0f};      // oscillator phase per channel, table steps
    float speeds[2] = {0.001f, 0.001f};  // vibrato oscillator speed per channel, 0.001..1
    float speedRates[2] = {1.0f, 1.0f};  // factor applied to the speed per sample
    float recovery = 1.0f;               // speed rate while recovering from an attack
    float attack = 0.9f;                 // speed rate after an attack
    AttackDetector detector;             // picked attacks of the vibrato variant
    bool wearOffFlag = false;            // the vibrato oscillator never slows
    bool tape = false;                   // tape mode
    float step = 0.0f;                   // phase step, table steps per sample
    float depthValue = 0.0f;             // depth knob x 0.03
    float rateHz = 0.0f;                 // oscillator rate, Hz
    float term = 0.0f;                   // depth x 2 / (rate x 0.5 + 1), doubled in tape mode; finite
    qwxTube valve;                       // tape colour, tape mode only
    qwxGenfilter input;                  // anti-alias low pass before the buffer
    qwxGenfilter output;                 // anti-alias low pass on the result
    qwxZine<256> wave;                   // oscillator waveform
    qwxDiffint diffint;                  // last modulation offset per channel and its rate factor
    qwxGenfilter tapeLowPass;            // 1 kHz memory that fills tape drop-outs
    float position = 0.0f;               // stereo position 0..1
    int32_t channels = 0;                // channel count of the last reset; 0 after prepare
    float rateOfSamples = 44100.0f;      // sample rate, Hz
    ModulationSettings settings{};       // copy of the stored record
    bool prepared = false;               // set by the first prepare
};
