#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

#include "platform/fft_real.h"

// Measurements shared by the tests of the level-dependent effects (gate, octave divider, swell).
namespace tmn::test {

// |H(e^jw)| in dB of a normalised biquad at the frequency.
inline double biquadResponseDb(float b0, float b1, float b2, float a1, float a2, double frequency, double rate) {
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> h =
        (double(b0) + double(b1) * z1 + double(b2) * z2) / (1.0 + double(a1) * z1 + double(a2) * z2);
    return 20.0 * std::log10(std::abs(h));
}

// Power per FFT bin of a signal, summed over consecutive frames of 8192 samples.
inline std::vector<double> powerSpectrum(std::span<const float> signal) {
    constexpr int kLength = 8192;
    FFTReal transform(kLength);
    std::vector<float> out(kLength);
    std::vector<double> power(kLength / 2 + 1, 0.0);
    for (std::size_t start = 0; start + kLength <= signal.size(); start += kLength) {
        transform.forward(signal.data() + start, out.data());
        for (int k = 0; k <= kLength / 2; ++k) {
            const double re = out[std::size_t(k)];
            const double im = k == 0 || k == kLength / 2 ? 0.0 : out[std::size_t(kLength / 2 + k)];
            power[std::size_t(k)] += re * re + im * im;
        }
    }
    return power;
}

// Sum of the power of the bins between the two frequencies.
inline double bandPower(const std::vector<double>& power, double low, double high, double rate) {
    const double binHz = rate / 8192.0;
    double sum = 0.0;
    for (std::size_t k = 0; k < power.size(); ++k) {
        const double f = double(k) * binHz;
        if (f >= low && f < high) {
            sum += power[k];
        }
    }
    return sum;
}

}  // namespace tmn::test
