#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <string>

#include "dsp/foundation/denormals.h"
#include "dsp/foundation/genfilter_settings.h"
#include "dsp/foundation/lane_pair.h"

// The general-purpose biquad of the system with a first-order companion computed from the same settings, and state
// for two channels. Setters and applySettings run on the GUI thread under the engine lock held by the owner; the
// per-sample steps run on the audio thread under the same lock. Nothing here allocates.
class qwxGenfilter {
public:
    // Response types.
    enum Type : std::int32_t {
        kEqualizer = 1,
        kLowShelf = 2,
        kHighShelf = 3,
        kLowPass = 4,
        kHighPass = 5,
        kNotch = 6,
        kBandPass = 7,
    };

    qwxGenfilter() noexcept;
    virtual ~qwxGenfilter() = default;
    qwxGenfilter(const qwxGenfilter&) = default;
    qwxGenfilter& operator=(const qwxGenfilter&) = default;

    // Recomputes every coefficient from the parameters. A frequency of 0 or below is computed at 10 Hz, one at or above
    // 0.49 times the rate (or NaN) at 0.49 times the rate; the stored frequency stays as set.
    void update() noexcept;

    // Each stores its value and recomputes when it differs from the stored one.
    void setFrequency(float hz) noexcept;
    void setGainDb(float db) noexcept;
    void setQ(float q) noexcept;  // also the shelf slope
    void setLevelDb(float db) noexcept;
    void setLevel(float factor) noexcept;
    void setType(int type) noexcept;
    void setSampleRate(float hz) noexcept;

    // Takes a stored record (a non-finite field counts as the constructor's default); always recomputes.
    // A record of type 0 sets the default low shelf at 44100 Hz.
    void applySettings(const GenfilterSettings* settings) noexcept;
    void applySettingsAt(float sampleRate, const GenfilterSettings* settings) noexcept;

    // Convenience set-ups: store the listed values and recompute unconditionally; q also sets the shelf slope.
    void reset(bool muted) noexcept;
    void setAntiAlias(float sampleRate) noexcept;
    void setPeaking(float sampleRate, float hz, float gainDb, float q) noexcept;
    void setLowShelf(float sampleRate, float hz, float gainDb, float slope) noexcept;
    void setHighShelf(float sampleRate, float hz, float gainDb, float slope) noexcept;
    void setLowPass(float sampleRate, float hz, float q) noexcept;
    void setHighPass(float sampleRate, float hz, float q) noexcept;
    void setBandPass(float sampleRate, float hz, float q) noexcept;

    // One direct-form-I biquad step (channel 0 or 1), summed in double and rounded to float.
    float processSample(int channel, float x) noexcept {
        const float y = widenedBiquadSum(channel, x);
        shift(channel, x, y);
        return y;
    }

    // The same, with a result whose exponent bits are zero stored and returned as 0.
    float processSampleFlushed(int channel, float x) noexcept {
        const float y = tmn::flushDenormal(widenedBiquadSum(channel, x));
        shift(channel, x, y);
        return y;
    }

    // One biquad step of both channels at once, in the two lanes of a register: each lane does exactly the
    // arithmetic of processSample, so the results are the same to the bit.
    void processStereoSample(float& left, float& right) noexcept {
        const __m128 y = processStereoLanes(_mm_setr_ps(left, right, 0.0f, 0.0f));
        left = _mm_cvtss_f32(y);
        right = _mm_cvtss_f32(_mm_shuffle_ps(y, y, 0x55));
    }

    // processStereoSample on lanes 0 (channel 0) and 1 (channel 1) of a register; lanes 2 and 3 of the result are 0.
    __m128 processStereoLanes(__m128 x) noexcept { return stereoBiquadLanes(x, false); }
    // The same as processSampleFlushed does it per channel.
    __m128 processStereoLanesFlushed(__m128 x) noexcept { return stereoBiquadLanes(x, true); }

    // The first-order steps of both channels at once on lanes 0 and 1, as processFirstOrder and
    // processFirstOrderUnflushed do them per channel, so the results are the same to the bit.
    __m128 processStereoFirstOrder(__m128 x) noexcept {
        return stepStereoFirstOrder(x, tmn::flushDenormalLanes(stereoFirstOrderSum(x)));
    }
    __m128 processStereoFirstOrderUnflushed(__m128 x) noexcept {
        return stepStereoFirstOrder(x, stereoFirstOrderSum(x));
    }

