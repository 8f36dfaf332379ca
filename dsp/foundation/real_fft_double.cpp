#include "dsp/foundation/real_fft_double.h"

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <utility>

// The N real samples are taken as N/2 complex points z(m) = x(2m) + j x(2m + 1). The forward transform runs
// decimation in frequency from natural order, which leaves Z in bit-reversed order; the inverse runs decimation in
// time from bit-reversed order back to natural order, so neither reorders. In bit-reversed order, the points of bins k
// and N/2 - k lie mirrored within each block of positions [b, 2b), b a power of two, which is what the split between
// the complex and the real spectrum pairs up.
namespace tmn {

// The twiddles of a pair of stages of spans s and s / 2, for k < s / 2: w^k, w^2k and w^3k, w = e^(-j pi / s), real
// parts then imaginary parts.
struct QuadTwiddles {
    const double* re1;
    const double* im1;
    const double* re2;
    const double* im2;
    const double* re3;
    const double* im3;
};

namespace {

constexpr double kPi = 3.14159265358979323846;

bool hasAvx2AndFma() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

const bool kHasAvx2AndFma = hasAvx2AndFma();

// One decimation-in-frequency stage of span s: a' = a + b, b' = (a - b) w, w = e^(-j pi k / s).
void frequencyStage(double* re, double* im, const double* wRe, const double* wIm, int points, int span) noexcept {
    for (int start = 0; start < points; start += 2 * span) {
        double* aRe = re + start;
        double* aIm = im + start;
        double* bRe = aRe + span;
        double* bIm = aIm + span;
        for (int k = 0; k < span; ++k) {
            const double dRe = aRe[k] - bRe[k];
            const double dIm = aIm[k] - bIm[k];
            aRe[k] += bRe[k];
            aIm[k] += bIm[k];
            bRe[k] = dRe * wRe[k] - dIm * wIm[k];
            bIm[k] = dRe * wIm[k] + dIm * wRe[k];
        }
    }
}

// One decimation-in-time stage of span s with the conjugate twiddle: t = conj(w) b, a' = a + t, b' = a - t.
void timeStageConjugate(double* re, double* im, const double* wRe, const double* wIm, int points, int span) noexcept {
    for (int start = 0; start < points; start += 2 * span) {
        double* aRe = re + start;
        double* aIm = im + start;
        double* bRe = aRe + span;
        double* bIm = aIm + span;
        for (int k = 0; k < span; ++k) {
            const double tRe = wRe[k] * bRe[k] + wIm[k] * bIm[k];
            const double tIm = wRe[k] * bIm[k] - wIm[k] * bRe[k];
            bRe[k] = aRe[k] - tRe;
            bIm[k] = aIm[k] - tIm;
            aRe[k] += tRe;
            aIm[k] += tIm;
        }
    }
}

#define TMN_AVX2 __attribute__((target("avx2,fma")))

TMN_AVX2 inline __m256d reversed(__m256d v) noexcept { return _mm256_permute4x64_pd(v, 0x1B); }

// Rows become columns: after it, r[j] holds element j of each former row.
TMN_AVX2 inline void transpose(__m256d& r0, __m256d& r1, __m256d& r2, __m256d& r3) noexcept {
    const __m256d t0 = _mm256_unpacklo_pd(r0, r1);
    const __m256d t1 = _mm256_unpackhi_pd(r0, r1);
    const __m256d t2 = _mm256_unpacklo_pd(r2, r3);
    const __m256d t3 = _mm256_unpackhi_pd(r2, r3);
    r0 = _mm256_permute2f128_pd(t0, t2, 0x20);
    r1 = _mm256_permute2f128_pd(t1, t3, 0x20);
    r2 = _mm256_permute2f128_pd(t0, t2, 0x31);
    r3 = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// Four groups of four points from p, transposed: register k then holds point k of each group.
TMN_AVX2 inline void loadGroupsTransposed(const double* p, __m256d& v0, __m256d& v1, __m256d& v2,
                                          __m256d& v3) noexcept {
    v0 = _mm256_loadu_pd(p);
    v1 = _mm256_loadu_pd(p + 4);
    v2 = _mm256_loadu_pd(p + 8);
    v3 = _mm256_loadu_pd(p + 12);
    transpose(v0, v1, v2, v3);
}

// The inverse of loadGroupsTransposed.
TMN_AVX2 inline void storeGroupsTransposed(double* p, __m256d v0, __m256d v1, __m256d v2, __m256d v3) noexcept {
    transpose(v0, v1, v2, v3);
    _mm256_storeu_pd(p, v0);
    _mm256_storeu_pd(p + 4, v1);
    _mm256_storeu_pd(p + 8, v2);
    _mm256_storeu_pd(p + 12, v3);
}

TMN_AVX2 void deinterleaveAvx2(const double* signal, double* re, double* im, int points) noexcept {
    for (int m = 0; m < points; m += 4) {
        const __m256d a = _mm256_loadu_pd(signal + 2 * m);
        const __m256d b = _mm256_loadu_pd(signal + 2 * m + 4);
        _mm256_storeu_pd(re + m, _mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), 0xD8));
        _mm256_storeu_pd(im + m, _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), 0xD8));
    }
}

