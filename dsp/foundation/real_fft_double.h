#pragma once

#include <vector>

namespace tmn {

struct QuadTwiddles;

// Double-precision FFT of real signals of a power-of-two length N (4 and up), with the spectrum split into real and
// imaginary arrays of N/2 + 1 bins. The spectrum comes in two orders: natural (bin k at k) and the transform's own
// (bin k at position(k)), which skips two reorderings; a product of two spectra bin by bin is the same in either
// order, so convolution uses the transform's own. prepare allocates; the transforms never allocate and may run on the
// audio thread. One object serves one thread at a time.
class RealFftDouble {
public:
    // Allocates the tables and scratch for length N; a length that is not a power of two from 4 up is refused.
    bool prepare(int length);

    int length() const noexcept { return n; }
    int bins() const noexcept { return half + 1; }

    // X(k) = sum of x(t) e^(-j 2 pi t k / N) for k = 0..N/2, unscaled, in natural order.
    void forward(const double* signal, double* re, double* im) noexcept;
    // N x x(t) from the N/2 + 1 bins of a real signal's spectrum in natural order (the imaginary parts of bins 0 and
    // N/2 are ignored).
    void inverse(const double* re, const double* im, double* signal) noexcept;

    // The same transforms with the spectrum in the transform's own order.
    void forwardPermuted(const double* signal, double* re, double* im) noexcept;
    void inversePermuted(const double* re, const double* im, double* signal) noexcept;
    // Where bin k (0..N/2) sits in the transform's own order: bit-reversed below N/2, N/2 last.
    int position(int bin) const noexcept { return bin == half ? half : bitReversed[static_cast<std::size_t>(bin)]; }

private:
    QuadTwiddles quadTwiddles(int span) const noexcept;
    void splitForward(double* re, double* im) const noexcept;
    void splitInverse(const double* re, const double* im) noexcept;

    int n = 0;                             // real length N
    int half = 0;                          // complex length N / 2
    bool vectorised = false;               // AVX2 and FMA present and N / 2 at least 16
    std::vector<int> bitReversed;          // bit-reversed index of each complex point
    std::vector<double> twiddleRe;         // per stage of span s, at s - 1 + k: cos(pi k / s), k < s
    std::vector<double> twiddleIm;         // -sin(pi k / s)
    std::vector<double> quadTwiddleTable;  // per pair of stages of spans s and s / 2: w^k, w^2k, w^3k (see prepare)
    std::vector<double> splitRe;           // at position p of the own order: cos(2 pi k / N), k = bitReversed[p]
    std::vector<double> splitIm;           // -sin(2 pi k / N)
    std::vector<double> scratchRe;         // the complex transform's real parts, N / 2
    std::vector<double> scratchIm;         // its imaginary parts
    std::vector<double> reorderedRe;       // a natural-order spectrum put in the own order, N / 2 + 1
    std::vector<double> reorderedIm;       // its imaginary parts
};

}  // namespace tmn