    // The channel-0 biquad steps of two filters at once, on lanes 0 (first) and 1 (second), each lane with its own
    // filter's coefficients and state: the same results as first.processSample(0, ...) and
    // second.processSample(0, ...), to the bit. For owners that keep one filter per channel.
    static __m128 processPairLanes(qwxGenfilter& first, qwxGenfilter& second, __m128 x) noexcept {
        LaneState& a = first.state;
        LaneState& b = second.state;
        LaneState pair = {{a.y2[0], b.y2[0]}, {a.y1[0], b.y1[0]}, {a.x2[0], b.x2[0]}, {a.x1[0], b.x1[0]}};
        const __m128 y = biquadLanes(pairCoefficients(first, second), pair, x, false);
        a = {{pair.y2[0], a.y2[1]}, {pair.y1[0], a.y1[1]}, {pair.x2[0], a.x2[1]}, {pair.x1[0], a.x1[1]}};
        b = {{pair.y2[1], b.y2[1]}, {pair.y1[1], b.y1[1]}, {pair.x2[1], b.x2[1]}, {pair.x1[1], b.x1[1]}};
        return y;
    }

    // The same for the first-order step without the flush, as processFirstOrderUnflushed(0, ...) does it.
    static __m128 processPairFirstOrderUnflushed(qwxGenfilter& first, qwxGenfilter& second, __m128 x) noexcept {
        LaneState& a = first.state;
        LaneState& b = second.state;
        const __m128 y1 = _mm_setr_ps(a.y1[0], b.y1[0], 0.0f, 0.0f);
        const __m128 x1 = _mm_setr_ps(a.x1[0], b.x1[0], 0.0f, 0.0f);
        const __m128 pole = _mm_setr_ps(first.firstOrder.pole[0], second.firstOrder.pole[0], 0.0f, 0.0f);
        const __m128 fb0 = _mm_setr_ps(first.firstOrder.b0[0], second.firstOrder.b0[0], 0.0f, 0.0f);
        const __m128 fb1 = _mm_setr_ps(first.firstOrder.b1[0], second.firstOrder.b1[0], 0.0f, 0.0f);
        const __m128 y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(pole, y1), _mm_mul_ps(fb0, x)), _mm_mul_ps(fb1, x1));
        a.y1[0] = _mm_cvtss_f32(y);
        b.y1[0] = _mm_cvtss_f32(_mm_shuffle_ps(y, y, 0x55));
        a.x1[0] = _mm_cvtss_f32(x);
        b.x1[0] = _mm_cvtss_f32(_mm_shuffle_ps(x, x, 0x55));
        return y;
    }

    // processStereoSample over frames of two buffers in place, with the state held in registers between frames: the
    // same arithmetic, so the same results to the bit.
    void processStereoBlock(float* left, float* right, int frames) noexcept {
        const __m128d b0 = _mm_load_pd(widened.b0);
        const __m128d b1 = _mm_load_pd(widened.b1);
        const __m128d b2 = _mm_load_pd(widened.b2);
        const __m128d a1 = _mm_load_pd(widened.a1);
        const __m128d a2 = _mm_load_pd(widened.a2);
        __m128 y2 = _mm_loadu_ps(state.y2);  // y2 pair, then y1 pair
        __m128 y1 = _mm_movehl_ps(y2, y2);
        __m128 x2 = _mm_loadu_ps(state.x2);  // x2 pair, then x1 pair
        __m128 x1 = _mm_movehl_ps(x2, x2);
        for (int i = 0; i < frames; ++i) {
            const __m128 x = _mm_setr_ps(left[i], right[i], 0.0f, 0.0f);
            __m128d sum = _mm_add_pd(_mm_mul_pd(b0, _mm_cvtps_pd(x)), _mm_mul_pd(b1, _mm_cvtps_pd(x1)));
            sum = _mm_add_pd(sum, _mm_mul_pd(b2, _mm_cvtps_pd(x2)));
            sum = _mm_sub_pd(sum, _mm_mul_pd(a1, _mm_cvtps_pd(y1)));
            sum = _mm_sub_pd(sum, _mm_mul_pd(a2, _mm_cvtps_pd(y2)));
            const __m128 y = _mm_cvtpd_ps(sum);
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            left[i] = _mm_cvtss_f32(y);
            right[i] = _mm_cvtss_f32(_mm_shuffle_ps(y, y, 0x55));
        }
        _mm_storeu_ps(state.y2, _mm_movelh_ps(y2, y1));
        _mm_storeu_ps(state.x2, _mm_movelh_ps(x2, x1));
    }

    // One biquad step on this filter's state with the caller's normalised coefficients.
    float processSampleWith(int channel, float x, float b0, float b1, float b2, float a1, float a2) noexcept {
        const float y = biquadSum(channel, x, b0, b1, b2, a1, a2);
        shift(channel, x, y);
        return y;
    }

    // One step of the first-order companion; a result whose exponent bits are zero becomes 0. Shares y[n-1] and
    // x[n-1] with the biquad state of the channel.
    float processFirstOrder(int channel, float x) noexcept {
        return stepFirstOrder(channel, x, tmn::flushDenormal(firstOrderSum(channel, x)));
    }

    // The first-order step without the flush.
    float processFirstOrderUnflushed(int channel, float x) noexcept {
        return stepFirstOrder(channel, x, firstOrderSum(channel, x));
    }

    // Every state value whose exponent bits are zero becomes 0 (once per block, for owners that never flush).
    void flushState() noexcept;

    // Copies every field of the other filter: parameters, flags, coefficients, derived values and state.
    void assign(const qwxGenfilter& other) noexcept { *this = other; }

    // Copies the other filter's parameters, flags, coefficients and derived values; this filter's state stays, so a
    // running filter takes a response computed elsewhere without a jump in its history.
    void assignResponse(const qwxGenfilter& other) noexcept {
        const LaneState kept = state;
        *this = other;
        state = kept;
    }

    // The name the filter dialog lists for a type; "Error" for an unknown one.
    static std::string typeName(int type);

    // Read-only accessors.
    bool coefficientsValid() const noexcept { return valid; }
    bool isComputed() const noexcept { return computed; }
    float sampleRate() const noexcept { return rate; }
    float frequency() const noexcept { return freq; }
    float q() const noexcept { return quality; }
    float shelfSlope() const noexcept { return slope; }
    float gainDb() const noexcept { return gain; }
    float level() const noexcept { return outLevel; }
    int type() const noexcept { return filterType; }
    float rawB0() const noexcept { return b0; }
    float rawB1() const noexcept { return b1; }
    float rawB2() const noexcept { return b2; }
    float rawA0() const noexcept { return a0; }
    float rawA1() const noexcept { return a1; }
    float rawA2() const noexcept { return a2; }
    float w0() const noexcept { return omega; }
    float sinW0() const noexcept { return sinOmega; }
    float cosW0() const noexcept { return cosOmega; }
    float alpha() const noexcept { return alphaValue; }
    float shelfAmplitude() const noexcept { return shelfA; }
    float shelfTerm() const noexcept { return shelfTermValue; }
    float nb0Coefficient() const noexcept { return nb0; }
    float nb1Coefficient() const noexcept { return nb1; }
    float nb2Coefficient() const noexcept { return nb2; }
    float na1Coefficient() const noexcept { return na1; }
    float na2Coefficient() const noexcept { return na2; }
    float firstOrderPole() const noexcept { return firstOrder.pole[0]; }
    float firstOrderB0() const noexcept { return firstOrder.b0[0]; }
    float firstOrderB1() const noexcept { return firstOrder.b1[0]; }
    // State of a channel: y[n-2], y[n-1], x[n-2], x[n-1].
    float stateY2(int channel) const noexcept { return state.y2[channel]; }
    float stateY1(int channel) const noexcept { return state.y1[channel]; }
    float stateX2(int channel) const noexcept { return state.x2[channel]; }
    float stateX1(int channel) const noexcept { return state.x1[channel]; }
    // y[n-1] of both channels on lanes 0 and 1 (lanes 2 and 3 zero).
    __m128 stereoStateY1() const noexcept { return tmn::loadLanePair(state.y1); }

    // Sets the state of a channel (owners that start a filter at rest on a known input).
    void setState(int channel, float y2, float y1, float x2, float x1) noexcept {
        state.y2[channel] = y2;
        state.y1[channel] = y1;
        state.x2[channel] = x2;
        state.x1[channel] = x1;
    }
    // Zeroes the state of both channels.
    void clearState() noexcept { state = {}; }
    // Set a channel's state to the rest that the input x, held for ever, keeps the biquad step or the first-order step
    // at, and answer the output there (owners that start a chain of filters at rest). A filter without a finite gain
    // at 0 Hz rests at 0.
    float restBiquadAt(int channel, float x) noexcept;
    float restFirstOrderAt(int channel, float x) noexcept;

