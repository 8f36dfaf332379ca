#pragma once

#include "dsp/foundation/genfilter.h"
#include "dsp/time_cores/allpass.h"
#include "dsp/time_cores/modulated_delay_stage.h"

#include <array>
#include <memory>

// One mono channel of a comb/all-pass reverberator: eight combs and four all-pass elements with fixed tunings, an
// input low pass and an optional modulated pre-stage. prepare(), setDecay() and setModulation() run on the GUI thread
// under the engine lock; the per-sample steps and flushState() (once at the end of each block) on the audio thread.
class qwxReverbchannel {
public:
    static constexpr int kCombs = 8;
    static constexpr int kAllpasses = 4;

    qwxReverbchannel();
    virtual ~qwxReverbchannel() = default;

    // Replaces every element (silent) and tunes them; spread factor 0 or 1 for the two channels of a stereo owner.
    void prepare(float sampleRate, float decayKnob, float spreadFactor);
    // Decay := knob x 0.3 within [0.05, 0.95]; retunes every element with the channel's spread.
    void setDecay(float knob) noexcept;
    // Pre-stage depth := knob x 0.5; the first call prepares the pre-stage.
    void setModulation(float knob);
    void flushState() noexcept;

    // Combs 1-4 and all-passes 1-2, without the pre-stage.
    float processCompact(float x) noexcept;
    // The pre-stage (bypassed until prepared), combs 1-6 and all-passes 1-3.
    float processFull(float x) noexcept;

    float decay() const noexcept { return decayValue; }
    float spread() const noexcept { return spreadSamples; }
    float sampleRate() const noexcept { return rate; }
    float combLength(int k) const noexcept { return combLengths[static_cast<size_t>(k)]; }
    float allpassLength(int k) const noexcept { return allpassLengths[static_cast<size_t>(k)]; }
    const qwxAllpass* comb(int k) const noexcept { return combs[static_cast<size_t>(k)].get(); }
    const qwxAllpass* allpass(int k) const noexcept { return allpasses[static_cast<size_t>(k)].get(); }
    const ModulatedDelayStage& preStage() const noexcept { return pre; }
    const qwxGenfilter& inputFilter() const noexcept { return input; }

private:
    void tune(qwxAllpass& element, float length, float sign) noexcept;

    ModulatedDelayStage pre;                                        // modulated pre-stage, prepared lazily
    float decayValue = 0.05f;                                       // feedback of every element, 0.05..0.95
    qwxGenfilter input;                                             // 15 kHz low pass on the input
    std::array<float, kCombs> combLengths{};                        // samples
    std::array<std::unique_ptr<qwxAllpass>, kCombs> combs;          // absent until prepare
    std::array<float, kAllpasses> allpassLengths{};                 // samples
    std::array<std::unique_ptr<qwxAllpass>, kAllpasses> allpasses;  // absent until prepare
    float rate = 44100.0f;                                          // sample rate, Hz
    float spreadSamples = 0.0f;                                     // spread factor x 20
};