TMN_AVX2 void interleaveAvx2(const double* re, const double* im, double* signal, int points) noexcept {
    for (int m = 0; m < points; m += 4) {
        const __m256d r = _mm256_loadu_pd(re + m);
        const __m256d i = _mm256_loadu_pd(im + m);
        const __m256d low = _mm256_unpacklo_pd(r, i);
        const __m256d high = _mm256_unpackhi_pd(r, i);
        _mm256_storeu_pd(signal + 2 * m, _mm256_permute2f128_pd(low, high, 0x20));
        _mm256_storeu_pd(signal + 2 * m + 4, _mm256_permute2f128_pd(low, high, 0x31));
    }
}

// frequencyStage for a span of 4 and up, four butterflies at a time.
TMN_AVX2 void frequencyStageAvx2(double* re, double* im, const double* wRe, const double* wIm, int points,
                                 int span) noexcept {
    for (int start = 0; start < points; start += 2 * span) {
        double* aRe = re + start;
        double* aIm = im + start;
        double* bRe = aRe + span;
        double* bIm = aIm + span;
        for (int k = 0; k < span; k += 4) {
            const __m256d ar = _mm256_loadu_pd(aRe + k);
            const __m256d ai = _mm256_loadu_pd(aIm + k);
            const __m256d br = _mm256_loadu_pd(bRe + k);
            const __m256d bi = _mm256_loadu_pd(bIm + k);
            const __m256d wr = _mm256_loadu_pd(wRe + k);
            const __m256d wi = _mm256_loadu_pd(wIm + k);
            const __m256d dr = _mm256_sub_pd(ar, br);
            const __m256d di = _mm256_sub_pd(ai, bi);
            _mm256_storeu_pd(aRe + k, _mm256_add_pd(ar, br));
            _mm256_storeu_pd(aIm + k, _mm256_add_pd(ai, bi));
            _mm256_storeu_pd(bRe + k, _mm256_fmsub_pd(dr, wr, _mm256_mul_pd(di, wi)));
            _mm256_storeu_pd(bIm + k, _mm256_fmadd_pd(dr, wi, _mm256_mul_pd(di, wr)));
        }
    }
}

// timeStageConjugate for a span of 4 and up, four butterflies at a time.
TMN_AVX2 void timeStageConjugateAvx2(double* re, double* im, const double* wRe, const double* wIm, int points,
                                     int span) noexcept {
    for (int start = 0; start < points; start += 2 * span) {
        double* aRe = re + start;
        double* aIm = im + start;
        double* bRe = aRe + span;
        double* bIm = aIm + span;
        for (int k = 0; k < span; k += 4) {
            const __m256d ar = _mm256_loadu_pd(aRe + k);
            const __m256d ai = _mm256_loadu_pd(aIm + k);
            const __m256d br = _mm256_loadu_pd(bRe + k);
            const __m256d bi = _mm256_loadu_pd(bIm + k);
            const __m256d wr = _mm256_loadu_pd(wRe + k);
            const __m256d wi = _mm256_loadu_pd(wIm + k);
            const __m256d tr = _mm256_fmadd_pd(wr, br, _mm256_mul_pd(wi, bi));
            const __m256d ti = _mm256_fmsub_pd(wr, bi, _mm256_mul_pd(wi, br));
            _mm256_storeu_pd(aRe + k, _mm256_add_pd(ar, tr));
            _mm256_storeu_pd(aIm + k, _mm256_add_pd(ai, ti));
            _mm256_storeu_pd(bRe + k, _mm256_sub_pd(ar, tr));
            _mm256_storeu_pd(bIm + k, _mm256_sub_pd(ai, ti));
        }
    }
}

