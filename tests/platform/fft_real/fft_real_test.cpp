/*
 * Checks FFTReal::forward against a double-precision direct DFT for random, sine, cosine and
 * constant inputs at several lengths. Each transform must run without heap allocation, and pure
 * tones and constant input must put their energy in the expected bin. naiveLayout packs its result
 * the way the tests read forward's output: the real parts of bins 0 to n/2 first, then the
 * imaginary parts of bins 1 to n/2-1 with their sign flipped. Further tests cover in-place use and
 * which lengths the constructor accepts.
 */
#include "platform/fft_real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// The expected output layout computed by a naive DFT in double.
std::vector<double> naiveLayout(const std::vector<float>& x) {
    const std::size_t n = x.size();
    std::vector<double> out(n);
    for (std::size_t k = 0; k <= n / 2; ++k) {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t m = 0; m < n; ++m) {
            // Reducing m*k modulo n before scaling keeps the angle below 2π, so the large products
            // at n=8192 lose no precision in cos and sin.
            const double angle = kTwoPi * double((m * k) % n) / double(n);
            re += x[m] * std::cos(angle);
            im -= x[m] * std::sin(angle);
        }
        out[k] = re;
        // Bins 0 and n/2 of a real input have no imaginary part, so only 0<k<n/2 get a second
        // slot; for n=8, out[5..7] hold the flipped imaginary parts of bins 1 to 3.
        if (k > 0 && k < n / 2) {
            out[n / 2 + k] = -im;
        }
    }
    return out;
}

std::vector<float> randomInput(std::size_t n, std::uint32_t seed) {
    std::vector<float> x(n);
    for (float& v : x) {
        // A linear congruential step, so each seed gives a repeatable input; seed>>8 keeps 24
        // bits, and dividing by 2^23 then subtracting 1 maps them into [-1, 1).
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return x;
}

enum class Signal { Random, Sine, Cosine, Dc };

struct FftCase {
    int n;
    Signal signal;
    int bin;
};

// Names the case in test output; the names array must follow the order of Signal's enumerators.
void PrintTo(const FftCase& c, std::ostream* os) {
    const char* names[] = {"random", "sine", "cosine", "dc"};
    *os << "N=" << c.n << " " << names[int(c.signal)] << " bin " << c.bin;
}

class FftRealCases : public ::testing::TestWithParam<FftCase> {};

TEST_P(FftRealCases, MatchesNaiveDft) {
    const FftCase c = GetParam();
    std::vector<float> x(std::size_t(c.n));
    switch (c.signal) {
    case Signal::Random:
        x = randomInput(x.size(), 99u + unsigned(c.n));
        break;
    case Signal::Sine:
    case Signal::Cosine:
        for (int m = 0; m < c.n; ++m) {
            const double angle = kTwoPi * double(c.bin) * m / c.n;
            x[m] = static_cast<float>(c.signal == Signal::Sine ? std::sin(angle) : std::cos(angle));
        }
        break;
    case Signal::Dc:
        std::fill(x.begin(), x.end(), 0.5f);
        break;
    }
    FFTReal fft(c.n);
    EXPECT_EQ(fft.length(), c.n);
    std::vector<float> out(x.size());
    // forward must not touch the heap, since ASSERT_NO_ALLOCATION fails on any allocation or free
    // made inside it.
    ASSERT_NO_ALLOCATION(fft.forward(x.data(), out.data()));
    const std::vector<double> expected = naiveLayout(x);
    double peak = 0.0;
    for (double v : expected) {
        peak = std::max(peak, std::fabs(v));
    }
    double worst = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        worst = std::max(worst, std::fabs(double(out[i]) - expected[i]));
    }
    // The bound grows with the peak and with log2 of the length: at n=1024 it is 2e-4 times the
    // largest reference magnitude.
    EXPECT_LT(worst, 2e-5 * peak * std::log2(double(c.n))) << "peak " << peak;

    const int half = c.n / 2;
    switch (c.signal) {
    case Signal::Sine:  // X(bin) = -j N/2, stored with the opposite sign: +N/2
        EXPECT_NEAR(out[half + c.bin], half, 1e-3 * half);
        EXPECT_NEAR(out[c.bin], 0.0, 1e-3 * half);
        break;
    case Signal::Cosine:
        EXPECT_NEAR(out[c.bin], half, 1e-3 * half);
        EXPECT_NEAR(out[half + c.bin], 0.0, 1e-3 * half);
        break;
    case Signal::Dc:
        EXPECT_FLOAT_EQ(out[0], 0.5f * c.n);
        for (int i = 1; i < c.n; ++i) {
            ASSERT_NEAR(out[i], 0.0f, 1e-4f * c.n) << i;
        }
        break;
    case Signal::Random:
        break;
    }
}

// Bin 4095 at n=8192 is the last bin with an imaginary slot, so its sine partner would be read
// from out[8191], the final element.
INSTANTIATE_TEST_SUITE_P(Cases, FftRealCases,
                         ::testing::Values(FftCase{4, Signal::Random, 0}, FftCase{8, Signal::Random, 0},
                                           FftCase{16, Signal::Random, 0}, FftCase{1024, Signal::Random, 0},
                                           FftCase{8192, Signal::Random, 0}, FftCase{1024, Signal::Sine, 37},
                                           FftCase{1024, Signal::Cosine, 37}, FftCase{16, Signal::Sine, 1},
                                           FftCase{8192, Signal::Sine, 1000}, FftCase{8192, Signal::Cosine, 4095},
                                           FftCase{1024, Signal::Dc, 0}));

TEST(FftReal, InPlaceTransformMatches) {
    std::vector<float> x = randomInput(1024, 5u);
    std::vector<float> out(1024);
    FFTReal fft(1024);
    fft.forward(x.data(), out.data());
    // Passing the same buffer as input and output must give values bit-identical to the
    // separate-buffer call.
    fft.forward(x.data(), x.data());
    EXPECT_EQ(x, out);
}

TEST(FftReal, RefusesUnsupportedLengths) {
    // Every listed length here must be refused, and the constructor must throw invalid_argument
    // for it rather than build a transform.
    for (int n : {1000, 0, -8, 1, 2, 3, 131072, 6}) {
        EXPECT_FALSE(FFTReal::isSupportedLength(n)) << n;
        EXPECT_THROW(FFTReal{n}, std::invalid_argument) << n;
    }
    for (int n : {4, 1024, 8192, 65536}) {
        EXPECT_TRUE(FFTReal::isSupportedLength(n)) << n;
    }
}

}  // namespace
}  // namespace tmn::test
