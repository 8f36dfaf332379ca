#pragma once

#include <vector>

namespace tmn {

// Double-precision FFT of real signals of a power-of-two length N (4 and up), with the spectrum split into real and
// imaginary arrays of N/2 + 1 bins (0..N/2). prepare allocates; forward and inverse never allocate and may run on
// the audio thread. One object serves one thread at a time.
class RealFftDouble {
public:
    // Allocates the tables and scratch for length N; a length that is not a power of two from 4 up is refused.
    bool prepare(int length);

    int length() const noexcept { return n; }
    int bins() const noexcept { return half + 1; }

    // X(k) = sum of x(t) e^(-j 2 pi t k / N) for k = 0..N/2, unscaled.
    void forward(const double* signal, double* re, double* im) noexcept;
    // N x x(t) from the N/2 + 1 bins of a real signal's spectrum (the imaginary parts of bins 0 and N/2 are ignored).
    void inverse(const double* re, const double* im, double* signal) noexcept;

private:
    void transformScratch() noexcept;

    int n = 0;                      // real length N
    int half = 0;                   // complex length N / 2
    std::vector<int> bitReversed;   // bit-reversed index of each complex point
    std::vector<double> twiddleRe;  // per stage of span s, at s - 1 + k: cos(pi k / s), k < s
    std::vector<double> twiddleIm;  // -sin(pi k / s)
    std::vector<double> splitRe;    // cos(2 pi k / N), k <= N / 2
    std::vector<double> splitIm;    // -sin(2 pi k / N)
    std::vector<double> scratchRe;  // the complex transform's real parts, N / 2
    std::vector<double> scratchIm;  // its imaginary parts
};

}  // namespace tmn