TMN_AVX2 inline void multiply(__m256d& re, __m256d& im, __m256d wRe, __m256d wIm) noexcept {
    const __m256d product = _mm256_fmsub_pd(re, wRe, _mm256_mul_pd(im, wIm));
    im = _mm256_fmadd_pd(re, wIm, _mm256_mul_pd(im, wRe));
    re = product;
}

TMN_AVX2 inline void multiplyConjugate(__m256d& re, __m256d& im, __m256d wRe, __m256d wIm) noexcept {
    const __m256d product = _mm256_fmadd_pd(re, wRe, _mm256_mul_pd(im, wIm));
    im = _mm256_fmsub_pd(im, wRe, _mm256_mul_pd(re, wIm));
    re = product;
}

// The frequency stages of spans s and s / 2 (s at least 8) in one pass: of the points x0..x3 at k, k + s/2, k + s and
// k + 3s/2, with A = x0 + x2, B = x1 + x3, C = x0 - x2 and D = -j (x1 - x3), they leave A + B, (A - B) w^2k,
// (C + D) w^k and (C - D) w^3k.
TMN_AVX2 void frequencyStagePairAvx2(double* re, double* im, const QuadTwiddles& w, int points, int span) noexcept {
    const int quarter = span / 2;
    for (int start = 0; start < points; start += 2 * span) {
        double* r = re + start;
        double* i = im + start;
        for (int k = 0; k < quarter; k += 4) {
            const __m256d x0r = _mm256_loadu_pd(r + k);
            const __m256d x0i = _mm256_loadu_pd(i + k);
            const __m256d x1r = _mm256_loadu_pd(r + k + quarter);
            const __m256d x1i = _mm256_loadu_pd(i + k + quarter);
            const __m256d x2r = _mm256_loadu_pd(r + k + span);
            const __m256d x2i = _mm256_loadu_pd(i + k + span);
            const __m256d x3r = _mm256_loadu_pd(r + k + span + quarter);
            const __m256d x3i = _mm256_loadu_pd(i + k + span + quarter);
            const __m256d ar = _mm256_add_pd(x0r, x2r);
            const __m256d ai = _mm256_add_pd(x0i, x2i);
            const __m256d br = _mm256_add_pd(x1r, x3r);
            const __m256d bi = _mm256_add_pd(x1i, x3i);
            const __m256d cr = _mm256_sub_pd(x0r, x2r);
            const __m256d ci = _mm256_sub_pd(x0i, x2i);
            const __m256d dr = _mm256_sub_pd(x1i, x3i);
            const __m256d di = _mm256_sub_pd(x3r, x1r);
            __m256d y1r = _mm256_sub_pd(ar, br);
            __m256d y1i = _mm256_sub_pd(ai, bi);
            __m256d y2r = _mm256_add_pd(cr, dr);
            __m256d y2i = _mm256_add_pd(ci, di);
            __m256d y3r = _mm256_sub_pd(cr, dr);
            __m256d y3i = _mm256_sub_pd(ci, di);
            multiply(y1r, y1i, _mm256_loadu_pd(w.re2 + k), _mm256_loadu_pd(w.im2 + k));
            multiply(y2r, y2i, _mm256_loadu_pd(w.re1 + k), _mm256_loadu_pd(w.im1 + k));
            multiply(y3r, y3i, _mm256_loadu_pd(w.re3 + k), _mm256_loadu_pd(w.im3 + k));
            _mm256_storeu_pd(r + k, _mm256_add_pd(ar, br));
            _mm256_storeu_pd(i + k, _mm256_add_pd(ai, bi));
            _mm256_storeu_pd(r + k + quarter, y1r);
            _mm256_storeu_pd(i + k + quarter, y1i);
            _mm256_storeu_pd(r + k + span, y2r);
            _mm256_storeu_pd(i + k + span, y2i);
            _mm256_storeu_pd(r + k + span + quarter, y3r);
            _mm256_storeu_pd(i + k + span + quarter, y3i);
        }
    }
}

