/*
 * Checks the measuring and generating helpers that module tests rely on, each against a value
 * known in closed form: tone magnitude and phase with and without a window, total harmonic
 * distortion from known partials, RMS over windows, repeatable generators, and rendering a module
 * or the engine in blocks. The tone cases run as a parameterised suite, one test per case.
 * Rendering is checked sample for sample against the exact product, so any block split that skips
 * or repeats a sample fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/support/param_names.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

constexpr double kPi = std::numbers::pi;

struct ToneCase {
    float frequency;
    float sampleRate;
    float amplitude;
    float phase;  // of the sine
};

class ToneMeasurement : public ::testing::TestWithParam<ToneCase> {};

// A sine a sin(wn + p) is a cos(wn + p - pi/2).
TEST_P(ToneMeasurement, SineMagnitudeAndPhase) {
    const ToneCase& c = GetParam();
    const std::vector<float> x = sine(c.frequency, c.sampleRate, 8192, c.amplitude, c.phase);
    // measureTone reports cosine phase, so the sine's phase is shifted by -pi/2 and wrapped into
    // [-pi, pi]; for phase -2: -2 - 1.5708 = -3.5708, plus 2pi gives 2.7124.
    const double expectedPhase = std::remainder(c.phase - kPi / 2, 2 * kPi);
    const Tone whole = measureTone(x, c.frequency, c.sampleRate);
    EXPECT_NEAR(whole.magnitude, c.amplitude, 2e-3 * c.amplitude);
    // The difference is wrapped again so that a result just below +pi and an expectation just
    // above -pi count as equal.
    EXPECT_NEAR(std::remainder(whole.phase - expectedPhase, 2 * kPi), 0.0, 5e-3);
    const Tone windowed = measureToneWindowed(x, c.frequency, c.sampleRate);
    EXPECT_NEAR(windowed.magnitude, c.amplitude, 1e-3 * c.amplitude);
    EXPECT_NEAR(std::remainder(windowed.phase - expectedPhase, 2 * kPi), 0.0, 5e-3);
}

INSTANTIATE_TEST_SUITE_P(Tones, ToneMeasurement,
                         ::testing::Values(ToneCase{1000.0f, 48000.0f, 0.5f, 0.0f},
                                           ToneCase{441.0f, 44100.0f, 1.0f, 1.0f},
                                           ToneCase{3000.0f, 96000.0f, 0.01f, -2.0f},
                                           ToneCase{997.0f, 44100.0f, 0.25f, 2.5f}),
                         [](const ::testing::TestParamInfo<ToneCase>& info) {
                             const auto& c = info.param;
                             using tmn::test::numberName;
                             // gtest needs distinct test names, so no two cases may share both
                             // frequency and rate.
                             return numberName(c.frequency) + "Hz_at_" + numberName(c.sampleRate) + "Hz";
                         });

TEST(HarmonicDistortion, KnownAddedHarmonics) {
    const struct {
        float second;
        float third;
    } rows[] = {{0.0f, 0.0f}, {0.1f, 0.0f}, {0.03f, 0.04f}, {0.0f, 0.2f}};
    for (const auto& row : rows) {
        // Harmonics at two and three times the 500 Hz fundamental of amplitude 1, so the
        // distortion is the root of their summed squares; row {0.03, 0.04} gives 0.05. The phases
        // differ so that the result must not depend on them.
        const Partial partials[] = {{500.0f, 1.0f, 0.0f}, {1000.0f, row.second, 0.3f}, {1500.0f, row.third, 1.1f}};
        // 9600 samples at 48 kHz are 0.2 s, exactly 100 periods of 500 Hz.
        const std::vector<float> x = sumOfSines(partials, 48000.0f, 9600);
        const double expected = std::hypot(row.second, row.third);
        // Nine harmonics are asked for while only two are present, so the empty ones must add
        // nearly nothing.
        EXPECT_NEAR(totalHarmonicDistortion(x, 500.0f, 48000.0f, 9), expected, 1e-4) << row.second << " " << row.third;
    }
}

TEST(HarmonicDistortion, HarmonicsAboveHalfTheRateAreLeftOut) {
    // Harmonic 2 at 18000 Hz is below the 22050 Hz half rate and empty; harmonics 3 to 10 (27000
    // Hz and up) lie above it and must be skipped, not folded back and counted.
    const std::vector<float> x = sine(9000.0f, 44100.0f, 8820, 1.0f);
    EXPECT_LT(totalHarmonicDistortion(x, 9000.0f, 44100.0f, 10), 1e-4);
}

TEST(Rms, SineWindowsAndEdges) {
    // 4800 samples hold 48 whole periods per 1200-sample window, giving four windows of exactly
    // 0.8 / sqrt 2 = 0.5657; the extra 50 samples do not make a fifth window.
    const std::vector<float> x = sine(480.0f, 48000.0f, 4800 + 50, 0.8f);
    const std::vector<double> windows = rmsWindows(x, 1200);
    ASSERT_EQ(windows.size(), 4u);
    for (double w : windows) {
        EXPECT_NEAR(w, 0.8 / std::sqrt(2.0), 1e-5);
    }
    // A single 2.0 among 4 samples gives sqrt(4 / 4) = 1; an empty input gives 0.
    EXPECT_NEAR(rms(impulse(4, 2, 2.0f)), 1.0, 1e-12);
    EXPECT_EQ(rms({}), 0.0);
}

TEST(Generators, NoiseImpulseAndBurst) {
    // The same seed repeats its output, another seed changes it, and the amplitude bounds every
    // sample.
    EXPECT_EQ(noise(7, 64, 0.5f), noise(7, 64, 0.5f));
    EXPECT_NE(noise(7, 64, 0.5f), noise(8, 64, 0.5f));
    for (float v : noise(3, 1000, 0.5f)) {
        EXPECT_LE(std::fabs(v), 0.5f);
    }
    const std::vector<float> one = impulse(10, 3, 0.7f);
    EXPECT_EQ(one[3], 0.7f);
    // A position past the end leaves the impulse all zeros.
    EXPECT_TRUE(impulse(5, 9, 1.0f) == std::vector<float>(5, 0.0f));
    // Silent before sample 100 and from 148 on; the 48 samples between are exactly one 1000 Hz
    // period at 48 kHz, so their RMS is 1 / sqrt 2.
    const std::vector<float> b = burst(1000.0f, 48000.0f, 480, 100, 48, 1.0f);
    EXPECT_EQ(rms(std::span<const float>(b).first(100)), 0.0);
    EXPECT_EQ(rms(std::span<const float>(b).subspan(148)), 0.0);
    EXPECT_NEAR(rms(std::span<const float>(b).subspan(100, 48)), 1.0 / std::sqrt(2.0), 1e-3);
}

// Rendering in any block size gives the result of one pass; the engine path runs its chain.
TEST(Rendering, ModuleAndEngineInBlocks) {
    TestEngine engine;
    auto* gain = new GainModule(&engine, 0.5f);
    engine.insertModule(gain);
    const std::vector<float> x = sine(1000.0f, 48000.0f, 1000, 0.5f);
    // Sizes 1 and 7 split the 1000 samples unevenly and 4096 exceeds them, so exact equality shows
    // that block edges lose nothing.
    for (int block : {1, 7, 64, 256, 4096}) {
        const Channels out = renderModule(*gain, {x, x}, block);
        ASSERT_EQ(out.size(), 2u);
        for (std::size_t n = 0; n < x.size(); ++n) {
            ASSERT_EQ(out[1][n], 0.5f * x[n]);
        }
        // The mono render must equal channel 0 of the stereo one.
        EXPECT_EQ(renderModuleMono(*gain, x, block), out[0]);
    }
    const Channels throughEngine = renderEngine(engine, {x, x}, 64);
    EXPECT_GT(gain->callCount(), 0);
    // Gain 0.5 on a 0.5 sine gives amplitude 0.25, RMS 0.1768; the first 500 samples are left out
    // of the check.
    EXPECT_NEAR(rms(std::span<const float>(throughEngine[0]).subspan(500)), 0.25 / std::sqrt(2.0), 0.02);
}

}  // namespace
}  // namespace tmn::test
