#pragma once

#include <immintrin.h>

#include "dsp/foundation/lane_form.h"
#include "dsp/valve/tube.h"

// The oversampled step of two stages built alike (qwxTube::oversampledStepsAlike), both channels of each, in the four
// lanes of one register: lanes 0 and 1 run the first stage's channels 0 and 1, lanes 2 and 3 the second stage's. Each
// lane does exactly the arithmetic of its stage's processOversampled on its channel, so the results are the same to
// the bit. The coefficients, table and tangents are the first stage's (alike stages have the same), the biases each
// lane's own.
//
// A block of steps runs between beginBlock, which takes the coefficients and moves both stages' state of the step into
// the lanes, and endBlock, which moves the state back; outside a block the stages run their own steps as before. All
// of it runs on the audio thread and never allocates; the stages are prepared on the GUI thread between blocks.
//
// The biquads' sums in double take two SSE registers for the four lanes, or one AVX2 register where the processor
// has it (the form chosen at construction, or by setLaneForm); both forms give the same bits.
class qwxQuadOversampled {
public:
    qwxQuadOversampled(qwxTube& first, qwxTube& second) noexcept : first(first), second(second) {}
    qwxQuadOversampled(const qwxQuadOversampled&) = delete;
    qwxQuadOversampled& operator=(const qwxQuadOversampled&) = delete;

    // WideLanes runs the AVX2 form where the processor has it; Plain and Lanes run the baseline form. Audio thread,
    // between blocks, or GUI thread under the engine lock.
    void setLaneForm(tmn::LaneForm wanted) noexcept { form = tmn::supportedLaneForm(wanted); }
    tmn::LaneForm laneForm() const noexcept { return form; }

    void beginBlock() noexcept;
    void endBlock() noexcept;
    // One step of the four lanes: input x and row blend w per lane.
    __m128 process(__m128 x, __m128 w) noexcept {
        return form == tmn::LaneForm::WideLanes ? processWide(x, w) : step<BaselineSums>(x, w);
    }

private:
    // A biquad's normalised coefficients, widened (the same in every lane), and its state per lane.
    struct BiquadLanes {
        alignas(32) double b0[4];
        double b1[4];
        double b2[4];
        double a1[4];
        double a2[4];
        __m128 y2;  // y[n-2] per lane
        __m128 y1;  // y[n-1] per lane
        __m128 x2;  // x[n-2] per lane
        __m128 x1;  // x[n-1] per lane
    };
    // A first-order step's coefficients, one per lane alike, and its state per lane.
    struct FirstOrderLanes {
        __m128 pole;
        __m128 b0;
        __m128 b1;
        __m128 y1;  // y[n-1] per lane
        __m128 x1;  // x[n-1] per lane
    };

    // One biquad step of the four lanes, each lane's sum as the channel step makes it: in two SSE registers, or in
    // one AVX2 register (called only from processWide).
    struct BaselineSums {
        static __m128 biquad(BiquadLanes& f, __m128 x) noexcept;
    };
    struct WideSums {
        __attribute__((target("avx2"))) static __m128 biquad(BiquadLanes& f, __m128 x) noexcept;
    };
    static __m128 firstOrderUnflushed(FirstOrderLanes& f, __m128 x) noexcept;
    static __m128 firstOrder(FirstOrderLanes& f, __m128 x) noexcept;
    __m128 lookup(__m128 d, int row) const noexcept;
    template <class Sums>
    __m128 half(__m128 x, __m128 w) noexcept;
    template <class Sums>
    __m128 step(__m128 x, __m128 w) noexcept;
    // step<WideSums> with every call inlined, compiled for AVX2.
    __m128 processWide(__m128 x, __m128 w) noexcept;

    void takeBiquad(BiquadLanes& lanes, qwxGenfilter qwxTube::*filter) const noexcept;
    void takeFirstOrder(FirstOrderLanes& lanes, qwxGenfilter qwxTube::*filter) const noexcept;
    void returnBiquad(const BiquadLanes& lanes, qwxGenfilter qwxTube::*filter) noexcept;
    void returnFirstOrder(const FirstOrderLanes& lanes, qwxGenfilter qwxTube::*filter) noexcept;

    // Each filter of the step with the stage's filter it runs.
    struct BiquadPair {
        BiquadLanes qwxQuadOversampled::*lanes;
        qwxGenfilter qwxTube::*filter;
    };
    struct FirstOrderPair {
        FirstOrderLanes qwxQuadOversampled::*lanes;
        qwxGenfilter qwxTube::*filter;
    };
    static const BiquadPair kBiquads[6];
    static const FirstOrderPair kFirstOrders[5];

    qwxTube& first;   // lanes 0 and 1, and the coefficients, table and tangents of all four
    qwxTube& second;  // lanes 2 and 3

    BiquadLanes inputFilter{};                    // the input character filter
    BiquadLanes cathodeShelf{};                   // the cathode bypass shelf
    BiquadLanes interpolation{};                  // the upsampling filter
    FirstOrderLanes millerLowPass{};              // grid stopper at twice the rate
    FirstOrderLanes millerFeedback{};             // Miller feedback high pass at twice the rate
    BiquadLanes biasShift{};                      // bias shift at twice the rate
    FirstOrderLanes cathodeLowPass{};             // cathode low pass at twice the rate
    FirstOrderLanes cathodeHighPass{};            // cathode feedback high pass at twice the rate
    BiquadLanes decimation{};                     // the downsampling filter
    BiquadLanes outputCharacter{};                // the output character filter
    FirstOrderLanes outputFilter{};               // the output coupling
    __m128 bias0{};                               // grid bias of row 0 per lane
    __m128 bias1{};                               // grid bias of row 1 per lane
    __m128 previousInput{};                       // previous filtered input per lane
    __m128 cathodeFeedback{};                     // cathode feedback per lane
    tmn::LaneForm form = tmn::fastestLaneForm();  // how process runs
};