// The conjugate time stages of spans s / 2 and s (s at least 8) in one pass: of the points x0..x3 at k, k + s/2,
// k + s and k + 3s/2, with u the conjugate twiddles, P = x0 + u^2k x1, Q = x0 - u^2k x1, R = u^k x2 and S = u^3k x3,
// they leave P + (R + S), Q + j (R - S), P - (R + S) and Q - j (R - S).
TMN_AVX2 void timeStagePairConjugateAvx2(double* re, double* im, const QuadTwiddles& w, int points, int span) noexcept {
    const int quarter = span / 2;
    for (int start = 0; start < points; start += 2 * span) {
        double* r = re + start;
        double* i = im + start;
        for (int k = 0; k < quarter; k += 4) {
            const __m256d x0r = _mm256_loadu_pd(r + k);
            const __m256d x0i = _mm256_loadu_pd(i + k);
            __m256d x1r = _mm256_loadu_pd(r + k + quarter);
            __m256d x1i = _mm256_loadu_pd(i + k + quarter);
            __m256d x2r = _mm256_loadu_pd(r + k + span);
            __m256d x2i = _mm256_loadu_pd(i + k + span);
            __m256d x3r = _mm256_loadu_pd(r + k + span + quarter);
            __m256d x3i = _mm256_loadu_pd(i + k + span + quarter);
            multiplyConjugate(x1r, x1i, _mm256_loadu_pd(w.re2 + k), _mm256_loadu_pd(w.im2 + k));
            multiplyConjugate(x2r, x2i, _mm256_loadu_pd(w.re1 + k), _mm256_loadu_pd(w.im1 + k));
            multiplyConjugate(x3r, x3i, _mm256_loadu_pd(w.re3 + k), _mm256_loadu_pd(w.im3 + k));
            const __m256d pr = _mm256_add_pd(x0r, x1r);
            const __m256d pi = _mm256_add_pd(x0i, x1i);
            const __m256d qr = _mm256_sub_pd(x0r, x1r);
            const __m256d qi = _mm256_sub_pd(x0i, x1i);
            const __m256d sumR = _mm256_add_pd(x2r, x3r);
            const __m256d sumI = _mm256_add_pd(x2i, x3i);
            // j (R - S) = -(R - S)i + j (R - S)r.
            const __m256d jr = _mm256_sub_pd(x3i, x2i);
            const __m256d ji = _mm256_sub_pd(x2r, x3r);
            _mm256_storeu_pd(r + k, _mm256_add_pd(pr, sumR));
            _mm256_storeu_pd(i + k, _mm256_add_pd(pi, sumI));
            _mm256_storeu_pd(r + k + quarter, _mm256_add_pd(qr, jr));
            _mm256_storeu_pd(i + k + quarter, _mm256_add_pd(qi, ji));
            _mm256_storeu_pd(r + k + span, _mm256_sub_pd(pr, sumR));
            _mm256_storeu_pd(i + k + span, _mm256_sub_pd(pi, sumI));
            _mm256_storeu_pd(r + k + span + quarter, _mm256_sub_pd(qr, jr));
            _mm256_storeu_pd(i + k + span + quarter, _mm256_sub_pd(qi, ji));
        }
    }
}

// The frequency stages of span 2 (twiddles 1 and -j) and 1, on groups of four points, four groups at a time.
TMN_AVX2 void lastFrequencyStagesAvx2(double* re, double* im, int points) noexcept {
    for (int base = 0; base < points; base += 16) {
        __m256d r0, r1, r2, r3, i0, i1, i2, i3;
        loadGroupsTransposed(re + base, r0, r1, r2, r3);
        loadGroupsTransposed(im + base, i0, i1, i2, i3);
        const __m256d sum02r = _mm256_add_pd(r0, r2);
        const __m256d sum02i = _mm256_add_pd(i0, i2);
        const __m256d diff02r = _mm256_sub_pd(r0, r2);
        const __m256d diff02i = _mm256_sub_pd(i0, i2);
        const __m256d sum13r = _mm256_add_pd(r1, r3);
        const __m256d sum13i = _mm256_add_pd(i1, i3);
        const __m256d diff13r = _mm256_sub_pd(r1, r3);
        const __m256d diff13i = _mm256_sub_pd(i1, i3);
        // (diff13) (-j) = diff13i - j diff13r.
        r0 = _mm256_add_pd(sum02r, sum13r);
        i0 = _mm256_add_pd(sum02i, sum13i);
        r1 = _mm256_sub_pd(sum02r, sum13r);
        i1 = _mm256_sub_pd(sum02i, sum13i);
        r2 = _mm256_add_pd(diff02r, diff13i);
        i2 = _mm256_sub_pd(diff02i, diff13r);
        r3 = _mm256_sub_pd(diff02r, diff13i);
        i3 = _mm256_add_pd(diff02i, diff13r);
        storeGroupsTransposed(re + base, r0, r1, r2, r3);
        storeGroupsTransposed(im + base, i0, i1, i2, i3);
    }
}

