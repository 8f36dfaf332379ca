#include "dsp/foundation/fft_bins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "dsp/foundation/windowed_spectrum.h"
#include "platform/fft_real.h"
#include "tests/dsp/foundation/test_signals.h"
#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

constexpr int kLength = 8192;
constexpr double kPi = 3.14159265358979323846;

// X(k) = sum of x(n) e^(-j 2 pi n k / N) for k = 0..N/2, in double, with the angles taken from one table.
std::vector<std::complex<double>> naiveDft(const std::vector<float>& x) {
    const std::size_t n = x.size();
    std::vector<double> cosines(n);
    std::vector<double> sines(n);
    for (std::size_t t = 0; t < n; ++t) {
        cosines[t] = std::cos(2.0 * kPi * double(t) / double(n));
        sines[t] = std::sin(2.0 * kPi * double(t) / double(n));
    }
    std::vector<std::complex<double>> bins(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k) {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t t = 0; t < n; ++t) {
            const std::size_t angle = (t * k) % n;
            re += double(x[t]) * cosines[angle];
            im -= double(x[t]) * sines[angle];
        }
        bins[k] = {re, im};
    }
    return bins;
}

std::vector<float> testTone() {
    std::vector<float> x(kLength);
    for (int t = 0; t < kLength; ++t) {
        x[std::size_t(t)] = static_cast<float>(0.7 * std::sin(2.0 * kPi * 440.0 * t / 44100.0) + 0.1);
    }
    return x;
}

struct SignalCase {
    const char* name;
    std::vector<float> (*make)();
};

// Both parts of every bin and its magnitude agree with the double DFT within 1e-5 of the largest magnitude.
TEST(FftBins, EveryBinMatchesANaiveDftAgainstThePeak) {
    const SignalCase cases[] = {
        {"tone", &testTone},
        {"random", [] { return whiteNoise(kLength, 77u); }},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> x = c.make();
        const std::vector<std::complex<double>> expected = naiveDft(x);
        std::vector<float> output(kLength);
        FFTReal transform(kLength);
        transform.forward(x.data(), output.data());
        const FftBins bins(output.data(), kLength);
        ASSERT_EQ(bins.binCount(), kLength / 2 + 1);
        double peak = 0.0;
        for (const std::complex<double>& bin : expected) {
            peak = std::max(peak, std::abs(bin));
        }
        const double tolerance = 1e-5 * peak;
        for (int k = 0; k < bins.binCount(); ++k) {
            const std::complex<double>& bin = expected[std::size_t(k)];
            ASSERT_NEAR(bins.re(k), bin.real(), tolerance) << "bin " << k;
            ASSERT_NEAR(bins.im(k), bin.imag(), tolerance) << "bin " << k;
            ASSERT_NEAR(bins.magnitude(k), std::abs(bin), tolerance) << "bin " << k;
        }
    }
}

// The imaginary parts of bins 0 and N/2 are 0 whatever the array holds; bin 0 never reads position N/2 (the real
// part of bin N/2), which here holds NaN.
TEST(FftBins, ImaginaryPartsOfTheEndBinsAreZero) {
    const float output[8] = {1.0f, 2.0f, 3.0f, 3.0f, NAN, 5.0f, 6.0f, 7.0f};
    const FftBins bins(output, 8);
    EXPECT_EQ(bins.im(0), 0.0f);
    EXPECT_EQ(bins.im(4), 0.0f);
    EXPECT_EQ(bins.magnitude(0), 1.0f);
    EXPECT_TRUE(std::isnan(bins.re(4)));
    EXPECT_EQ(bins.im(1), -5.0f) << "the sign of X(1) is restored";
    EXPECT_EQ(bins.im(3), -7.0f);
    EXPECT_FLOAT_EQ(bins.magnitude(3), std::sqrt(58.0f));
}

// The windowed spectrum is the transform of the Hann-windowed samples, leaves the samples alone and allocates
// nothing.
TEST(WindowedSpectrum, TransformsAWindowedCopyWithoutAllocating) {
    WindowedSpectrum spectrum(kLength);
    const std::vector<float> x = testTone();
    const std::vector<float> original = x;
    FftBins bins = spectrum.bins();
    ASSERT_NO_ALLOCATION(bins = spectrum.transform(x.data()));
    EXPECT_EQ(x, original);

    std::vector<float> windowed(kLength);
    for (int t = 0; t < kLength; ++t) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * t / (kLength - 1));
        windowed[std::size_t(t)] = static_cast<float>(hann * x[std::size_t(t)]);
    }
    const std::vector<std::complex<double>> expected = naiveDft(windowed);
    const double peak = 0.7 * kLength / 4.0;
    for (int k = 0; k < bins.binCount(); k += 7) {
        ASSERT_NEAR(bins.magnitude(k), std::abs(expected[std::size_t(k)]), 1e-5 * peak) << "bin " << k;
    }
}

}  // namespace
}  // namespace tmn::test
