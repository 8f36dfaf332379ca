#include "dsp/foundation/real_fft_double.h"

#include <immintrin.h>

#include <cmath>

namespace tmn {
namespace {

constexpr double kPi = 3.14159265358979323846;

// One radix-2 stage of span s (a multiple of 4) over n points, four butterflies at a time; the same arithmetic as
// the scalar loop, lane by lane.
__attribute__((target("avx2"))) void stageAvx2(double* re, double* im, const double* wRe, const double* wIm, int n,
                                               int span) noexcept {
    for (int start = 0; start < n; start += 2 * span) {
        double* aRe = re + start;
        double* aIm = im + start;
        double* bRe = aRe + span;
        double* bIm = aIm + span;
        for (int k = 0; k < span; k += 4) {
            const __m256d wr = _mm256_loadu_pd(wRe + k);
            const __m256d wi = _mm256_loadu_pd(wIm + k);
            const __m256d br = _mm256_loadu_pd(bRe + k);
            const __m256d bi = _mm256_loadu_pd(bIm + k);
            const __m256d ar = _mm256_loadu_pd(aRe + k);
            const __m256d ai = _mm256_loadu_pd(aIm + k);
            const __m256d tr = _mm256_sub_pd(_mm256_mul_pd(wr, br), _mm256_mul_pd(wi, bi));
            const __m256d ti = _mm256_add_pd(_mm256_mul_pd(wr, bi), _mm256_mul_pd(wi, br));
            _mm256_storeu_pd(bRe + k, _mm256_sub_pd(ar, tr));
            _mm256_storeu_pd(bIm + k, _mm256_sub_pd(ai, ti));
            _mm256_storeu_pd(aRe + k, _mm256_add_pd(ar, tr));
            _mm256_storeu_pd(aIm + k, _mm256_add_pd(ai, ti));
        }
    }
}

bool hasAvx2() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

const bool kHasAvx2 = hasAvx2();

}  // namespace

bool RealFftDouble::prepare(int length) {
    if (length < 4 || (length & (length - 1)) != 0) {
        return false;
    }
    n = length;
    half = length / 2;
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
    splitRe.resize(static_cast<std::size_t>(half + 1));
    splitIm.resize(static_cast<std::size_t>(half + 1));
    for (int k = 0; k <= half; ++k) {
        splitRe[static_cast<std::size_t>(k)] = std::cos(2.0 * kPi * k / n);
        splitIm[static_cast<std::size_t>(k)] = -std::sin(2.0 * kPi * k / n);
    }
    scratchRe.assign(static_cast<std::size_t>(half), 0.0);
    scratchIm.assign(static_cast<std::size_t>(half), 0.0);
    return true;
}

// In-place radix-2 decimation-in-time transform of the bit-reversed scratch.
void RealFftDouble::transformScratch() noexcept {
    double* re = scratchRe.data();
    double* im = scratchIm.data();
    for (int a = 0; a < half; a += 2) {
        const double tr = re[a + 1];
        const double ti = im[a + 1];
        re[a + 1] = re[a] - tr;
        im[a + 1] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
    }
    for (int span = 2; span < half; span *= 2) {
        const double* wRe = twiddleRe.data() + span - 1;
        const double* wIm = twiddleIm.data() + span - 1;
        if (kHasAvx2 && span >= 4) {
            stageAvx2(re, im, wRe, wIm, half, span);
            continue;
        }
        for (int start = 0; start < half; start += 2 * span) {
            double* aRe = re + start;
            double* aIm = im + start;
            double* bRe = aRe + span;
            double* bIm = aIm + span;
            for (int k = 0; k < span; ++k) {
                const double tr = wRe[k] * bRe[k] - wIm[k] * bIm[k];
                const double ti = wRe[k] * bIm[k] + wIm[k] * bRe[k];
                bRe[k] = aRe[k] - tr;
                bIm[k] = aIm[k] - ti;
                aRe[k] += tr;
                aIm[k] += ti;
            }
        }
    }
}

// The N real samples are taken as N/2 complex points z(m) = x(2m) + j x(2m + 1); after their transform Z, the
// spectrum follows as X(k) = E(k) + W^k O(k), with E(k) = (Z(k) + Z*(half - k)) / 2 the transform of the even
// samples, O(k) = (Z(k) - Z*(half - k)) / 2j that of the odd ones, and W = e^(-j 2 pi / N).
void RealFftDouble::forward(const double* signal, double* re, double* im) noexcept {
    double* zRe = scratchRe.data();
    double* zIm = scratchIm.data();
    const int* order = bitReversed.data();
    for (int m = 0; m < half; ++m) {
        zRe[order[m]] = signal[2 * m];
        zIm[order[m]] = signal[2 * m + 1];
    }
    transformScratch();
    re[0] = zRe[0] + zIm[0];
    im[0] = 0.0;
    re[half] = zRe[0] - zIm[0];
    im[half] = 0.0;
    const double* wRe = splitRe.data();
    const double* wIm = splitIm.data();
    // Bins k and half - k come from the same pair of complex points; E and O there are the conjugates.
    for (int k = 1; 2 * k <= half; ++k) {
        const int m = half - k;
        const double evenRe = 0.5 * (zRe[k] + zRe[m]);
        const double evenIm = 0.5 * (zIm[k] - zIm[m]);
        const double oddRe = 0.5 * (zIm[k] + zIm[m]);
        const double oddIm = -0.5 * (zRe[k] - zRe[m]);
        re[k] = evenRe + wRe[k] * oddRe - wIm[k] * oddIm;
        im[k] = evenIm + wRe[k] * oddIm + wIm[k] * oddRe;
        re[m] = evenRe + wRe[m] * oddRe + wIm[m] * oddIm;
        im[m] = -evenIm - wRe[m] * oddIm + wIm[m] * oddRe;
    }
}

// The reverse of forward: E(k) = X(k) + X*(half - k) and O(k) = (X(k) - X*(half - k)) W^-k give the complex points
// Z(k) = E(k) + j O(k), whose inverse transform, taken as the conjugate of the forward transform of the conjugate,
// is N/2 x 2 x z(m). At half - k, E is the conjugate of E(k) and X(half - k) - X*(k) the negated conjugate of
// X(k) - X*(half - k).
void RealFftDouble::inverse(const double* re, const double* im, double* signal) noexcept {
    double* zRe = scratchRe.data();
    double* zIm = scratchIm.data();
    const int* order = bitReversed.data();
    const double* wRe = splitRe.data();
    const double* wIm = splitIm.data();
    // Bin 0: E = X(0) + X(half), O = X(0) - X(half), both real.
    zRe[0] = re[0] + re[half];
    zIm[0] = -(re[0] - re[half]);
    for (int k = 1; 2 * k <= half; ++k) {
        const int m = half - k;
        const double evenRe = re[k] + re[m];
        const double evenIm = im[k] - im[m];
        const double diffRe = re[k] - re[m];
        const double diffIm = im[k] + im[m];
        // W^-k = wRe - j wIm; at m, (-diffRe + j diffIm) W^-m.
        const double oddRe = diffRe * wRe[k] + diffIm * wIm[k];
        const double oddIm = diffIm * wRe[k] - diffRe * wIm[k];
        const double mirrorOddRe = -diffRe * wRe[m] + diffIm * wIm[m];
        const double mirrorOddIm = diffIm * wRe[m] + diffRe * wIm[m];
        zRe[order[k]] = evenRe - oddIm;
        zIm[order[k]] = -(evenIm + oddRe);
        zRe[order[m]] = evenRe - mirrorOddIm;
        zIm[order[m]] = -(-evenIm + mirrorOddRe);
    }
    transformScratch();
    for (int m = 0; m < half; ++m) {
        signal[2 * m] = zRe[m];
        signal[2 * m + 1] = -zIm[m];
    }
}

}  // namespace tmn