// The conjugate time stages of span 1 and 2 (twiddles 1 and j), on groups of four points, four groups at a time.
TMN_AVX2 void firstTimeStagesAvx2(double* re, double* im, int points) noexcept {
    for (int base = 0; base < points; base += 16) {
        __m256d r0, r1, r2, r3, i0, i1, i2, i3;
        loadGroupsTransposed(re + base, r0, r1, r2, r3);
        loadGroupsTransposed(im + base, i0, i1, i2, i3);
        const __m256d sum01r = _mm256_add_pd(r0, r1);
        const __m256d sum01i = _mm256_add_pd(i0, i1);
        const __m256d diff01r = _mm256_sub_pd(r0, r1);
        const __m256d diff01i = _mm256_sub_pd(i0, i1);
        const __m256d sum23r = _mm256_add_pd(r2, r3);
        const __m256d sum23i = _mm256_add_pd(i2, i3);
        const __m256d diff23r = _mm256_sub_pd(r2, r3);
        const __m256d diff23i = _mm256_sub_pd(i2, i3);
        // j (diff23) = -diff23i + j diff23r.
        r0 = _mm256_add_pd(sum01r, sum23r);
        i0 = _mm256_add_pd(sum01i, sum23i);
        r2 = _mm256_sub_pd(sum01r, sum23r);
        i2 = _mm256_sub_pd(sum01i, sum23i);
        r1 = _mm256_sub_pd(diff01r, diff23i);
        i1 = _mm256_add_pd(diff01i, diff23r);
        r3 = _mm256_add_pd(diff01r, diff23i);
        i3 = _mm256_sub_pd(diff01i, diff23r);
        storeGroupsTransposed(re + base, r0, r1, r2, r3);
        storeGroupsTransposed(im + base, i0, i1, i2, i3);
    }
}

// The arrays of one split, all by position: the complex points z, the real spectrum x and the split twiddles w; the
// forward split reads z and writes x, the inverse the other way round.
template <class Z, class X>
struct SplitArrays {
    Z* zRe;
    Z* zIm;
    X* xRe;
    X* xIm;
    const double* wRe;
    const double* wIm;
};
using ForwardSplit = SplitArrays<const double, double>;
using InverseSplit = SplitArrays<double, const double>;

// X(k) = E(k) + W^k O(k), with E(k) = (Z(k) + Z*(N/2 - k)) / 2 the transform of the even samples and
// O(k) = (Z(k) - Z*(N/2 - k)) / 2j that of the odd ones; bin k at position p, bin N/2 - k at q, where E and O are the
// conjugates. p = q is the bin N/4, whose two results agree.
inline void splitForwardPair(const ForwardSplit& a, int p, int q) noexcept {
    const double evenRe = 0.5 * (a.zRe[p] + a.zRe[q]);
    const double evenIm = 0.5 * (a.zIm[p] - a.zIm[q]);
    const double oddRe = 0.5 * (a.zIm[p] + a.zIm[q]);
    const double oddIm = 0.5 * (a.zRe[q] - a.zRe[p]);
    a.xRe[p] = evenRe + a.wRe[p] * oddRe - a.wIm[p] * oddIm;
    a.xIm[p] = evenIm + a.wRe[p] * oddIm + a.wIm[p] * oddRe;
    a.xRe[q] = evenRe + a.wRe[q] * oddRe + a.wIm[q] * oddIm;
    a.xIm[q] = -evenIm - a.wRe[q] * oddIm + a.wIm[q] * oddRe;
}

// The reverse: E(k) = X(k) + X*(N/2 - k) and O(k) = (X(k) - X*(N/2 - k)) W^-k give Z(k) = E(k) + j O(k), twice over;
// at N/2 - k, E is the conjugate and X(N/2 - k) - X*(k) the negated conjugate.
inline void splitInversePair(const InverseSplit& a, int p, int q) noexcept {
    const double evenRe = a.xRe[p] + a.xRe[q];
    const double evenIm = a.xIm[p] - a.xIm[q];
    const double diffRe = a.xRe[p] - a.xRe[q];
    const double diffIm = a.xIm[p] + a.xIm[q];
    const double oddRe = diffRe * a.wRe[p] + diffIm * a.wIm[p];
    const double oddIm = diffIm * a.wRe[p] - diffRe * a.wIm[p];
    const double mirrorOddRe = diffIm * a.wIm[q] - diffRe * a.wRe[q];
    const double mirrorOddIm = diffIm * a.wRe[q] + diffRe * a.wIm[q];
    a.zRe[p] = evenRe - oddIm;
    a.zIm[p] = evenIm + oddRe;
    a.zRe[q] = evenRe - mirrorOddIm;
    a.zIm[q] = mirrorOddRe - evenIm;
}

