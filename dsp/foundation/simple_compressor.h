#pragma once

#include <cmath>

#include "dsp/foundation/auto_lut.h"
#include "dsp/foundation/lut_transfer_function.h"
#include "dsp/foundation/simple_compressor_settings.h"

// A soft-knee compressor curve turned into a 2048-entry gain table over levels [0, 20]. prepare runs on the GUI
// thread under the engine lock (it allocates); processSample and gainReductionDb run on the audio thread.
class qwxSimpleCompressor : public qwxLutTransferFunction {
public:
    qwxSimpleCompressor() = default;

    // The knee curve: x up to the threshold, then threshold + ln(1 + (x - threshold) k) / k.
    float transfer(float x) const override;

    // Recomputes coefficients and the gain table; the envelope becomes 0 only when reset is set. The envelope
    // coefficient follows c = 1 - (1 - smoothing)^(44100 / rate), so its time constant does not depend on the rate.
    void prepare(const SimpleCompressorSettings* settings, float sampleRate, bool reset);

    // Sets the envelope coefficient from a smoothing value at 44100 Hz by prepare's law, at the prepared rate; the
    // table and the envelope stay. Allocates nothing, so a MIDI-mapped set may call it on the audio thread.
    void setSmoothing(float smoothing) noexcept;

    // Gain at the current envelope in dB (8.656 ln gain; the silence level for a gain of 0 or less).
    float gainReductionDb() const noexcept;

    // One sample: the envelope follows |x| (at most the table's top level) and x takes the gain found there.
    float processSample(float x) noexcept {
        const float magnitude = std::fabs(x);
        const float top = gainTable.xMax();
        const float level = magnitude < top ? magnitude : top;
        envelope = (1.0f - c) * envelope + c * level;
        return x * gainTable.lookup(envelope);
    }

    // Read-only accessors.
    float smoothingCoefficient() const noexcept { return c; }
    float curveFactor() const noexcept { return k; }
    float curveFactorReciprocal() const noexcept { return reciprocal; }
    float threshold() const noexcept { return thresholdLevel; }
    float sampleRate() const noexcept { return rate; }
    const qwxAutoLut<2048>& table() const noexcept { return gainTable; }

    float envelope = 0.0f;  // smoothed input level the gain is looked up at; written per sample

private:
    float c = 0.0f;               // weight of the new level in the envelope update
    float k = 0.0f;               // curve factor; a negative or non-finite stored value counts as 0
    float reciprocal = 1.0f;      // 1 / k, or 1 when k is 0
    float thresholdLevel = 0.0f;  // threshold as a linear amplitude
    float rate = 44100.0f;        // sample rate, Hz
    qwxAutoLut<2048> gainTable;   // gain over levels [0, 20]
};
