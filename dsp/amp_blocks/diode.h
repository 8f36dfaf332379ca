#pragma once

#include <cmath>

#include "dsp/amp_blocks/diode_settings.h"
#include "dsp/foundation/auto_lut.h"
#include "dsp/foundation/lut_transfer_function.h"

// The soft clipper of the diode clipping paths: linear up to a threshold, logarithmic above it, sampled into an
// 8192-entry table over levels 0 to 30, optionally normalised, always smoothed. prepare runs on the GUI thread under
// the engine lock; clip on the audio thread.
class qwxDiode : public qwxLutTransferFunction {
public:
    static constexpr float kUpperEnd = 30.0f;
    static constexpr int kTypeCount = 11;

    // Writes normalise switch 0 and the type; types 1-11 also write their threshold and k.
    static void setTypeDefaults(int type, DiodeSettings* settings);

    void prepare(const DiodeSettings* settings);
    // As prepare, but takes the whole clipper from one that prepare built from the same settings (outside the engine
    // lock), exchanging the two in constant time. When built does not match, the table is built here.
    void prepare(const DiodeSettings* settings, qwxDiode& built);

    // The clipping curve, used only to build the table.
    float transfer(float x) const override;

    // One sample: y = sign(x) x table(|x|).
    float clip(float x) const noexcept {
        const float magnitude = table.lookup(std::fabs(x));
        return x > 0.0f ? magnitude : -magnitude;
    }

    // One sample with the sign +1 at exactly 0: y = (x >= 0 ? 1 : -1) x table(|x|).
    float clipPositiveAtZero(float x) const noexcept {
        const float magnitude = table.lookup(std::fabs(x));
        return x >= 0.0f ? magnitude : -magnitude;
    }

    const DiodeSettings& settings() const noexcept { return stored; }
    const qwxAutoLut<8192>& clippingTable() const noexcept { return table; }
    float k() const noexcept { return curveFactor; }
    float reciprocal() const noexcept { return curveReciprocal; }
    float threshold() const noexcept { return knee; }
    bool isIdentity() const noexcept { return identity; }

private:
    DiodeSettings stored{};        // settings copy
    qwxAutoLut<8192> table;        // clipping table over [0, 30]
    float curveFactor = 0.0f;      // k as used: a negative record value counts as 0
    float curveReciprocal = 1.0f;  // 1 / k, or 1 when k is 0
    float knee = 0.0f;             // threshold
    float upperEnd = kUpperEnd;    // upper end of the table range
    bool identity = false;         // a non-finite threshold or k: the table passes the signal, unnormalised
};
