/*
 * Returns the filter pair and memories to rest and configures them; setup clears first, and each
 * filter setter recomputes only when its value changes.
 */
#include "dsp/foundation/diffint.h"

void qwxDiffint::clearState() noexcept {
    previousInput[0] = previousInput[1] = 0.0f;
    integral[0] = integral[1] = 0.0f;
    highPass.clearState();
    lowPass.clearState();
}

void qwxDiffint::setup(float sampleRate, float highPassHz, float lowPassHz) noexcept {
    clearState();
    highPass.setSampleRate(sampleRate);
    highPass.setFrequency(highPassHz);
    highPass.setType(qwxGenfilter::kHighPass);
    highPass.setQ(0.5f);
    lowPass.setSampleRate(sampleRate);
    lowPass.setFrequency(lowPassHz);
    lowPass.setType(qwxGenfilter::kLowPass);
    lowPass.setQ(0.7f);
    // At 88200 Hz the differentiator factor is about 2 and the integrator factor 0.5, so the two
    // steps scale in opposite directions.
    differentiatorFactor = sampleRate * 0.000022675737f;
    integratorFactor = 44100.0f / sampleRate;
}