// splitForwardPair for positions p..p+3 and their mirrors q-3..q, q = mirrorSum - p.
TMN_AVX2 void splitForwardAvx2(const ForwardSplit& a, int from, int to, int mirrorSum) noexcept {
    const __m256d halfOf = _mm256_set1_pd(0.5);
    for (int p = from; p < to; p += 4) {
        const int q = mirrorSum - p - 3;
        const __m256d zkRe = _mm256_loadu_pd(a.zRe + p);
        const __m256d zkIm = _mm256_loadu_pd(a.zIm + p);
        const __m256d zmRe = reversed(_mm256_loadu_pd(a.zRe + q));
        const __m256d zmIm = reversed(_mm256_loadu_pd(a.zIm + q));
        const __m256d wkRe = _mm256_loadu_pd(a.wRe + p);
        const __m256d wkIm = _mm256_loadu_pd(a.wIm + p);
        const __m256d wmRe = reversed(_mm256_loadu_pd(a.wRe + q));
        const __m256d wmIm = reversed(_mm256_loadu_pd(a.wIm + q));
        const __m256d evenRe = _mm256_mul_pd(halfOf, _mm256_add_pd(zkRe, zmRe));
        const __m256d evenIm = _mm256_mul_pd(halfOf, _mm256_sub_pd(zkIm, zmIm));
        const __m256d oddRe = _mm256_mul_pd(halfOf, _mm256_add_pd(zkIm, zmIm));
        const __m256d oddIm = _mm256_mul_pd(halfOf, _mm256_sub_pd(zmRe, zkRe));
        const __m256d xkRe = _mm256_fmadd_pd(wkRe, oddRe, _mm256_fnmadd_pd(wkIm, oddIm, evenRe));
        const __m256d xkIm = _mm256_fmadd_pd(wkRe, oddIm, _mm256_fmadd_pd(wkIm, oddRe, evenIm));
        const __m256d xmRe = _mm256_fmadd_pd(wmRe, oddRe, _mm256_fmadd_pd(wmIm, oddIm, evenRe));
        const __m256d xmIm = _mm256_fmadd_pd(wmIm, oddRe, _mm256_fnmsub_pd(wmRe, oddIm, evenIm));
        _mm256_storeu_pd(a.xRe + p, xkRe);
        _mm256_storeu_pd(a.xIm + p, xkIm);
        _mm256_storeu_pd(a.xRe + q, reversed(xmRe));
        _mm256_storeu_pd(a.xIm + q, reversed(xmIm));
    }
}

// splitInversePair for positions p..p+3 and their mirrors q-3..q, q = mirrorSum - p.
TMN_AVX2 void splitInverseAvx2(const InverseSplit& a, int from, int to, int mirrorSum) noexcept {
    for (int p = from; p < to; p += 4) {
        const int q = mirrorSum - p - 3;
        const __m256d xkRe = _mm256_loadu_pd(a.xRe + p);
        const __m256d xkIm = _mm256_loadu_pd(a.xIm + p);
        const __m256d xmRe = reversed(_mm256_loadu_pd(a.xRe + q));
        const __m256d xmIm = reversed(_mm256_loadu_pd(a.xIm + q));
        const __m256d wkRe = _mm256_loadu_pd(a.wRe + p);
        const __m256d wkIm = _mm256_loadu_pd(a.wIm + p);
        const __m256d wmRe = reversed(_mm256_loadu_pd(a.wRe + q));
        const __m256d wmIm = reversed(_mm256_loadu_pd(a.wIm + q));
        const __m256d evenRe = _mm256_add_pd(xkRe, xmRe);
        const __m256d evenIm = _mm256_sub_pd(xkIm, xmIm);
        const __m256d diffRe = _mm256_sub_pd(xkRe, xmRe);
        const __m256d diffIm = _mm256_add_pd(xkIm, xmIm);
        const __m256d oddRe = _mm256_fmadd_pd(diffRe, wkRe, _mm256_mul_pd(diffIm, wkIm));
        const __m256d oddIm = _mm256_fmsub_pd(diffIm, wkRe, _mm256_mul_pd(diffRe, wkIm));
        const __m256d mirrorOddRe = _mm256_fmsub_pd(diffIm, wmIm, _mm256_mul_pd(diffRe, wmRe));
        const __m256d mirrorOddIm = _mm256_fmadd_pd(diffIm, wmRe, _mm256_mul_pd(diffRe, wmIm));
        _mm256_storeu_pd(a.zRe + p, _mm256_sub_pd(evenRe, oddIm));
        _mm256_storeu_pd(a.zIm + p, _mm256_add_pd(evenIm, oddRe));
        _mm256_storeu_pd(a.zRe + q, reversed(_mm256_sub_pd(evenRe, mirrorOddIm)));
        _mm256_storeu_pd(a.zIm + q, reversed(_mm256_sub_pd(mirrorOddRe, evenIm)));
    }
}

