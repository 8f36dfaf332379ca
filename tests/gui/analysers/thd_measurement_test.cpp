/*
 * Tests measureThd, which drives a module with a sine and returns 4096 spectrum levels, a taper,
 * and markers for the fundamental and its harmonics with levels relative to the fundamental. Also
 * checks how harmonicMarkerText formats its labels. A polynomial module with known weights gives
 * harmonic levels that can be worked out by hand and compared within the Hann window's scalloping
 * loss. Silent or extreme settings must still give bounded, finite results.
 */
#include "gui/models/thd_measurement.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/gui/analysers/analyser_fixture.h"
#include "tests/support/analyser_test_modules.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_modules.h"

namespace tmn {
namespace {

using test::AnalysedModule;

// Weights of the distorting curve y = x + a x^2 + b x^3.
constexpr float kThdCurveA = 0.1f;
constexpr float kThdCurveB = 0.05f;
// The Hann window's largest scalloping loss, dB.
constexpr float kThdScallopingDb = 1.5f;

// Converts an amplitude ratio to the level scale the markers use, 8.656 times its natural log. The
// test undoes it with exp(level / 8.656).
float thdLevelDb(double ratio) { return 8.656f * static_cast<float>(std::log(ratio)); }

TEST(ThdMeasurement, HarmonicTextsKeepTheirFormats) {
    // Labels are padded so that the opening bracket sits in the same column for 2nd, 3rd and 11th.
    // The level is rounded to one decimal, so -99.96 reads -100.0.
    EXPECT_EQ(harmonicMarkerText(1, 150, 0.0f), "Fundamental (150 Hz) 0.0 dB");
    EXPECT_EQ(harmonicMarkerText(2, 300, -26.34f), "2nd, even, (300 Hz) -26.3 dB");
    EXPECT_EQ(harmonicMarkerText(3, 450, -38.36f), "3rd, odd,  (450 Hz) -38.4 dB");
    EXPECT_EQ(harmonicMarkerText(4, 600, -120.0f), "4th, even, (600 Hz) -120.0 dB");
    EXPECT_EQ(harmonicMarkerText(11, 1650, -99.96f), "11th, odd, (1650 Hz) -100.0 dB");
}

TEST(ThdMeasurement, PassThroughMarksTheFundamentalAtZeroDbWhateverTheGain) {
    for (const float gain : {1.0f, 0.25f, 3.0f}) {
        AnalysedModule<test::GainModule> fixture(44100.0f, gain);
        const ThdResult result = measureThd(*fixture.module, ThdSettings{});
        ASSERT_FALSE(result.markers.empty()) << gain;
        // The marker's level is relative to the fundamental, so gains of 0.25 and 3 still read 0.0
        // dB.
        EXPECT_EQ(result.markers[0].text, "Fundamental (150 Hz) 0.0 dB") << gain;
        EXPECT_EQ(result.markers[0].frequency, 150.0f);
        EXPECT_EQ(result.levels.size(), 4096u);
        EXPECT_DOUBLE_EQ(result.endHz, 22050.0);
    }
}

TEST(ThdMeasurement, CurveHarmonicsMatchTheAnalyticRatios) {
    AnalysedModule<test::PolynomialModule> fixture(44100.0f, kThdCurveA, kThdCurveB);
    const ThdResult result = measureThd(*fixture.module, ThdSettings{});
    // x = sin: fundamental 1 + 3b/4, second harmonic a/2, third b/4.
    const double fundamental = 1.0 + 0.75 * kThdCurveB;
    // With a = 0.1 and b = 0.05 the fundamental is 1.0375, so the second harmonic is about 0.048
    // of it and the third about 0.012.
    const float second = thdLevelDb(0.5 * kThdCurveA / fundamental);
    const float third = thdLevelDb(0.25 * kThdCurveB / fundamental);
    ASSERT_GE(result.markers.size(), 3u);
    EXPECT_EQ(result.markers[1].frequency, 300.0f);
    EXPECT_NE(result.markers[1].text.find("even"), std::string::npos) << result.markers[1].text;
    EXPECT_NEAR(result.markers[1].level, second, kThdScallopingDb);
    EXPECT_EQ(result.markers[2].frequency, 450.0f);
    EXPECT_NE(result.markers[2].text.find("odd"), std::string::npos) << result.markers[2].text;
    EXPECT_NEAR(result.markers[2].level, third, kThdScallopingDb);

    // The reference measurement of the same curve agrees on the total.
    const std::vector<float> in = test::sine(150.0f, 44100.0f, 8192, 1.0f);
    std::vector<float> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = in[i] + kThdCurveA * in[i] * in[i] + kThdCurveB * in[i] * in[i] * in[i];
    const double thd = test::totalHarmonicDistortion(out, 150.0f, 44100.0f, 6);
    // Adding the two marked harmonics in quadrature should give the reference total within the
    // scalloping loss.
    const double markedThd =
        std::hypot(std::exp(result.markers[1].level / 8.656), std::exp(result.markers[2].level / 8.656));
    EXPECT_NEAR(thdLevelDb(markedThd), thdLevelDb(thd), kThdScallopingDb);
}

TEST(ThdMeasurement, HighFundamentalKeepsTaperTwoAndMarksNothingAboveNyquist) {
    AnalysedModule<test::PolynomialModule> fixture(44100.0f, kThdCurveA, kThdCurveB);
    const ThdResult result = measureThd(*fixture.module, {.frequency = 5000.0f, .levelDb = 0.0f, .harmonics = 6});
    // At 5000 Hz the log ratio to 22050 Hz would be about 1.48, yet the taper is expected to stay
    // at 2.
    EXPECT_EQ(result.taper, 2.0);
    ASSERT_FALSE(result.markers.empty());
    // Six harmonics of 5000 Hz reach 30000 Hz, so the fifth and sixth lie beyond 22050 Hz and must
    // not be marked.
    for (const SpectrumMarker& marker : result.markers) EXPECT_LE(marker.frequency, 22050.0f) << marker.text;

    const ThdResult low = measureThd(*fixture.module, ThdSettings{});
    // At 150 Hz the taper is the log ratio ln(22050 / 150) = ln 147, about 4.99.
    EXPECT_NEAR(low.taper, std::log(22050.0) - std::log(150.0), 1e-9);
}

TEST(ThdMeasurement, BinsOutsideTheBandAre400DbDown) {
    AnalysedModule<test::StereoPassThrough> fixture(44100.0f);
    const ThdSettings settings{.frequency = 1000.0f, .levelDb = 0.0f, .harmonics = 2};
    const ThdResult result = measureThd(*fixture.module, settings);
    // 1000 Hz falls at bin 185.76 of 8192 at 44100 Hz. With two harmonics the kept band runs from
    // half of that, 92.9, to 2.5 times it, 464.4.
    const float fundamentalBin = 1000.0f * 8192 / 44100.0f;
    for (int j = 0; j < 4096; ++j) {
        const bool outside = j <= fundamentalBin * 0.5f || j > 2.5f * fundamentalBin;
        if (outside) {
            EXPECT_LT(result.levels[j], -300.0f) << j;
        }
    }
    // Its nearest bin, 186, reads exactly 0 dB.
    EXPECT_EQ(result.levels[static_cast<int>(std::lround(fundamentalBin))], 0.0f);
}

TEST(ThdMeasurement, SilenceAndHostileSettingsNeverMarkOrCrash) {
    AnalysedModule<test::GainModule> muted(44100.0f, 0.0f);
    const ThdResult silent = measureThd(*muted.module, ThdSettings{});
    EXPECT_TRUE(silent.markers.empty());
    const ThdSettings hostile[] = {
        {.frequency = 0.0f, .levelDb = 0.0f, .harmonics = 6},
        {.frequency = -150.0f, .levelDb = 0.0f, .harmonics = 6},
        {.frequency = std::nanf(""), .levelDb = 0.0f, .harmonics = 6},
        {.frequency = 150.0f, .levelDb = 0.0f, .harmonics = 1000},
        {.frequency = 150.0f, .levelDb = 0.0f, .harmonics = -3},
        {.frequency = 1e30f, .levelDb = 0.0f, .harmonics = 12},
    };
    AnalysedModule<test::StereoPassThrough> passing(44100.0f);
    for (const ThdSettings& settings : hostile) {
        const ThdResult result = measureThd(*passing.module, settings);
        // Even 1000 harmonics give at most 12 markers. Zero, negative, NaN or huge frequencies
        // still return 4096 levels and a finite taper.
        EXPECT_LE(result.markers.size(), 12u);
        EXPECT_EQ(result.levels.size(), 4096u);
        EXPECT_TRUE(std::isfinite(result.taper));
    }
}

}  // namespace
}  // namespace tmn
