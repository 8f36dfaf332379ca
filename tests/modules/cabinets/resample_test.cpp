/*
 * Tests the cabinet resampler and the impulse normaliser. Parameterised cases resample one second
 * of a tone with amplitude 0.5 between pairs of rates. Each checks that the output length is
 * trunc(count × to / from) and that a fit at the target rate recovers amplitude 0.5 with a small
 * residual. Fixed cases cover copying at equal rates, exact halving, clamped ends, the rejection
 * of unusable rates or oversized results, and both normalisation rules.
 */
#include "dsp/cabinet/resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "dsp/cabinet/normalise_impulse.h"
#include "tests/support/param_names.h"

namespace tmn::test {
namespace {

std::vector<float> sine(double hz, double rate, std::size_t count, double amplitude = 0.5) {
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
    }
    return out;
}

// Amplitude and phase of one frequency by correlation over the middle of the buffer.
struct Tone {
    double amplitude;
    double residual;  // RMS of what the fitted sine does not explain
};

// Skips the first and last eighth of the buffer so the ends do not enter the fit. The rest is
// correlated with a sine and a cosine at hz, and scaling by 2 / n turns each sum into that
// component's amplitude.
Tone fit(const std::vector<float>& y, double hz, double rate) {
    const std::size_t from = y.size() / 8;
    const std::size_t to = y.size() - y.size() / 8;
    double s = 0.0;
    double c = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        const double w = 2.0 * std::numbers::pi * hz * double(i) / rate;
        s += y[i] * std::sin(w);
        c += y[i] * std::cos(w);
    }
    const double n = double(to - from);
    s *= 2.0 / n;
    c *= 2.0 / n;
    // The residual is the RMS left after subtracting the fitted sine and cosine. A wrong
    // frequency, noise or distortion all raise it.
    double error = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        const double w = 2.0 * std::numbers::pi * hz * double(i) / rate;
        const double e = y[i] - (s * std::sin(w) + c * std::cos(w));
        error += e * e;
    }
    // The hypotenuse of the two component amplitudes is the tone's amplitude, whatever its phase.
    return {std::hypot(s, c), std::sqrt(error / n)};
}

struct RateCase {
    float from;
    float to;
    double hz;
};

class ResampleSine : public ::testing::TestWithParam<RateCase> {};

TEST_P(ResampleSine, KeepsFrequencyAndLevel) {
    const RateCase& c = GetParam();
    const std::size_t count = 44100;
    const qwxResample resampler(c.from, c.to);
    const auto out = resampler.resample(sine(c.hz, c.from, count));
    ASSERT_TRUE(out);
    // For 44100 Hz to 48000 Hz: trunc(44100 × 48000 / 44100) = 48000 samples.
    EXPECT_EQ(out->size(), std::size_t(std::trunc(double(count) * double(c.to) / double(c.from))));
    const Tone tone = fit(*out, c.hz, c.to);
    EXPECT_NEAR(tone.amplitude, 0.5, 0.005);
    EXPECT_LT(tone.residual, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Rates, ResampleSine,
                         ::testing::Values(RateCase{44100.0f, 22050.0f, 1000.0}, RateCase{44100.0f, 22050.0f, 3000.0},
                                           RateCase{44100.0f, 48000.0f, 1000.0}, RateCase{44100.0f, 48000.0f, 5000.0},
                                           RateCase{48000.0f, 96000.0f, 2000.0}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                             const auto& c = info.param;
                             using tmn::test::numberName;
                             return numberName(c.from) + "to" + numberName(c.to) + "Hz_" + numberName(c.hz) + "Hz";
                         });

TEST(Resample, EqualRatesCopy) {
    const std::vector<float> in = {0.1f, -0.5f, 1.0f, 0.25f};
    const auto out = qwxResample(48000.0f, 48000.0f).resample(in);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, in);
}

TEST(Resample, HalvingKeepsEveryOtherSample) {
    // At a step of exactly 2 the fraction is 0, so every output is an input sample.
    std::vector<float> in(64);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = std::sin(0.3f * float(i));
    // 64 samples at a step of 2 give 32 outputs, each equal to in[2i].
    const auto out = qwxResample(44100.0f, 22050.0f).resample(in);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 32u);
    for (std::size_t i = 0; i < out->size(); ++i) EXPECT_FLOAT_EQ((*out)[i], in[2 * i]) << i;
}

TEST(Resample, EndsAreClamped) {
    // A constant stays constant right to both ends.
    const auto out = qwxResample(44100.0f, 96000.0f).resample(std::vector<float>(10, 0.75f));
    ASSERT_TRUE(out);
    // Ten samples at a ratio of 96000 / 44100 give trunc(21.77) = 21 outputs.
    EXPECT_EQ(out->size(), 21u);
    for (float v : *out) EXPECT_NEAR(v, 0.75f, 1e-6f);
}

TEST(Resample, UnusableRatesAndHugeResultsFail) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> in(1000, 0.5f);
    // Zero, negative, NaN and infinite rates all fail. So do ratios of 1e-30 to 44100 and 1 to
    // 1e9, whose result lengths are far too large.
    for (auto [from, to] : {std::pair{0.0f, 44100.0f},
                            {44100.0f, 0.0f},
                            {-44100.0f, 44100.0f},
                            {nan, 44100.0f},
                            {44100.0f, inf},
                            {1e-30f, 44100.0f},
                            {1.0f, 1e9f}}) {
        EXPECT_FALSE(qwxResample(from, to).resample(in)) << from << " -> " << to;
    }
    // Just inside the bound.
    const auto out = qwxResample(1000.0f, 4194000.0f).resample(in);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), 4194000u);
}

TEST(NormaliseImpulse, ScalesToUnitSumOrAnAbsoluteSumOfTwo) {
    struct Case {
        std::vector<float> in;
        std::vector<float> out;
    };
    // Nonzero sums scale to a unit sum: 1, 1 becomes 0.5, 0.5, and -2, -2 becomes -0.5, -0.5. A
    // zero sum scales by 2 / sumAbs: 0.5, -0.25, -0.25 has sumAbs 1, so it is doubled. All-zero
    // and empty input is left unchanged.
    const Case cases[] = {
        {{1.0f, 1.0f}, {0.5f, 0.5f}},
        {{1.0f, -1.0f}, {1.0f, -1.0f}},  // sum 0: scaled by 2 / sumAbs
        {{0.5f, -0.25f, -0.25f}, {1.0f, -0.5f, -0.5f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{-2.0f, -2.0f}, {-0.5f, -0.5f}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<float> v = c.in;
        normaliseImpulse(v.data(), v.size());
        EXPECT_EQ(v, c.out);
    }
}

}  // namespace
}  // namespace tmn::test
