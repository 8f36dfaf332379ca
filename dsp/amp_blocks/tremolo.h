#pragma once

#include <cstdint>

#include "dsp/amp_blocks/tremolo_settings.h"
#include "dsp/amp_blocks/zine.h"
#include "dsp/valve/tube.h"

// Amplitude modulator of the tremolo effect and of the amplifiers with a tremolo channel: an oscillator whose sine is
// shaped into a gain curve by a depth and an optional squared shape, with a phase warp that skews the time spent in
// the falling and the rising half. Set-up (prepare and the setters) runs on the GUI thread under the engine lock;
// the per-sample steps and syncChannels on the audio thread.
class qwxTremolo {
public:
    qwxTremolo() = default;

    void prepare(const TremoloSettings* settings, float sampleRate);
    void setDepth(float depth);
    void setRate(float hz) noexcept;
    void setSpeedA(float value) noexcept;
    void setSpeedB(float value) noexcept;
    void setValveMode(bool on) noexcept { valveModeOn = on; }

    // Re-aligns channel 1 with channel 0 when the key (the block's channel count) differs from the stored one.
    void syncChannels(int32_t key) noexcept;
    // Advances the main and the warped phase of the channel and returns the gain at the warped phase.
    float nextGain(int channel) noexcept;
    // Advances only the warped phase, without warp, and returns the gain there.
    float plainGain(int channel) noexcept;
    // Multiply mode: nextGain x x. Valve mode: the plain gain step shifts the valve stage's input down by up to
    // 4 x depth x 0.1.
    float processSample(float x, int channel) noexcept;
    // processSample for channels 0 and 1 at once, on lanes 0 and 1 of x: each lane does exactly the arithmetic of its
    // channel's step, so the results are the same to the bit.
    __m128 processStereoLanes(__m128 x) noexcept;

    float sampleRate() const noexcept { return rate; }
    const TremoloSettings& settings() const noexcept { return stored; }
    const qwxZine<256>& gainTable() const noexcept { return gains; }
    float warpedPhase(int channel) const noexcept { return warped[channel]; }
    float mainPhase(int channel) const noexcept { return mainPhases[channel]; }
    float phaseStep() const noexcept { return step; }
    float warpFactorA() const noexcept { return factorA; }
    float warpFactorB() const noexcept { return factorB; }
    int32_t channelKey() const noexcept { return key; }
    bool valveMode() const noexcept { return valveModeOn; }
    const qwxTube& valveStage() const noexcept { return valve; }

private:
    void prepareValve();
    // Both channels' gains on lanes 0 and 1 from a gain step (nextGain or plainGain) per channel.
    template <class GainStep>
    __m128 stereoGains(GainStep gainStep) noexcept;

    float rate = 44100.0f;      // sample rate, Hz
    TremoloSettings stored{};   // copy of the settings record
    qwxZine<256> gains;         // gain curve over one oscillator period
    float warped[2]{};          // warped phase per channel, table steps
    float mainPhases[2]{};      // main phase per channel, table steps
    float step = 0.0f;          // phase step per sample: rate / sample rate x 256
    float factorA = 1.1f;       // warp factor outside the middle half
    float factorB = 1.1f;       // warp factor inside the middle half
    float lowerBound = 64.0f;   // start of the middle half, table steps
    float upperBound = 192.0f;  // end of the middle half, table steps
    int32_t key = 0;            // key of the last syncChannels that changed it
    qwxTube valve;              // the stage whose input bias valve mode drives
    bool valveModeOn = false;   // drive the valve stage's input bias instead of multiplying
};
