#pragma once

#include <cstdint>

#include "dsp/foundation/genfilter.h"

// A potentiometer network: a pot R whose wiper splits it into an upper and a lower leg, an optional load RL and a
// capacitor C, giving a divider and a first-order filter. Mode 0 is the high-pass form (C across the upper leg: gain
// and drive pots with a bright capacitor), mode 1 the low-pass form (presence networks, fixed dividers), any other
// mode keeps no filter. setup, setPosition and setKnob run on the GUI thread under the engine lock; the mixes run
// per sample on the audio thread.
class qwxSignalSplit {
public:
    qwxSignalSplit() = default;
    virtual ~qwxSignalSplit() = default;

    // Stores the network and the position (as divider ratio; a non-finite one as 0), sets the filter up for modes
    // 0 and 1, then applies the position.
    void setup(std::int32_t mode, bool taper, float sampleRate, float potOhms, float capacitanceFarads, float position,
               float loadOhms) noexcept;

    // Sets the muted flag (position at most 0.001), applies the taper when switched on and recomputes the form's
    // corner and weights. A non-finite position counts as 0; other positions are not clamped.
    void setPosition(float position) noexcept;

    // setPosition(knob x 0.1) for a knob value 0..10.
    void setKnob(float knob) noexcept { setPosition(knob * 0.1f); }

    // High-pass form: ratio x x + (1 - ratio) x the high-passed x.
    float highPassMix(int channel, float x) noexcept { return dividerMix(channel, x); }

    // Low-pass form in a feedback loop: the low-passed x and x, weighted.
    float weightedMix(int channel, float x) noexcept {
        const float f = filter.processFirstOrder(channel, x);
        return f * lowPassWeight + x * directWeight;
    }

    // Low-pass form as a fixed divider: ratio x x + (1 - ratio) x the low-passed x.
    float lowPassDividerMix(int channel, float x) noexcept { return dividerMix(channel, x); }

    // High-pass form without a bright capacitor: x x ratio; the filter is not run.
    float plainDivider(float x) const noexcept { return x * dividerRatio; }

    // The steps above for channels 0 and 1 at once, on lanes 0 and 1 of x: each lane does exactly the arithmetic of
    // its channel's step, so the results are the same to the bit.
    __m128 stereoHighPassMix(__m128 x) noexcept { return stereoDividerMix(x); }
    __m128 stereoWeightedMix(__m128 x) noexcept {
        const __m128 f = filter.processStereoFirstOrder(x);
        return _mm_add_ps(_mm_mul_ps(f, _mm_set1_ps(lowPassWeight)), _mm_mul_ps(x, _mm_set1_ps(directWeight)));
    }
    __m128 stereoLowPassDividerMix(__m128 x) noexcept { return stereoDividerMix(x); }
    __m128 stereoPlainDivider(__m128 x) const noexcept { return _mm_mul_ps(x, _mm_set1_ps(dividerRatio)); }

    // Read-only accessors.
    const qwxGenfilter& networkFilter() const noexcept { return filter; }
    float ratio() const noexcept { return dividerRatio; }
    float lowPassWeightValue() const noexcept { return lowPassWeight; }
    float directWeightValue() const noexcept { return directWeight; }
    bool isMuted() const noexcept { return muted; }
    std::int32_t mode() const noexcept { return networkMode; }
    bool taperOn() const noexcept { return taper; }
    float sampleRate() const noexcept { return rate; }

private:
    float dividerMix(int channel, float x) noexcept {
        const float f = filter.processFirstOrder(channel, x);
        return f + (x - f) * dividerRatio;
    }

    __m128 stereoDividerMix(__m128 x) noexcept {
        const __m128 f = filter.processStereoFirstOrder(x);
        return _mm_add_ps(f, _mm_mul_ps(_mm_sub_ps(x, f), _mm_set1_ps(dividerRatio)));
    }

    void computeHighPassForm(float rLow, float rUp) noexcept;
    void computeLowPassForm(float rLow, float rUp) noexcept;

    qwxGenfilter filter;           // driven through its first-order step
    float rate = 44100.0f;         // sample rate, Hz
    float pot = 1.0f;              // pot resistance R, ohms
    float load = -1.0f;            // load RL, ohms; -1 for none
    float capacitance = 0.0f;      // C, farads
    float dividerRatio = 1.0f;     // high-pass form: from the last position; other forms: the set-up position
    bool taper = false;            // positions pass the soft reverse-log taper first
    std::int32_t networkMode = 2;  // 0 high-pass form, 1 low-pass form, other: no filter
    float lowPassWeight = 0.0f;    // low-pass form: weight of the filtered signal
    float directWeight = 0.0f;     // low-pass form: weight of the unfiltered signal
    bool muted = false;            // the last position given was at most 0.001
};