private:
    // The state of both channels, each value's pair side by side so that the lane steps load and store it whole.
    struct LaneState {
        float y2[2];  // y[n-2] per channel
        float y1[2];  // y[n-1] per channel
        float x2[2];  // x[n-2] per channel
        float x1[2];  // x[n-1] per channel
    };
    static_assert(sizeof(LaneState) == 8 * sizeof(float), "the lane steps read the output and input pairs whole");

    float biquadSum(int c, float x, float b0, float b1, float b2, float a1, float a2) const noexcept {
        const LaneState& s = state;
        const double y =
            double(b0) * x + double(b1) * s.x1[c] + double(b2) * s.x2[c] - double(a1) * s.y1[c] - double(a2) * s.y2[c];
        return static_cast<float>(y);
    }

    // The same sum with the normalised coefficients widened once per recompute.
    float widenedBiquadSum(int c, float x) const noexcept {
        const LaneState& s = state;
        const Widened& w = widened;
        const double y = w.b0[0] * x + w.b1[0] * s.x1[c] + w.b2[0] * s.x2[c] - w.a1[0] * s.y1[c] - w.a2[0] * s.y2[c];
        return static_cast<float>(y);
    }
    void shift(int c, float x, float y) noexcept {
        state.x2[c] = state.x1[c];
        state.x1[c] = x;
        state.y2[c] = state.y1[c];
        state.y1[c] = y;
    }

    float firstOrderSum(int c, float x) const noexcept {
        const FirstOrder& k = firstOrder;
        return k.pole[0] * state.y1[c] + k.b0[0] * x + k.b1[0] * state.x1[c];
    }

    float stepFirstOrder(int channel, float x, float y) noexcept {
        state.y1[channel] = y;
        state.x1[channel] = x;
        return y;
    }

    // The five normalised coefficients of the two lanes, widened.
    struct LaneCoefficients {
        __m128d b0;
        __m128d b1;
        __m128d b2;
        __m128d a1;
        __m128d a2;
    };

    LaneCoefficients sharedCoefficients() const noexcept {
        return {_mm_load_pd(widened.b0), _mm_load_pd(widened.b1), _mm_load_pd(widened.b2), _mm_load_pd(widened.a1),
                _mm_load_pd(widened.a2)};
    }

    static LaneCoefficients pairCoefficients(const qwxGenfilter& first, const qwxGenfilter& second) noexcept {
        const Widened& a = first.widened;
        const Widened& b = second.widened;
        return {_mm_setr_pd(a.b0[0], b.b0[0]), _mm_setr_pd(a.b1[0], b.b1[0]), _mm_setr_pd(a.b2[0], b.b2[0]),
                _mm_setr_pd(a.a1[0], b.a1[0]), _mm_setr_pd(a.a2[0], b.a2[0])};
    }

    // One biquad step with lane c on channel c of the state.
    static __m128 biquadLanes(const LaneCoefficients& k, LaneState& s, __m128 x, bool flush) noexcept {
        const __m128 outputs = _mm_loadu_ps(s.y2);  // y2 pair, y1 pair
        const __m128 inputs = _mm_loadu_ps(s.x2);   // x2 pair, x1 pair
        const __m128 y1 = _mm_movehl_ps(outputs, outputs);
        const __m128 x1 = _mm_movehl_ps(inputs, inputs);
        __m128d sum = _mm_add_pd(_mm_mul_pd(k.b0, _mm_cvtps_pd(x)), _mm_mul_pd(k.b1, _mm_cvtps_pd(x1)));
        sum = _mm_add_pd(sum, _mm_mul_pd(k.b2, _mm_cvtps_pd(inputs)));
        sum = _mm_sub_pd(sum, _mm_mul_pd(k.a1, _mm_cvtps_pd(y1)));
        sum = _mm_sub_pd(sum, _mm_mul_pd(k.a2, _mm_cvtps_pd(outputs)));
        const __m128 rounded = _mm_cvtpd_ps(sum);
        const __m128 y = flush ? tmn::flushDenormalLanes(rounded) : rounded;
        _mm_storeu_ps(s.y2, _mm_movelh_ps(y1, y));  // the y1 pair becomes the y2 pair
        _mm_storeu_ps(s.x2, _mm_movelh_ps(x1, x));
        return y;
    }

    __m128 stereoBiquadLanes(__m128 x, bool flush) noexcept {
        return biquadLanes(sharedCoefficients(), state, x, flush);
    }

    __m128 stereoFirstOrderSum(__m128 x) const noexcept {
        const __m128 y1 = tmn::loadLanePair(state.y1);
        const __m128 x1 = tmn::loadLanePair(state.x1);
        const FirstOrder& k = firstOrder;
        const __m128 sum = _mm_add_ps(_mm_mul_ps(_mm_load_ps(k.pole), y1), _mm_mul_ps(_mm_load_ps(k.b0), x));
        return _mm_add_ps(sum, _mm_mul_ps(_mm_load_ps(k.b1), x1));
    }

    __m128 stepStereoFirstOrder(__m128 x, __m128 y) noexcept {
        tmn::storeLanePair(state.y1, y);
        tmn::storeLanePair(state.x1, x);
        return y;
    }

    // Stores a whole response at unit level (q also sets the shelf slope) and recomputes.
    void setResponse(float sampleRate, int newType, float hz, float gainDb, float newQ) noexcept;
    void computeFirstOrder(float omega0) noexcept;
    // Stores the first-order companion's coefficients in every lane.
    void setFirstOrder(float p1, float b0Prime, float b1Prime) noexcept;
    void computeShelfCompanion(float zeroHz, float poleHz, float numerator) noexcept;

    bool valid = false;     // coefficients valid: set by a recompute of a known type with finite results
    bool computed = false;  // set by the first successful recompute, never cleared
    float b0 = 0.0f;        // raw coefficients of the current type, before normalisation
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a0 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float rate = 44100.0f;                 // sample rate, Hz
    float freq = 600.0f;                   // corner or centre frequency as set, Hz
    float quality = 1.0f;                  // q, raised to at least 0.05 by every recompute
    float slope = 1.0f;                    // shelf slope S, clamped to [0.5, 1.9] by shelf recomputes
    float gain = 0.0f;                     // band gain, dB
    float outLevel = 1.0f;                 // output factor folded into the numerator
    float omega = 0.0f;                    // w0 of the last recompute
    float sinOmega = 0.0f;                 // sin w0
    float cosOmega = 0.0f;                 // cos w0
    float alphaValue = 0.0f;               // sin w0 / (2 Qe)
    float shelfA = 0.0f;                   // shelf amplitude A = 10^(g/40)
    float shelfTermValue = 0.0f;           // sqrt(max(0, (A^2 + 1) / S - (A - 1)^2))
    std::int32_t filterType = kEqualizer;  // response type
    float nb0 = 1.0f;                      // normalised coefficients used per sample
    float nb1 = 0.0f;
    float nb2 = 0.0f;
    float na1 = 0.0f;
    float na2 = 0.0f;
    // The normalised coefficients as doubles, set with them: the per-sample sums need no conversion. Each is held
    // twice, once per lane, so that the lane steps load it whole.
    struct alignas(16) Widened {
        double b0[2];
        double b1[2];
        double b2[2];
        double a1[2];
        double a2[2];
    } widened = {{1.0, 1.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
    // The first-order companion's coefficients, each held in four lanes so that the lane steps load it whole.
    struct alignas(16) FirstOrder {
        float pole[4];  // pole p1
        float b0[4];    // feed b0'
        float b1[4];    // feed b1'
    } firstOrder = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    LaneState state = {};  // both channels
};