#undef TMN_AVX2

}  // namespace

bool RealFftDouble::prepare(int length) {
    if (length < 4 || (length & (length - 1)) != 0) {
        return false;
    }
    n = length;
    half = length / 2;
    vectorised = kHasAvx2AndFma && half >= 16;
    int bits = 0;
    while ((1 << bits) < half) {
        ++bits;
    }
    bitReversed.assign(static_cast<std::size_t>(half), 0);
    for (int i = 0; i < half; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b) {
            r |= ((i >> b) & 1) << (bits - 1 - b);
        }
        bitReversed[static_cast<std::size_t>(i)] = r;
    }
    twiddleRe.assign(static_cast<std::size_t>(half), 1.0);
    twiddleIm.assign(static_cast<std::size_t>(half), 0.0);
    for (int span = 1; span < half; span *= 2) {
        for (int k = 0; k < span; ++k) {
            twiddleRe[static_cast<std::size_t>(span - 1 + k)] = std::cos(kPi * k / span);
            twiddleIm[static_cast<std::size_t>(span - 1 + k)] = -std::sin(kPi * k / span);
        }
    }
    // Pairs of stages of spans s and s / 2, s from 8 to N/4, at 3 (s - 8): w^k, w^2k, w^3k for k < s / 2.
    quadTwiddleTable.assign(static_cast<std::size_t>(half >= 16 ? 3 * (half - 8) : 0), 0.0);
    for (int span = 8; span < half; span *= 2) {
        double* table = quadTwiddleTable.data() + 3 * (span - 8);
        const int quarter = span / 2;
        for (int k = 0; k < quarter; ++k) {
            for (int power = 1; power <= 3; ++power) {
                table[(2 * power - 2) * quarter + k] = std::cos(kPi * power * k / span);
                table[(2 * power - 1) * quarter + k] = -std::sin(kPi * power * k / span);
            }
        }
    }
    splitRe.resize(static_cast<std::size_t>(half));
    splitIm.resize(static_cast<std::size_t>(half));
    for (int p = 0; p < half; ++p) {
        const int k = bitReversed[static_cast<std::size_t>(p)];
        splitRe[static_cast<std::size_t>(p)] = std::cos(2.0 * kPi * k / n);
        splitIm[static_cast<std::size_t>(p)] = -std::sin(2.0 * kPi * k / n);
    }
    scratchRe.assign(static_cast<std::size_t>(half), 0.0);
    scratchIm.assign(static_cast<std::size_t>(half), 0.0);
    reorderedRe.assign(static_cast<std::size_t>(half + 1), 0.0);
    reorderedIm.assign(static_cast<std::size_t>(half + 1), 0.0);
    return true;
}

QuadTwiddles RealFftDouble::quadTwiddles(int span) const noexcept {
    const double* table = quadTwiddleTable.data() + 3 * (span - 8);
    const int quarter = span / 2;
    return {table, table + quarter, table + 2 * quarter, table + 3 * quarter, table + 4 * quarter, table + 5 * quarter};
}

