#pragma once

#include <cmath>

#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/foundation/auto_lut.h"
#include "dsp/foundation/diffint.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/lut_transfer_function.h"

// Output-transformer core saturation: the signal is integrated (flux), shaped by an arctangent table and
// differentiated again; without a transformer it is only high-passed. prepare runs on the GUI thread under the
// engine lock; processSample on the audio thread.
class qwxTransformer : public qwxLutTransferFunction {
public:
    // Flux retention per sample.
    static constexpr float kLeak = 0.9997f;

    void prepare(const TransformerSettings* settings, float sampleRate, bool boost);

    // The core curve, used only to build the table: atan(x / k) x k.
    float transfer(float x) const override;

    // One sample of the channel (0 or 1) at the drive of the output stage.
    float processSample(float x, int channel, float drive) noexcept {
        if (bypass) {
            return bypassFilter.processFirstOrder(channel, x);
        }
        const float v = diffint.integrate(channel, x * drive, kLeak);
        const float magnitude = core.lookup(std::fabs(v));
        return diffint.differentiate(channel, v > 0.0f ? magnitude : -magnitude);
    }

    // processSample for channels 0 and 1 at once, on lanes 0 and 1 of x and drive (the same results to the bit).
    __m128 processStereoLanes(__m128 x, __m128 drive) noexcept {
        if (bypass) {
            return bypassFilter.processStereoFirstOrder(x);
        }
        const __m128 v = diffint.integrateStereo(_mm_mul_ps(x, drive), kLeak);
        const __m128 magnitude = core.lookupPair(_mm_andnot_ps(_mm_set1_ps(-0.0f), v));
        // v > 0 keeps the magnitude; 0, a negative v and NaN take its negation.
        const __m128 positive = _mm_cmpgt_ps(v, _mm_setzero_ps());
        const __m128 signedMagnitude = _mm_or_ps(_mm_and_ps(positive, magnitude),
                                                 _mm_andnot_ps(positive, _mm_xor_ps(magnitude, _mm_set1_ps(-0.0f))));
        return diffint.differentiateStereo(signedMagnitude);
    }

    float k() const noexcept { return size; }
    float reciprocal() const noexcept { return sizeReciprocal; }
    bool isBypassed() const noexcept { return bypass; }
    const qwxAutoLut<2048>& coreTable() const noexcept { return core; }
    const qwxDiffint& differentiatorIntegrator() const noexcept { return diffint; }
    const qwxGenfilter& bypassHighPass() const noexcept { return bypassFilter; }

private:
    qwxAutoLut<2048> core;        // core curve over [0, 8 k]
    qwxDiffint diffint;           // flux integrator and differentiator; its band-limiting filters are not run
    qwxGenfilter bypassFilter;    // 20 Hz high pass used without a transformer
    bool bypass = true;           // no transformer: only the high pass runs
    float size = 0.0f;            // core size k
    float sizeReciprocal = 1.0f;  // 1 / k, or 1 when k is 0
};
