#pragma once

#include <emmintrin.h>

#include "dsp/foundation/denormals.h"
#include "dsp/foundation/genfilter.h"

// The biquad steps of both channels of one filter over consecutive frames, on lanes 0 and 1, with the state held in
// registers for the pass: each input and each rounded result is widened once, where the single lane step widens it
// again at each of the next two steps. The same conversions of the same floats and the same sums in the same order, so
// every result is the same to the bit as processStereoLanes (and processStereoLanesFlushed) frame by frame. The state
// goes back to the filter when the pass ends. Lives on the audio thread's stack inside one block; the filter is not
// touched otherwise while a pass on it lives.
class qwxGenfilterStereoPass {
public:
    explicit qwxGenfilterStereoPass(qwxGenfilter& filter) noexcept
        : filter_(filter),
          b0_(_mm_load_pd(filter.widened.b0)),
          b1_(_mm_load_pd(filter.widened.b1)),
          b2_(_mm_load_pd(filter.widened.b2)),
          a1_(_mm_load_pd(filter.widened.a1)),
          a2_(_mm_load_pd(filter.widened.a2)),
          y2_(_mm_loadu_ps(filter.state.y2)),
          y1_(_mm_movehl_ps(y2_, y2_)),
          x2_(_mm_loadu_ps(filter.state.x2)),
          x1_(_mm_movehl_ps(x2_, x2_)),
          wideY2_(_mm_cvtps_pd(y2_)),
          wideY1_(_mm_cvtps_pd(y1_)),
          wideX2_(_mm_cvtps_pd(x2_)),
          wideX1_(_mm_cvtps_pd(x1_)) {}

    ~qwxGenfilterStereoPass() {
        _mm_storeu_ps(filter_.state.y2, _mm_movelh_ps(y2_, y1_));
        _mm_storeu_ps(filter_.state.x2, _mm_movelh_ps(x2_, x1_));
    }

    qwxGenfilterStereoPass(const qwxGenfilterStereoPass&) = delete;
    qwxGenfilterStereoPass& operator=(const qwxGenfilterStereoPass&) = delete;

    // processStereoLanes of the next frame; lanes 2 and 3 of the result are 0.
    __m128 step(__m128 x) noexcept { return advance(x, rounded(x)); }
    // processStereoLanesFlushed of the next frame.
    __m128 stepFlushed(__m128 x) noexcept { return advance(x, tmn::flushDenormalLanes(rounded(x))); }

private:
    __m128 rounded(__m128 x) noexcept {
        wideX_ = _mm_cvtps_pd(x);
        __m128d sum = _mm_add_pd(_mm_mul_pd(b0_, wideX_), _mm_mul_pd(b1_, wideX1_));
        sum = _mm_add_pd(sum, _mm_mul_pd(b2_, wideX2_));
        sum = _mm_sub_pd(sum, _mm_mul_pd(a1_, wideY1_));
        sum = _mm_sub_pd(sum, _mm_mul_pd(a2_, wideY2_));
        return _mm_cvtpd_ps(sum);
    }

    __m128 advance(__m128 x, __m128 y) noexcept {
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        wideX2_ = wideX1_;
        wideX1_ = wideX_;
        wideY2_ = wideY1_;
        wideY1_ = _mm_cvtps_pd(y);
        return y;
    }

    qwxGenfilter& filter_;  // the filter whose state the pass holds
    __m128d b0_;            // normalised coefficients, widened, one per lane
    __m128d b1_;
    __m128d b2_;
    __m128d a1_;
    __m128d a2_;
    __m128 y2_;       // y[n-2] per lane, as stored
    __m128 y1_;       // y[n-1] per lane, as stored
    __m128 x2_;       // x[n-2] per lane, as stored
    __m128 x1_;       // x[n-1] per lane, as stored
    __m128d wideY2_;  // the same four values widened
    __m128d wideY1_;
    __m128d wideX2_;
    __m128d wideX1_;
    __m128d wideX_ = {};  // the current input widened, between rounded() and advance()
};
