#pragma once

#include <cmath>

namespace tmn {

// A read view over the output of FFTReal for a length N: the real part of bin j (0..N/2) at position j and the
// negated imaginary part of bin k (1..N/2-1) at position N/2 + k. re and im answer X(j) = sum of
// x(n) e^(-j 2 pi n j / N) with its sign restored; the imaginary parts of bins 0 and N/2 are 0 without a read. The
// view neither owns nor checks its array: it is valid while the transform's output lives, and bins outside 0..N/2
// are the caller's to avoid. Real-time safe; the thread that owns the output.
class FftBins {
public:
    FftBins(const float* transformOutput, int length) noexcept : output(transformOutput), half(length / 2) {}

    // Bins 0..binCount() - 1.
    int binCount() const noexcept { return half + 1; }

    float re(int bin) const noexcept { return output[bin]; }
    float im(int bin) const noexcept { return bin == 0 || bin == half ? 0.0f : -output[half + bin]; }
    // |X(bin)|, summed in double.
    float magnitude(int bin) const noexcept {
        const double real = re(bin);
        const double imaginary = im(bin);
        return static_cast<float>(std::sqrt(real * real + imaginary * imaginary));
    }

private:
    const float* output;  // the transform's N output values
    int half;             // N / 2
};

}  // namespace tmn
