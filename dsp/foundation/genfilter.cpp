/*
 * Computes the coefficients of a biquad and of its first-order companion from the stored type,
 * frequency, q or slope, gain, level and sample rate. It also provides the setters, record loaders
 * and rest-state helpers built on that computation. Every setter and loader ends in update, which
 * clamps the inputs, computes the raw coefficients for the type and lets computeFirstOrder derive
 * the companion. It installs the normalised and widened coefficients only when all of them are
 * finite. A degenerate or non-finite companion falls back to a scaled pass-through through
 * setFirstOrder and computeShelfCompanion.
 */
#include "dsp/foundation/genfilter.h"

#include <cmath>
#include <initializer_list>

#include "platform/decibels.h"

namespace {

constexpr float kFilterTwoPi = 6.283f;  // the filter's own spelling of 2 pi
constexpr float kLowestHz = 10.0f;      // the lowest frequency the parameter table offers

// A frequency of 0 or below, whose poles would sit on or outside the unit circle, counts as the lowest; NaN stays NaN.
float notBelowLowest(float hz) noexcept { return hz <= 0.0f ? kLowestHz : hz; }

// Clamps to [lo, hi]; NaN takes lo.
float clampOrLow(float v, float lo, float hi) noexcept { return v >= lo ? (v <= hi ? v : hi) : lo; }

// An empty list answers true; a single NaN or infinity among the values makes it false.
bool allFinite(std::initializer_list<float> values) noexcept {
    for (float v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// A non-finite stored value counts as the given default.
float finiteOr(float v, float fallback) noexcept { return std::isfinite(v) ? v : fallback; }

}  // namespace

// The defaults describe an equalizer at 600 Hz with gain 0, so A = 1 and b equals a; the
// normalised response is flat, with nb0 = 1, nb1 = na1 and nb2 = na2.
qwxGenfilter::qwxGenfilter() noexcept { update(); }

void qwxGenfilter::update() noexcept {
    // The flag is cleared first so that each early return below leaves it false. The companion
    // starts as the unscaled pass-through, and an unknown type keeps it.
    valid = false;
    // NaN fails the comparison and is stored as 0.05 as well.
    quality = quality >= 0.05f ? quality : 0.05f;
    setFirstOrder(0.0f, 1.0f, 0.0f);

    // At 44100 Hz the limit is 21609 Hz, so a setting of 30000 Hz is computed at 21609 Hz while
    // freq keeps 30000.
    const float limit = 0.49f * rate;
    const float low = notBelowLowest(freq);
    const float f = low < limit ? low : limit;
    const bool shelf = filterType == kLowShelf || filterType == kHighShelf;
    float qe = quality;
    // Only shelves clamp. The effective q is local, but the clamped slope is stored, so a slope of
    // 2.5 stays 1.9 after this recompute; NaN becomes 0.5.
    if (shelf) {
        qe = clampOrLow(quality, 0.5f, 1.9f);
        slope = clampOrLow(slope, 0.5f, 1.9f);
    }
    // This substitution applies to the biquad only; computeFirstOrder reads the stored gain
    // itself.
    const float g = (gain >= -1000.0f && gain <= 1000.0f) ? gain : 0.0f;

    // sqrt(10^(g/20)) is 10^(g/40); for example, 6 dB gives A ≈ 1.4125.
    shelfA = static_cast<float>(std::sqrt(std::pow(10.0, 0.05 * g)));
    omega = kFilterTwoPi * f / rate;
    sinOmega = static_cast<float>(std::sin(double(omega)));
    cosOmega = static_cast<float>(std::cos(double(omega)));
    alphaValue = sinOmega / (2.0f * qe);
    const float a = shelfA;
    const float am1 = a - 1.0f;
    const float ap1 = a + 1.0f;
    // With S = 1 the radicand is 2A, so the term is sqrt(2A). A negative radicand is taken as 0
    // instead of giving NaN.
    const float root = (a * a + 1.0f) / slope - am1 * am1;
    shelfTermValue = static_cast<float>(std::sqrt(double(root > 0.0f ? root : 0.0f)));
    const float t = shelfTermValue * sinOmega;
    const float c = cosOmega;
    const float al = alphaValue;

    switch (filterType) {
    case kEqualizer:
        b0 = 1.0f + al * a;
        b1 = -2.0f * c;
        b2 = 1.0f - al * a;
        a0 = 1.0f + al / a;
        a1 = -2.0f * c;
        a2 = 1.0f - al / a;
        break;
    case kLowShelf:
        b0 = a * (ap1 - am1 * c + t);
        b1 = 2.0f * a * (am1 - ap1 * c);
        b2 = a * (ap1 - am1 * c - t);
        a0 = ap1 + am1 * c + t;
        a1 = -2.0f * (am1 + ap1 * c);
        a2 = ap1 + am1 * c - t;
        break;
    case kHighShelf:
        b0 = a * (ap1 + am1 * c + t);
        b1 = -2.0f * a * (am1 + ap1 * c);
        b2 = a * (ap1 + am1 * c - t);
        a0 = ap1 - am1 * c + t;
        a1 = 2.0f * (am1 - ap1 * c);
        a2 = ap1 - am1 * c - t;
        break;
    case kLowPass:
        b0 = (1.0f - c) / 2.0f;
        b1 = 1.0f - c;
        b2 = (1.0f - c) / 2.0f;
        a0 = 1.0f + al;
        a1 = -2.0f * c;
        a2 = 1.0f - al;
        break;
    case kHighPass:
        b0 = (1.0f + c) / 2.0f;
        b1 = -(1.0f + c);
        b2 = (1.0f + c) / 2.0f;
        a0 = 1.0f + al;
        a1 = -2.0f * c;
        a2 = 1.0f - al;
        break;
    case kNotch:
        b0 = 1.0f;
        b1 = -2.0f * c;
        b2 = 1.0f;
        a0 = 1.0f + al;
        a1 = -2.0f * c;
        a2 = 1.0f - al;
        break;
    case kBandPass:
        b0 = al;
        b1 = 0.0f;
        b2 = -al;
        a0 = 1.0f + al;
        a1 = -2.0f * c;
        a2 = 1.0f - al;
        break;
    default:
        return;  // unknown type: the previous response stays in force, the valid flag cleared
    }
    // The companion is derived before the finiteness check below, so it is installed even when the
    // biquad is rejected.
    computeFirstOrder(omega);

    // Normalising by a0 makes the leading denominator coefficient 1. The output level scales only
    // the numerator: a level of 0.5 halves nb0 to nb2 and leaves na1 and na2 alone.
    const float k = 1.0f / a0;
    const float n0 = b0 * k * outLevel;
    const float n1 = b1 * k * outLevel;
    const float n2 = b2 * k * outLevel;
    const float d1 = a1 * k;
    const float d2 = a2 * k;
    if (!allFinite({n0, n1, n2, d1, d2})) {
        return;  // never install a non-finite response: keep the previous one, the valid flag cleared
    }
    nb0 = n0;
    nb1 = n1;
    nb2 = n2;
    na1 = d1;
    na2 = d2;
    // Each value goes into both lanes, so the stereo steps load one register and the scalar steps
    // read lane 0.
    widened = {{double(n0), double(n0)},
               {double(n1), double(n1)},
               {double(n2), double(n2)},
               {double(d1), double(d1)},
               {double(d2), double(d2)}};
    valid = true;
    computed = true;
}

// For low pass, high pass and the shelves, the companion is built from the same w0 or from the
// stored frequency and gain. Other types keep the pass-through that update set.
void qwxGenfilter::computeFirstOrder(float omega0) noexcept {
    switch (filterType) {
    case kLowPass: {
        // The pole is p = e^(-w0). At 1000 Hz and 44100 Hz, w0 ≈ 0.1425 and p ≈ 0.867. The gain at
        // 0 Hz is 1.12 feed / (1 - p), which is the level times 0.89285713 × 1.12.
        const float p = std::exp(-omega0);
        const float feed = (1.0f - p) * outLevel * 0.89285713f;
        setFirstOrder(p, feed, feed * 0.12f);
        break;
    }
    case kHighPass: {
        const float p = std::exp(-omega0);
        // Since b0' + b1' = 0, the output at 0 Hz is 0, and at the Nyquist frequency (b0' - b1') /
        // (1 + p) equals the level.
        const float feed = (1.0f + p) * outLevel * 0.5f;
        setFirstOrder(p, feed, -feed);
        break;
    }
    case kHighShelf: {
        // With gain 8.656 dB the factor is e ≈ 2.718, so a boost at 1000 Hz puts the zero near 368
        // Hz, below the pole at 1000 Hz. A cut instead puts the pole below the zero.
        const float shelfGain = gainFromDb(gain);
        const float hz = notBelowLowest(freq);
        if (gain >= 0.0f) {
            computeShelfCompanion(hz / shelfGain, hz, outLevel);
        } else {
            computeShelfCompanion(hz, hz * shelfGain, outLevel);
        }
        break;
    }
    case kLowShelf: {
        // For finite gains this equals the factor of gain, up to rounding. Because the companion's
        // gain at 0 Hz is its numerator, the low end is scaled by this factor times the level.
        const float shelfGain = 1.0f / gainFromDb(-gain);
        const float hz = notBelowLowest(freq);
        if (gain >= 0.0f) {
            computeShelfCompanion(shelfGain * hz, hz, outLevel * shelfGain);
        } else {
            computeShelfCompanion(hz, hz / shelfGain, outLevel * shelfGain);
        }
        break;
    }
    default:
        break;  // the pass-through
    }
    // Placing the zero at 0 Hz forces computeShelfCompanion into its degenerate branch, giving the
    // pass-through at the level.
    if (!allFinite({firstOrder.pole[0], firstOrder.b0[0], firstOrder.b1[0]})) {
        computeShelfCompanion(0.0f, 0.0f, outLevel);
    }
}

// The four-lane copies let the stereo first-order step fetch each coefficient with one aligned
// load.
void qwxGenfilter::setFirstOrder(float p1, float b0Prime, float b1Prime) noexcept {
    firstOrder = {{p1, p1, p1, p1}, {b0Prime, b0Prime, b0Prime, b0Prime}, {b1Prime, b1Prime, b1Prime, b1Prime}};
}

// A first-order shelf with its zero and pole at the given frequencies and the numerator scale. A degenerate shelf
// (the zero at DC, or any non-finite value) is the pass-through scaled by level (by 1 when level is not finite).
void qwxGenfilter::computeShelfCompanion(float zeroHz, float poleHz, float numerator) noexcept {
    const float pz = std::exp(-kFilterTwoPi * zeroHz / rate);
    const float pp = std::exp(-kFilterTwoPi * poleHz / rate);
    const float distance = std::fabs(pz - 1.0f);
    // The gain at 0 Hz is (feed + feedBack) / (1 - pp) = numerator × (1 - pz) / |pz - 1|, which
    // equals the numerator whenever zeroHz is positive, because pz is then below 1.
    const float feed = numerator * (1.0f - pp) / distance;
    const float feedBack = -feed * pz;
    // A zero at 0 Hz gives pz = 1 and a distance of 0, where feed divides by zero.
    if (distance == 0.0f || !allFinite({pp, feed, feedBack})) {
        setFirstOrder(0.0f, std::isfinite(outLevel) ? outLevel : 1.0f, 0.0f);
    } else {
        setFirstOrder(pp, feed, feedBack);
    }
}

// != is true for NaN, so setting NaN recomputes every time, here and in each setter below.
void qwxGenfilter::setFrequency(float hz) noexcept {
    if (hz != freq) {
        freq = hz;
        update();
    }
}

void qwxGenfilter::setGainDb(float db) noexcept {
    if (db != gain) {
        gain = db;
        update();
    }
}

// q and slope move together, but a later shelf recompute may clamp the slope while q keeps the raw
// value.
void qwxGenfilter::setQ(float newQ) noexcept {
    if (newQ != quality) {
        quality = newQ;
        slope = newQ;
        update();
    }
}

// The silence level gives a factor of 0, which zeroes the numerator.
void qwxGenfilter::setLevelDb(float db) noexcept { setLevel(gainFromDb(db)); }

void qwxGenfilter::setLevel(float factor) noexcept {
    if (factor != outLevel) {
        outLevel = factor;
        update();
    }
}

void qwxGenfilter::setType(int newType) noexcept {
    if (newType != filterType) {
        filterType = newType;
        update();
    }
}

void qwxGenfilter::setSampleRate(float hz) noexcept {
    if (hz != rate) {
        rate = hz;
        update();
    }
}

// Fields are written without the per-field change checks, so the single update at the end
// recomputes once. The type is not checked, so an unknown one keeps the previous response with the
// valid flag cleared.
void qwxGenfilter::applySettings(const GenfilterSettings* settings) noexcept {
    if (settings->type != 0) {
        gain = finiteOr(settings->gain, 0.0f);
        freq = finiteOr(settings->frequency, 600.0f);
        // The record holds the level in dB; it is converted to a factor here, and the silence
        // level becomes 0.
        outLevel = std::isfinite(settings->level) ? gainFromDb(settings->level) : 1.0f;
        quality = finiteOr(settings->q, 1.0f);
        slope = quality;
        filterType = settings->type;
    } else {
        gain = 0.0f;
        filterType = kLowShelf;
        freq = 1000.0f;
        outLevel = 1.0f;
        quality = 0.5f;
        slope = 0.5f;
        // Because this branch writes the rate, a record of type 0 passed through applySettingsAt
        // ends at 44100 Hz, not at the given rate.
        rate = 44100.0f;
    }
    update();
}

void qwxGenfilter::applySettingsAt(float sampleRate, const GenfilterSettings* settings) noexcept {
    rate = sampleRate;
    applySettings(settings);
}

void qwxGenfilter::reset(bool muted) noexcept {
    filterType = kLowShelf;
    freq = 1000.0f;
    gain = 0.0f;
    quality = 0.5f;
    slope = 0.5f;
    rate = 44100.0f;
    // A muted reset makes every numerator coefficient 0, so the filter answers 0.
    outLevel = muted ? 0.0f : 1.0f;
    update();
}

void qwxGenfilter::setAntiAlias(float sampleRate) noexcept {
    // At 48000 Hz the corner is 18000 Hz, below that rate's limit of 23520 Hz.
    setResponse(sampleRate, kLowPass, 0.375f * sampleRate, 0.0f, 0.7f);
}

void qwxGenfilter::setPeaking(float sampleRate, float hz, float gainDb, float newQ) noexcept {
    setResponse(sampleRate, kEqualizer, hz, gainDb, newQ);
}

void qwxGenfilter::setLowShelf(float sampleRate, float hz, float gainDb, float newSlope) noexcept {
    setResponse(sampleRate, kLowShelf, hz, gainDb, newSlope);
}

void qwxGenfilter::setHighShelf(float sampleRate, float hz, float gainDb, float newSlope) noexcept {
    setResponse(sampleRate, kHighShelf, hz, gainDb, newSlope);
}

void qwxGenfilter::setLowPass(float sampleRate, float hz, float newQ) noexcept {
    setResponse(sampleRate, kLowPass, hz, 0.0f, newQ);
}

void qwxGenfilter::setHighPass(float sampleRate, float hz, float newQ) noexcept {
    setResponse(sampleRate, kHighPass, hz, 0.0f, newQ);
}

void qwxGenfilter::setBandPass(float sampleRate, float hz, float newQ) noexcept {
    setResponse(sampleRate, kBandPass, hz, 0.0f, newQ);
}

// Unlike the single setters, this recomputes even when nothing changed, and it puts the level back
// to 1.
void qwxGenfilter::setResponse(float sampleRate, int newType, float hz, float gainDb, float newQ) noexcept {
    rate = sampleRate;
    filterType = newType;
    freq = hz;
    gain = gainDb;
    quality = newQ;
    slope = newQ;
    outLevel = 1.0f;
    update();
}

namespace {

// y = gain x, or 0 when the gain at 0 Hz is not finite.
float filterRestOutput(double numerator, double denominator, float x) noexcept {
    // The division is done in double. A denominator of 0 gives infinity or NaN, which the check
    // turns into 0.
    const double y = numerator / denominator * x;
    return std::isfinite(y) ? static_cast<float>(y) : 0.0f;
}

}  // namespace

// At rest every past input is x and every past output is y. A low pass at level 1 has unit gain at
// 0 Hz, so it rests at y = x.
float qwxGenfilter::restBiquadAt(int channel, float x) noexcept {
    const Widened& w = widened;
    const float y = filterRestOutput(w.b0[0] + w.b1[0] + w.b2[0], 1.0 + w.a1[0] + w.a2[0], x);
    setState(channel, y, y, x, x);
    return y;
}

// Only y[n-1] and x[n-1] are set, because the first-order step reads no more; these are the same
// slots the biquad uses for the channel.
float qwxGenfilter::restFirstOrderAt(int channel, float x) noexcept {
    const float y = filterRestOutput(double(firstOrder.b0[0]) + firstOrder.b1[0], 1.0 - double(firstOrder.pole[0]), x);
    state.y1[channel] = y;
    state.x1[channel] = x;
    return y;
}

// Because of LaneState's layout, each four-float load covers two pairs (y2 then y1, x2 then x1),
// so two loads flush all eight values.
void qwxGenfilter::flushState() noexcept {
    _mm_storeu_ps(state.y2, tmn::flushDenormalLanes(_mm_loadu_ps(state.y2)));
    _mm_storeu_ps(state.x2, tmn::flushDenormalLanes(_mm_loadu_ps(state.x2)));
}

// Names follow the enum values; 0 and any other unlisted value give Error.
std::string qwxGenfilter::typeName(int type) {
    switch (type) {
    case kEqualizer:
        return "Equalizer";
    case kLowShelf:
        return "Low shelf";
    case kHighShelf:
        return "High shelf";
    case kLowPass:
        return "Low pass";
    case kHighPass:
        return "High pass";
    case kNotch:
        return "Notch";
    case kBandPass:
        return "Band pass";
    default:
        return "Error";
    }
}
