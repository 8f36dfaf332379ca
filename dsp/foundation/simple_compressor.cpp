/*
 * Turns a soft-knee curve into a lookup table of gains for the audio thread. prepare clamps the
 * settings into a curve factor k, its reciprocal and a linear threshold, then lets the base table
 * fill itself through transfer over levels 0..kTopLevel. Each entry is then divided by its level,
 * so the table holds gain rather than output level. processSample and gainReductionDb only read
 * that table at the envelope, so prepare must run before them.
 */
#include "dsp/foundation/simple_compressor.h"

#include "platform/decibels.h"

namespace {

// Top of the table's level range; processSample clamps the envelope to the table's xMax.
constexpr float kTopLevel = 20.0f;

// c = 1 - (1 - s)^(44100 / rate), with s clamped to [0, 1] (NaN as 0); exactly s at 44100 Hz.
float envelopeCoefficient(float smoothing, float sampleRate) noexcept {
    // NaN fails both comparisons and becomes 0.
    const double s = smoothing >= 0.0f ? (smoothing <= 1.0f ? smoothing : 1.0f) : 0.0f;
    // At 88200 Hz with s = 0.01 the exponent is 0.5, so c = 1 - sqrt(0.99) ≈ 0.00501, half the
    // per-sample weight at twice the rate.
    const double c = 1.0 - std::pow(1.0 - s, 44100.0 / double(sampleRate));
    // A NaN rate makes c NaN, so s is used unchanged.
    return std::isfinite(c) ? static_cast<float>(c) : static_cast<float>(s);
}

}  // namespace

float qwxSimpleCompressor::transfer(float x) const {
    if (x <= thresholdLevel) {
        return x;
    }
    // With threshold 1, k 1 and x 2 this gives 1 + ln 2 ≈ 1.693. With k 0 the log term is 0, so
    // the output stays flat at the threshold.
    return thresholdLevel + std::log(1.0f + (x - thresholdLevel) * k) * reciprocal;
}

void qwxSimpleCompressor::prepare(const SimpleCompressorSettings* settings, float sampleRate, bool reset) {
    // The rate is stored first because setSmoothing reads it.
    rate = sampleRate;
    if (reset) {
        envelope = 0.0f;
    }
    setSmoothing(settings->smoothing);
    const float factor = settings->curveFactor;
    // Zero, negative and non-finite factors all give k = 0, the flat curve.
    k = (std::isfinite(factor) && factor > 0.0f) ? factor : 0.0f;
    // A reciprocal of 1 for k = 0 avoids a division by zero; the log term is 0 anyway.
    reciprocal = k != 0.0f ? 1.0f / k : 1.0f;
    // A non-finite dB threshold gives a linear threshold of 1.
    thresholdLevel = std::isfinite(settings->threshold) ? gainFromDb(settings->threshold) : 1.0f;

    gainTable.build(0.0f, kTopLevel, *this);
    float* entries = gainTable.entries();
    for (int i = 0; i < qwxAutoLut<2048>::kSize; ++i) {
        // Recovers each entry's level x from its index, using the table's own step and origin.
        const float x = float(i) / gainTable.inverseStep() + gainTable.xMin();
        // The entry at level 0 would divide by zero, so it holds a gain of 1.
        entries[i] = x == 0.0f ? 1.0f : entries[i] / x;
    }
    gainTable.scale(1.0f);
}

// Uses the stored rate, which is 44100 until the first prepare.
void qwxSimpleCompressor::setSmoothing(float smoothing) noexcept { c = envelopeCoefficient(smoothing, rate); }

float qwxSimpleCompressor::gainReductionDb() const noexcept { return dbFromGain(gainTable.lookup(envelope)); }