inline __m128 qwxQuadOversampled::BaselineSums::biquad(BiquadLanes& f, __m128 x) noexcept {
    const auto sum = [&f](__m128d x0, __m128d x1, __m128d x2, __m128d y1, __m128d y2) {
        __m128d s = _mm_add_pd(_mm_mul_pd(_mm_load_pd(f.b0), x0), _mm_mul_pd(_mm_load_pd(f.b1), x1));
        s = _mm_add_pd(s, _mm_mul_pd(_mm_load_pd(f.b2), x2));
        s = _mm_sub_pd(s, _mm_mul_pd(_mm_load_pd(f.a1), y1));
        return _mm_cvtpd_ps(_mm_sub_pd(s, _mm_mul_pd(_mm_load_pd(f.a2), y2)));
    };
    const auto high = [](__m128 v) { return _mm_cvtps_pd(_mm_movehl_ps(v, v)); };
    const __m128 low =
        sum(_mm_cvtps_pd(x), _mm_cvtps_pd(f.x1), _mm_cvtps_pd(f.x2), _mm_cvtps_pd(f.y1), _mm_cvtps_pd(f.y2));
    const __m128 y = _mm_movelh_ps(low, sum(high(x), high(f.x1), high(f.x2), high(f.y1), high(f.y2)));
    f.x2 = f.x1;
    f.x1 = x;
    f.y2 = f.y1;
    f.y1 = y;
    return y;
}

__attribute__((target("avx2"))) inline __m128 qwxQuadOversampled::WideSums::biquad(BiquadLanes& f, __m128 x) noexcept {
    __m256d s = _mm256_add_pd(_mm256_mul_pd(_mm256_load_pd(f.b0), _mm256_cvtps_pd(x)),
                              _mm256_mul_pd(_mm256_load_pd(f.b1), _mm256_cvtps_pd(f.x1)));
    s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_load_pd(f.b2), _mm256_cvtps_pd(f.x2)));
    s = _mm256_sub_pd(s, _mm256_mul_pd(_mm256_load_pd(f.a1), _mm256_cvtps_pd(f.y1)));
    const __m128 y = _mm256_cvtpd_ps(_mm256_sub_pd(s, _mm256_mul_pd(_mm256_load_pd(f.a2), _mm256_cvtps_pd(f.y2))));
    f.x2 = f.x1;
    f.x1 = x;
    f.y2 = f.y1;
    f.y1 = y;
    return y;
}

inline __m128 qwxQuadOversampled::firstOrderUnflushed(FirstOrderLanes& f, __m128 x) noexcept {
    const __m128 y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(f.pole, f.y1), _mm_mul_ps(f.b0, x)), _mm_mul_ps(f.b1, f.x1));
    f.y1 = y;
    f.x1 = x;
    return y;
}

inline __m128 qwxQuadOversampled::firstOrder(FirstOrderLanes& f, __m128 x) noexcept {
    const __m128 y = tmn::flushDenormalLanes(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(f.pole, f.y1), _mm_mul_ps(f.b0, x)), _mm_mul_ps(f.b1, f.x1)));
    f.y1 = y;
    f.x1 = x;
    return y;
}

inline __m128 qwxQuadOversampled::lookup(__m128 d, int row) const noexcept {
    alignas(16) float v[4];
    _mm_store_ps(v, d);
    const qwxTube::Table& table = first.table_;
    return _mm_setr_ps(table.lookup(v[0], row), table.lookup(v[1], row), table.lookup(v[2], row),
                       table.lookup(v[3], row));
}

template <class Sums>
inline __m128 qwxQuadOversampled::half(__m128 x, __m128 w) noexcept {
    const __m128 m = _mm_sub_ps(firstOrderUnflushed(millerLowPass, x), millerFeedback.y1);
    const __m128 d0 = _mm_sub_ps(_mm_add_ps(m, bias0), cathodeFeedback);
    const __m128 d1 = _mm_sub_ps(_mm_add_ps(m, bias1), cathodeFeedback);
    const __m128 oneLess = _mm_sub_ps(_mm_set1_ps(1.0f), w);
    const __m128 e = _mm_add_ps(_mm_mul_ps(w, lookup(d0, 0)), _mm_mul_ps(oneLess, lookup(d1, 1)));
    const __m128 g =
        Sums::biquad(biasShift, first.stereoBiasShiftInput(_mm_sub_ps(e, first.stereoTangentBlend(d0, d1, w))));
    firstOrder(millerFeedback, e);
    cathodeFeedback = _mm_sub_ps(firstOrder(cathodeHighPass, firstOrderUnflushed(cathodeLowPass, e)), g);
    return _mm_xor_ps(e, _mm_set1_ps(-0.0f));
}

template <class Sums>
inline __m128 qwxQuadOversampled::step(__m128 x, __m128 w) noexcept {
    const __m128 s = Sums::biquad(cathodeShelf, Sums::biquad(inputFilter, x));
    const __m128 h = _mm_mul_ps(_mm_add_ps(s, previousInput), _mm_set1_ps(0.5f));
    previousInput = s;
    const __m128 u0 = Sums::biquad(interpolation, h);
    const __m128 u1 = Sums::biquad(interpolation, s);
    const __m128 r0 = half<Sums>(u0, w);
    const __m128 r1 = half<Sums>(u1, w);
    const __m128 q0 = Sums::biquad(decimation, r0);
    const __m128 q = _mm_mul_ps(_mm_add_ps(q0, Sums::biquad(decimation, r1)), _mm_set1_ps(0.5f));
    return firstOrder(outputFilter, Sums::biquad(outputCharacter, q));
}
