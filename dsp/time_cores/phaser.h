#pragma once

#include "dsp/foundation/auto_lut.h"
#include "dsp/foundation/denormals.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/lut_transfer_function.h"
#include "dsp/time_cores/delayline.h"
#include "dsp/time_cores/phaser_settings.h"

#include <cstdint>
#include <memory>

// A stereo phaser: six first-order all-pass stages with a swept common coefficient, feedback with an optional delay,
// a colour filter on the wet signal and a dry/wet mix. prepare(), the setters and rebuildTables() run on the GUI thread
// under the engine lock; the per-sample variants and flushState() (once at the end of each block) on the audio thread.
class qwxPhaser : public qwxLutTransferFunction {
public:
    static constexpr int kStages = 6;

    qwxPhaser();
    ~qwxPhaser() override = default;

    // Set 0, or set 2 for set == 2; the colour filter's five used fields are written, the rest is left alone.
    static void setDefaults(PhaserSettings* settings, int set) noexcept;

    void prepare(const PhaserSettings* settings, float sampleRate);
    // The blend curve sin(x / 2), or in table mode the all-pass coefficient of the sweep at phase x.
    float transfer(float x) const override;
    void rebuildTables();
    // No delay line for 0 ms or less (or NaN); else one-second lines delayed by min(ms, 1000).
    void setDelay(float ms);
    void setStereoPhase(float knob) noexcept;
    void setFeedback(float knob) noexcept;
    void setFilterGain(float db) noexcept;
    // Wet share := knob x 0.1, dry share := 1 - knob x 0.1 (word 4).
    void setMix(float knob) noexcept;
    void setRate(float hz) noexcept;
    // The sweep range in normalised frequency; a negative or non-finite frequency counts as 0 Hz.
    void setFrequencyRange(float minimumHz, float maximumHz) noexcept;
    void setWaveform(int32_t waveform) noexcept { wave = waveform; }
    void setLinearSweep(bool on) noexcept { linear = on; }
    void flushState() noexcept;

    float processSample(float x, int channel) noexcept;
    float processSampleStereo(float x, int channel) noexcept;
    float processSampleSimple(float x, int channel) noexcept;

    float sampleRate() const noexcept { return rate; }
    float dMin() const noexcept { return lowest; }
    float dMax() const noexcept { return highest; }
    float phaseStep() const noexcept { return step; }
    float phase(int channel) const noexcept { return phases[channel]; }
    float feedback() const noexcept { return feedbackFactor; }
    float wet() const noexcept { return wetGain; }
    float dry() const noexcept { return dryGain; }
    float stageState(int channel, int stage) const noexcept { return states[channel][stage]; }
    float loopMemory(int channel) const noexcept { return memory[channel]; }
    const qwxAutoLut<1024>& sweepTable() const noexcept { return sweep; }
    const qwxAutoLut<128>& blendTable() const noexcept { return blend; }
    const qwxDelayline* delayLine(int channel) const noexcept { return lines[channel].get(); }
    const qwxGenfilter& colourFilter() const noexcept { return colour; }
    // The colour filter for an owner's filter editor (GUI thread, under engineLock).
    qwxGenfilter& colourFilter() noexcept { return colour; }
    const PhaserSettings& settings() const noexcept { return stored; }

private:
    // t := z - A u; z := u + A t (flushed); returns t.
    static float allpassStage(float a, float& z, float u) noexcept {
        const float t = z - a * u;
        z = tmn::flushDenormal(u + a * t);
        return t;
    }
    // x minus the fed-back memory (flushed), through the channel's delay line when there is one.
    float loopInput(float x, int channel) noexcept;
    // Six stages with one coefficient, then memory, colour and mix.
    float cascade(float c, float a, int channel) noexcept;

    float rate = -1.0f;                      // sample rate, Hz; -1 until prepared
    std::unique_ptr<qwxDelayline> lines[2];  // loop delay per channel, absent without delay
    PhaserSettings stored{};                 // copy of the record
    qwxAutoLut<1024> sweep;                  // all-pass coefficient over the phase
    qwxAutoLut<128> blend;                   // sin(phase / 2)
    float step = 0.0f;                       // radians per sample
    float phases[2] = {0.0f, 0.0f};          // oscillator phase per channel, [0, 6.283185)
    float states[2][kStages] = {};           // all-pass stage states
    float lowest = 0.0f;                     // dMin, lowest normalised frequency
    float highest = 0.0f;                    // dMax, highest normalised frequency
    float feedbackFactor = 0.0f;             // min(knob, 9.5) x 0.1
    float memory[2] = {0.0f, 0.0f};          // cascade output of the previous sample per channel
    float wetGain = 0.0f;                    // mix x 0.1
    float dryGain = 1.0f;                    // 1 - mix x 0.1
    bool tableMode = false;                  // which curve transfer() returns
    int32_t wave = 0;                        // 0 sine, 1 rising ramp, other values the raw phase
    bool linear = true;                      // linear sweep, else squared
    qwxGenfilter colour;                     // colour of the wet signal
};
