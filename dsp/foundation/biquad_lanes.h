#pragma once

#include <emmintrin.h>

#include "dsp/foundation/genfilter.h"

namespace tmn {

// Four floats as the compiler's generic vector: each operation acts on each lane alone, exactly as the scalar
// operation would.
using FloatLanes = float __attribute__((vector_size(16)));

// Up to four direct-form-I biquads, one per lane, each with the coefficients of its own filter and the state of one
// channel of it: lane k does the arithmetic of filters[k]->processSample(channel, x) in double, in pairs of lanes, so
// the results are the same to the bit. The state lives here between load() and store(), around a block on the audio
// thread; lanes without a filter stay at rest and answer 0. Lanes is 2 or 4.
template <int Lanes>
struct BiquadLanes {
    static_assert(Lanes == 2 || Lanes == 4);
    static constexpr int kPairs = Lanes / 2;

    __m128d b0[kPairs] = {};  // normalised coefficients per lane, widened, two lanes a register
    __m128d b1[kPairs] = {};
    __m128d b2[kPairs] = {};
    __m128d a1[kPairs] = {};
    __m128d a2[kPairs] = {};
    __m128d x1[kPairs] = {};  // x[n-1] per lane, a float widened
    __m128d x2[kPairs] = {};  // x[n-2]
    __m128d y1[kPairs] = {};  // y[n-1]
    __m128d y2[kPairs] = {};  // y[n-2]

    // Takes filters[0..count) (count at most Lanes) with the state of the channel.
    void load(qwxGenfilter* const* filters, int count, int channel) noexcept {
        double values[9][Lanes] = {};
        for (int k = 0; k < count; ++k) {
            const qwxGenfilter& f = *filters[k];
            const float lane[9] = {f.nb0Coefficient(), f.nb1Coefficient(), f.nb2Coefficient(),
                                   f.na1Coefficient(), f.na2Coefficient(), f.stateX1(channel),
                                   f.stateX2(channel), f.stateY1(channel), f.stateY2(channel)};
            for (int v = 0; v < 9; ++v) values[v][k] = lane[v];
        }
        __m128d* const fields[9] = {b0, b1, b2, a1, a2, x1, x2, y1, y2};
        for (int v = 0; v < 9; ++v) {
            for (int p = 0; p < kPairs; ++p) fields[v][p] = _mm_loadu_pd(&values[v][2 * p]);
        }
    }

    // Gives each filter its lane's state back.
    void store(qwxGenfilter* const* filters, int count, int channel) const noexcept {
        double values[4][Lanes];
        const __m128d* const fields[4] = {y2, y1, x2, x1};
        for (int v = 0; v < 4; ++v) {
            for (int p = 0; p < kPairs; ++p) _mm_storeu_pd(&values[v][2 * p], fields[v][p]);
        }
        for (int k = 0; k < count; ++k) {
            filters[k]->setState(channel, static_cast<float>(values[0][k]), static_cast<float>(values[1][k]),
                                 static_cast<float>(values[2][k]), static_cast<float>(values[3][k]));
        }
    }

    // One step of every lane; with Pairs below kPairs only lanes 0..2 Pairs - 1 step, the others answer 0.
    template <int Pairs = kPairs>
    __attribute__((always_inline)) FloatLanes process(FloatLanes x) noexcept {
        static_assert(Pairs >= 1 && Pairs <= kPairs);
        const __m128 in = x;
        const __m128d wide[2] = {_mm_cvtps_pd(in), _mm_cvtps_pd(_mm_movehl_ps(in, in))};
        __m128 narrow[2] = {_mm_setzero_ps(), _mm_setzero_ps()};
#pragma GCC unroll 2
        for (int p = 0; p < Pairs; ++p) {
            __m128d sum = _mm_add_pd(_mm_mul_pd(b0[p], wide[p]), _mm_mul_pd(b1[p], x1[p]));
            sum = _mm_add_pd(sum, _mm_mul_pd(b2[p], x2[p]));
            sum = _mm_sub_pd(sum, _mm_mul_pd(a1[p], y1[p]));
            sum = _mm_sub_pd(sum, _mm_mul_pd(a2[p], y2[p]));
            narrow[p] = _mm_cvtpd_ps(sum);
            x2[p] = x1[p];
            x1[p] = wide[p];
            y2[p] = y1[p];
            y1[p] = _mm_cvtps_pd(narrow[p]);
        }
        return _mm_movelh_ps(narrow[0], narrow[1]);
    }
};

}  // namespace tmn
