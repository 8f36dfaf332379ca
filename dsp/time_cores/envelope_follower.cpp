/*
 * Keeps each one-pole detector's coefficient in step with its time constant and sample rate,
 * recomputing it whenever either is set; the attack/release pair raises its times to the 0.1 ms
 * floor and passes every rate to both detectors, so they share one rate.
 */
#include "dsp/time_cores/envelope_follower.h"

#include <cmath>

namespace {

constexpr double kMinimumTimeMs = 0.1;

double atLeastMinimumTime(double ms) noexcept { return ms >= kMinimumTimeMs ? ms : kMinimumTimeMs; }

}  // namespace

EnvelopeDetector::EnvelopeDetector(double timeMs) noexcept { setTimeConstant(timeMs); }

void EnvelopeDetector::setTimeConstant(double timeMs) noexcept {
    ms = (timeMs >= 0.0) ? timeMs : kMinimumTimeMs;
    updateCoefficient();
}

double EnvelopeDetector::timeConstant() const noexcept { return ms; }

void EnvelopeDetector::setSampleRate(double hz) noexcept {
    // The negated test also rejects NaN, and the coefficient then stays unchanged.
    if (!(hz > 0.0) || !std::isfinite(hz)) return;
    rate = hz;
    updateCoefficient();
}

double EnvelopeDetector::sampleRate() const noexcept { return rate; }

// Example: 10 ms at 44100 Hz gives exp(-1000 / 441000), about 0.99773; 0 ms gives 0, so follow
// tracks the input at once.
void EnvelopeDetector::updateCoefficient() noexcept { coeff = std::exp(-1000.0 / (ms * rate)); }

AttRelEnvelope::AttRelEnvelope() noexcept = default;

void AttRelEnvelope::setAttack(double ms) noexcept { attackDet.setTimeConstant(atLeastMinimumTime(ms)); }

double AttRelEnvelope::attack() const noexcept { return attackDet.timeConstant(); }

void AttRelEnvelope::setRelease(double ms) noexcept { releaseDet.setTimeConstant(atLeastMinimumTime(ms)); }

double AttRelEnvelope::release() const noexcept { return releaseDet.timeConstant(); }

void AttRelEnvelope::setSampleRate(double hz) noexcept {
    attackDet.setSampleRate(hz);
    releaseDet.setSampleRate(hz);
}

double AttRelEnvelope::sampleRate() const noexcept { return attackDet.sampleRate(); }