void RealFftDouble::forwardPermuted(const double* signal, double* re, double* im) noexcept {
    double* zRe = scratchRe.data();
    double* zIm = scratchIm.data();
    if (vectorised) {
        deinterleaveAvx2(signal, zRe, zIm, half);
    } else {
        for (int m = 0; m < half; ++m) {
            zRe[m] = signal[2 * m];
            zIm[m] = signal[2 * m + 1];
        }
    }
    if (vectorised) {
        int span = half / 2;
        for (; span >= 8; span /= 4) {
            frequencyStagePairAvx2(zRe, zIm, quadTwiddles(span), half, span);
        }
        if (span == 4) {
            frequencyStageAvx2(zRe, zIm, twiddleRe.data() + 3, twiddleIm.data() + 3, half, 4);
        }
        lastFrequencyStagesAvx2(zRe, zIm, half);
    } else {
        for (int span = half / 2; span >= 1; span /= 2) {
            frequencyStage(zRe, zIm, twiddleRe.data() + span - 1, twiddleIm.data() + span - 1, half, span);
        }
    }
    splitForward(re, im);
}

void RealFftDouble::inversePermuted(const double* re, const double* im, double* signal) noexcept {
    splitInverse(re, im);
    double* zRe = scratchRe.data();
    double* zIm = scratchIm.data();
    if (vectorised) {
        firstTimeStagesAvx2(zRe, zIm, half);
        int span = 4;
        // The spans 4 .. N/4 go in pairs; an odd one out runs alone first.
        if (std::countr_zero(unsigned(half)) % 2 == 1) {
            timeStageConjugateAvx2(zRe, zIm, twiddleRe.data() + 3, twiddleIm.data() + 3, half, 4);
            span = 8;
        }
        for (; span < half; span *= 4) {
            timeStagePairConjugateAvx2(zRe, zIm, quadTwiddles(2 * span), half, 2 * span);
        }
    } else {
        for (int span = 1; span < half; span *= 2) {
            timeStageConjugate(zRe, zIm, twiddleRe.data() + span - 1, twiddleIm.data() + span - 1, half, span);
        }
    }
    if (vectorised) {
        interleaveAvx2(zRe, zIm, signal, half);
    } else {
        for (int m = 0; m < half; ++m) {
            signal[2 * m] = zRe[m];
            signal[2 * m + 1] = zIm[m];
        }
    }
}

void RealFftDouble::forward(const double* signal, double* re, double* im) noexcept {
    forwardPermuted(signal, re, im);
    // Bit reversal pairs the positions up, so swapping each pair once restores natural order.
    for (int p = 0; p < half; ++p) {
        const int k = bitReversed[static_cast<std::size_t>(p)];
        if (p < k) {
            std::swap(re[p], re[k]);
            std::swap(im[p], im[k]);
        }
    }
}

void RealFftDouble::inverse(const double* re, const double* im, double* signal) noexcept {
    for (int k = 0; k <= half; ++k) {
        reorderedRe[static_cast<std::size_t>(position(k))] = re[k];
        reorderedIm[static_cast<std::size_t>(position(k))] = im[k];
    }
    inversePermuted(reorderedRe.data(), reorderedIm.data(), signal);
}

// Bin 0 and N/2 come from the point at position 0; the other positions pair up within their blocks.
void RealFftDouble::splitForward(double* re, double* im) const noexcept {
    const ForwardSplit arrays{scratchRe.data(), scratchIm.data(), re, im, splitRe.data(), splitIm.data()};
    re[0] = arrays.zRe[0] + arrays.zIm[0];
    im[0] = 0.0;
    re[half] = arrays.zRe[0] - arrays.zIm[0];
    im[half] = 0.0;
    for (int block = 1; block < half; block *= 2) {
        const int mirrorSum = 3 * block - 1;
        const int middle = block + (block + 1) / 2;
        int p = block;
        if (vectorised && block >= 8) {
            splitForwardAvx2(arrays, block, middle, mirrorSum);
            p = middle;
        }
        for (; p < middle; ++p) {
            splitForwardPair(arrays, p, mirrorSum - p);
        }
    }
}

void RealFftDouble::splitInverse(const double* re, const double* im) noexcept {
    const InverseSplit arrays{scratchRe.data(), scratchIm.data(), re, im, splitRe.data(), splitIm.data()};
    arrays.zRe[0] = re[0] + re[half];
    arrays.zIm[0] = re[0] - re[half];
    for (int block = 1; block < half; block *= 2) {
        const int mirrorSum = 3 * block - 1;
        const int middle = block + (block + 1) / 2;
        int p = block;
        if (vectorised && block >= 8) {
            splitInverseAvx2(arrays, block, middle, mirrorSum);
            p = middle;
        }
        for (; p < middle; ++p) {
            splitInversePair(arrays, p, mirrorSum - p);
        }
    }
}

}  // namespace tmn
