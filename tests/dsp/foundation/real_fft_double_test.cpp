/*
 * Tests the double-precision real FFT against a direct DFT, checks that its permuted output holds
 * the same bins at the slots position() reports, and checks that prepare() refuses bad lengths.
 * Every run calls prepare(n) before any transform. forward fills bins() = n/2 + 1 real and
 * imaginary values. inverse is unscaled, so a round trip returns n times the input.
 */
#include "dsp/foundation/real_fft_double.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace tmn::test {
namespace {

// Forward against a naive DFT, and inverse(forward(x)) = N x, at every length from the smallest to a large one.
TEST(RealFftDouble, ForwardMatchesTheDftAndInverseRestoresTheSignal) {
    // A fixed seed keeps each run's random signal the same.
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int n : {4, 8, 16, 128, 512, 2048}) {
        SCOPED_TRACE(n);
        RealFftDouble fft;
        ASSERT_TRUE(fft.prepare(n));
        ASSERT_EQ(fft.bins(), n / 2 + 1);
        std::vector<double> x(static_cast<std::size_t>(n));
        for (double& v : x) v = value(generator);
        std::vector<double> re(std::size_t(fft.bins()));
        std::vector<double> im(std::size_t(fft.bins()));
        fft.forward(x.data(), re.data(), im.data());
        // Each bin is summed directly as x[t]·e^(-2πitk/n), an O(n²) reference. k runs to n/2
        // inclusive because that last bin is one of the bins() outputs.
        for (int k = 0; k <= n / 2; ++k) {
            double dftRe = 0.0;
            double dftIm = 0.0;
            for (int t = 0; t < n; ++t) {
                const double angle = -2.0 * 3.14159265358979323846 * double(t) * double(k) / double(n);
                dftRe += x[std::size_t(t)] * std::cos(angle);
                dftIm += x[std::size_t(t)] * std::sin(angle);
            }
            // Tolerances grow with n because rounding error accumulates with length; at n = 2048
            // the forward bound is about 2e-7.
            ASSERT_NEAR(re[std::size_t(k)], dftRe, 1e-10 * n) << "bin " << k;
            ASSERT_NEAR(im[std::size_t(k)], dftIm, 1e-10 * n) << "bin " << k;
        }
        std::vector<double> back(static_cast<std::size_t>(n));
        fft.inverse(re.data(), im.data(), back.data());
        for (int t = 0; t < n; ++t) {
            ASSERT_NEAR(back[std::size_t(t)], double(n) * x[std::size_t(t)], 1e-11 * n) << "sample " << t;
        }
    }
}

// The transform's own order holds the same bins, each once, and its inverse restores the signal; from 32 points up
// the vectorised passes run where the processor has them.
TEST(RealFftDouble, OwnOrderHoldsTheSameBinsAndInvertsToo) {
    std::mt19937 generator(4);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int n : {4, 8, 16, 32, 64, 128, 1024}) {
        SCOPED_TRACE(n);
        RealFftDouble fft;
        ASSERT_TRUE(fft.prepare(n));
        std::vector<double> x(static_cast<std::size_t>(n));
        for (double& v : x) v = value(generator);
        std::vector<double> re(std::size_t(fft.bins()));
        std::vector<double> im(std::size_t(fft.bins()));
        fft.forward(x.data(), re.data(), im.data());
        std::vector<double> ownRe(std::size_t(fft.bins()));
        std::vector<double> ownIm(std::size_t(fft.bins()));
        fft.forwardPermuted(x.data(), ownRe.data(), ownIm.data());
        // taken marks each storage slot as it is claimed, so a repeated position fails at once.
        // With bins() distinct in-range positions, position() must be one-to-one.
        std::vector<bool> taken(std::size_t(fft.bins()), false);
        for (int k = 0; k < fft.bins(); ++k) {
            const int p = fft.position(k);
            ASSERT_GE(p, 0);
            ASSERT_LT(p, fft.bins());
            ASSERT_FALSE(taken[std::size_t(p)]) << "bin " << k;
            taken[std::size_t(p)] = true;
            // Exact equality: the permuted forward must produce the very same values as forward,
            // only stored at other slots.
            EXPECT_EQ(ownRe[std::size_t(p)], re[std::size_t(k)]) << "bin " << k;
            EXPECT_EQ(ownIm[std::size_t(p)], im[std::size_t(k)]) << "bin " << k;
        }
        std::vector<double> back(static_cast<std::size_t>(n));
        // inversePermuted reads bins in the transform's own order, so ownRe and ownIm are passed
        // unchanged.
        fft.inversePermuted(ownRe.data(), ownIm.data(), back.data());
        for (int t = 0; t < n; ++t) {
            ASSERT_NEAR(back[std::size_t(t)], double(n) * x[std::size_t(t)], 1e-11 * n) << "sample " << t;
        }
    }
}

TEST(RealFftDouble, RefusesLengthsThatAreNotPowersOfTwoFromFour) {
    // Negative, zero, too short and non-power-of-two lengths all fail, and length() stays 0
    // afterwards.
    for (int n : {-8, 0, 1, 2, 6, 100}) {
        RealFftDouble fft;
        EXPECT_FALSE(fft.prepare(n)) << n;
        EXPECT_EQ(fft.length(), 0) << n;
    }
}

}  // namespace
}  // namespace tmn::test
