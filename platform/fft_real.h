#pragma once

#include <vector>

// Forward real-input FFT of a fixed power-of-two length N (4 to 65536), unscaled. Output layout: out[k] = Re X(k)
// for k = 0..N/2 and out[N/2 + k] = -Im X(k) for 1 <= k < N/2, where X(k) = sum of x(n) e^(-j 2 pi n k / N).
// Construction allocates (an analyser's prepare); forward never allocates and may run on the audio thread. One
// object serves one thread at a time.
class FFTReal {
public:
    // Throws std::invalid_argument unless the length is a supported power of two.
    explicit FFTReal(int length);

    static bool isSupportedLength(int length) noexcept;

    int length() const noexcept { return n; }

    // Transforms N floats of input into N floats of output; the two may be the same array.
    void forward(const float* input, float* output) noexcept;

private:
    void complexTransform() noexcept;

    int n;                         // real length N
    int half;                      // complex length N / 2
    std::vector<int> bitReversed;  // bit-reversed index of each complex point
    std::vector<float> twiddleRe;  // cos(2 pi k / half), k < half / 2
    std::vector<float> twiddleIm;  // -sin(2 pi k / half)
    std::vector<float> splitRe;    // cos(2 pi k / N), k <= half
    std::vector<float> splitIm;    // -sin(2 pi k / N)
    std::vector<float> re;         // scratch: real parts of the complex transform
    std::vector<float> im;         // scratch: imaginary parts
};
