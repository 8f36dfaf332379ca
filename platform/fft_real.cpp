#include "platform/fft_real.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

bool FFTReal::isSupportedLength(int length) noexcept {
    return length >= 4 && length <= 65536 && (length & (length - 1)) == 0;
}

FFTReal::FFTReal(int length) : n(length), half(length / 2) {
    if (!isSupportedLength(length)) {
        throw std::invalid_argument("FFT length must be a power of two from 4 to 65536");
    }
    int bits = 0;
    while ((1 << bits) < half) {
        ++bits;
    }
    bitReversed.resize(half);
    for (int i = 0; i < half; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b) {
            r |= ((i >> b) & 1) << (bits - 1 - b);
        }
        bitReversed[i] = r;
    }
    twiddleRe.resize(half / 2);
    twiddleIm.resize(half / 2);
    for (int k = 0; k < half / 2; ++k) {
        twiddleRe[k] = static_cast<float>(std::cos(kTwoPi * k / half));
        twiddleIm[k] = static_cast<float>(-std::sin(kTwoPi * k / half));
    }
    splitRe.resize(half + 1);
    splitIm.resize(half + 1);
    for (int k = 0; k <= half; ++k) {
        splitRe[k] = static_cast<float>(std::cos(kTwoPi * k / n));
        splitIm[k] = static_cast<float>(-std::sin(kTwoPi * k / n));
    }
    re.resize(half);
    im.resize(half);
}

// In-place radix-2 decimation-in-time transform of the bit-reversed scratch.
void FFTReal::complexTransform() noexcept {
    for (int span = 1; span < half; span *= 2) {
        const int stride = half / (2 * span);
        for (int start = 0; start < half; start += 2 * span) {
            for (int k = 0; k < span; ++k) {
                const float wr = twiddleRe[k * stride];
                const float wi = twiddleIm[k * stride];
                const int a = start + k;
                const int b = a + span;
                const float tr = wr * re[b] - wi * im[b];
                const float ti = wr * im[b] + wi * re[b];
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] = re[a] + tr;
                im[a] = im[a] + ti;
            }
        }
    }
}

// The N real samples are taken as N/2 complex points z(m) = x(2m) + j x(2m + 1); after their transform Z, the
// spectrum follows as X(k) = E(k) + W^k O(k), with E(k) = (Z(k) + Z*(half - k)) / 2 the transform of the even
// samples, O(k) = (Z(k) - Z*(half - k)) / 2j that of the odd ones, and W = e^(-j 2 pi / N).
void FFTReal::forward(const float* input, float* output) noexcept {
    for (int m = 0; m < half; ++m) {
        const int r = bitReversed[m];
        re[r] = input[2 * m];
        im[r] = input[2 * m + 1];
    }
    complexTransform();
    for (int k = 0; k <= half / 2; ++k) {
        const int c = (half - k) % half;
        // Bins k and half - k come from the same pair of complex points: compute both before writing.
        const float zr = re[k], zi = im[k];
        const float cr = re[c], ci = im[c];
        const float evenRe = 0.5f * (zr + cr);
        const float evenIm = 0.5f * (zi - ci);
        const float oddRe = 0.5f * (zi + ci);
        const float oddIm = -0.5f * (zr - cr);
        const float xr = evenRe + splitRe[k] * oddRe - splitIm[k] * oddIm;
        const float xi = evenIm + splitRe[k] * oddIm + splitIm[k] * oddRe;
        // Bin half - k: E and O there are the conjugates of E(k) and O(k).
        const int m = half - k;
        const float mr = evenRe + splitRe[m] * oddRe + splitIm[m] * oddIm;
        const float mi = -evenIm + splitRe[m] * (-oddIm) + splitIm[m] * oddRe;
        output[k] = xr;
        output[m] = mr;
        if (k > 0) {
            output[half + k] = -xi;
        }
        if (m < half) {
            output[half + m] = -mi;
        }
    }
}
