#pragma once

#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/lane_pair.h"

// The kit of the differentiate-shape-integrate loops: a band-limiting high-pass and low-pass pair, per-channel
// differentiator and integrator memories, and the factors that make both steps independent of the sample rate.
// setup runs on the GUI thread under the engine lock; the steps run per sample on the audio thread.
class qwxDiffint {
public:
    qwxDiffint() = default;
    virtual ~qwxDiffint() = default;

    // Clears the memories and both filters' states, sets the high pass (type 5, q 0.5) and the low pass (type 4, q 0.7)
    // at the given corners (each setting recomputes only when changed), and the two factors.
    void setup(float sampleRate, float highPassHz, float lowPassHz) noexcept;

    // The memories and both filters' states back to rest.
    void clearState() noexcept;

    // d = (x - previous input) x differentiator factor.
    float differentiate(int channel, float x) noexcept {
        const float d = (x - previousInput[channel]) * differentiatorFactor;
        previousInput[channel] = x;
        return d;
    }

    // s = (y x integrator factor + s) x leak.
    float integrate(int channel, float y, float leak) noexcept {
        integral[channel] = (y * integratorFactor + integral[channel]) * leak;
        return integral[channel];
    }

    // differentiate and integrate for channels 0 and 1 at once, on lanes 0 and 1 (the same results to the bit).
    __m128 differentiateStereo(__m128 x) noexcept {
        const __m128 d = _mm_mul_ps(_mm_sub_ps(x, tmn::loadLanePair(previousInput)), _mm_set1_ps(differentiatorFactor));
        tmn::storeLanePair(previousInput, x);
        return d;
    }
    __m128 integrateStereo(__m128 y, float leak) noexcept {
        const __m128 s = _mm_mul_ps(
            _mm_add_ps(_mm_mul_ps(y, _mm_set1_ps(integratorFactor)), tmn::loadLanePair(integral)), _mm_set1_ps(leak));
        tmn::storeLanePair(integral, s);
        return s;
    }

    // Read-only accessors.
    float differentiatorScale() const noexcept { return differentiatorFactor; }
    float integratorScale() const noexcept { return integratorFactor; }
    float previous(int channel) const noexcept { return previousInput[channel]; }
    float integratorMemory(int channel) const noexcept { return integral[channel]; }

    qwxGenfilter highPass;  // band-limits the loop from below
    qwxGenfilter lowPass;   // band-limits the loop from above

private:
    float previousInput[2] = {};        // differentiator memory per channel
    float integral[2] = {};             // integrator memory per channel
    float differentiatorFactor = 1.0f;  // sample rate / 44100
    float integratorFactor = 1.0f;      // 44100 / sample rate
};
