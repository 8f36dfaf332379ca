/*
 * Turns RC values into two first-order genfilter sections, and corner frequencies into RC values.
 * A corner f becomes C = 1 / (2 pi f) with R = 1, so configure reads the same f back.
 */
#include "dsp/foundation/rc_filter_pair.h"

namespace {

constexpr float kRcTwoPi = 6.283185f;  // the RC pair's spelling of 2 pi

float atLeast(float v, float floor) noexcept { return v >= floor ? v : floor; }

// R is floored at 1 ohm and C at 1e-12 farads so the product is never zero; for example R = 1 and
// C = 1 / (2 pi 1000) give about 1000 Hz.
float cornerHz(float r, float c) noexcept { return 1.0f / (atLeast(r, 1.0f) * atLeast(c, 1e-12f) * kRcTwoPi); }

void configureSection(qwxGenfilter& filter, float sampleRate, int type, float hz, float level) noexcept {
    filter.setSampleRate(sampleRate);
    filter.setType(type);
    filter.setFrequency(hz);
    filter.setLevel(level);
}

}  // namespace

void rcValuesFromCorners(float highPassHz, float lowPassHz, float level, RcValues* out) noexcept {
    out->r1 = 1.0f;
    out->c1 = highPassHz >= 1.0f ? 1.0f / (kRcTwoPi * highPassHz) : 0.0f;
    out->r2 = 1.0f;
    out->c2 = lowPassHz >= 1.0f ? 1.0f / (kRcTwoPi * lowPassHz) : 0.0f;
    out->level = level;
}

void RcFilterPair::configure(float sampleRate, const RcValues* values) noexcept {
    // Both flags are cleared first, so a section that these values leave out stays off.
    highPassActive = false;
    lowPassActive = false;
    if (values->c1 > 0.0f) {
        configureSection(highPass, sampleRate, qwxGenfilter::kHighPass, cornerHz(values->r1, values->c1),
                         values->level);
        highPassActive = true;
    }
    if (values->c2 > 0.0f) {
        const float level = highPassActive ? 1.0f : values->level;
        configureSection(lowPass, sampleRate, qwxGenfilter::kLowPass, cornerHz(values->r2, values->c2), level);
        lowPassActive = true;
    }
}
