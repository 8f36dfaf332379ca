/*
 * Sets up core saturation: a 50 Hz-20 kHz integrator and differentiator, a core size of 1000 per
 * setting step (20 times that when boosted), its arctangent table and the 20 Hz bypass high pass.
 */
#include "dsp/amp_blocks/transformer.h"

namespace {

constexpr float kBandLowHz = 50.0f;
constexpr float kBandHighHz = 20000.0f;
constexpr float kBypassHz = 20.0f;
constexpr float kBoostFactor = 20.0f;

}  // namespace

float qwxTransformer::transfer(float x) const { return std::atan(x * sizeReciprocal) * size; }

void qwxTransformer::prepare(const TransformerSettings* settings, float sampleRate, bool boost) {
    diffint.setup(sampleRate, kBandLowHz, kBandHighHz);

    // A negative size from a damaged record counts as 0: no transformer.
    size = settings->size > 0 ? static_cast<float>(settings->size) * 1000.0f : 0.0f;
    if (boost) {
        size *= kBoostFactor;
    }
    bypass = size == 0.0f;
    sizeReciprocal = bypass ? 1.0f : 1.0f / size;
    if (!bypass) {
        // build reads transfer, so size and its reciprocal must be set first; size 2 gives a table
        // over 0..16000.
        core.build(0.0f, 8.0f * size, *this);
    }

    bypassFilter.setHighPass(sampleRate, kBypassHz, 0.5f);
    bypassFilter.clearState();
}
