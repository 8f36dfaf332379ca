/*
 * Runs measureFrequencyResponse on small test modules and checks the 4096 levels and phases it
 * returns, along with their display ranges and end frequency. Each module tests one part of the
 * result: pass-through gives flat levels, gains shift the levels, delays set the phase slope, and
 * silence gives the floor. The last test checks that alinearity is one shared value that can be
 * written.
 */
#include "gui/models/frequency_response_measurement.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/gui/analysers/analyser_fixture.h"
#include "tests/support/analyser_test_modules.h"
#include "tests/support/test_modules.h"

namespace tmn {
namespace {

using test::AnalysedModule;

// The level every bin must read when the module outputs nothing, which is the most negative finite
// float.
constexpr float kResponseSilence = -3.4028235e38f;

TEST(FrequencyResponseMeasurement, PassThroughIsFlatAtZeroWithPhaseZero) {
    AnalysedModule<test::StereoPassThrough> fixture(44100.0f);
    const ResponseResult result = measureFrequencyResponse(*fixture.module, ResponseView::frequency);
    ASSERT_EQ(result.levels.size(), 4096u);
    for (int i = 0; i < 4096; ++i) {
        EXPECT_NEAR(result.levels[i], 0.0f, 0.01f) << i;
        EXPECT_NEAR(result.phases[i], 0.0f, 1e-4f) << i;
    }
    // With a flat 0 dB result the level range runs from 64 dB below to 1 dB above, and the phase
    // range is 1 radian either side.
    EXPECT_NEAR(result.levelLow, -64.0f, 0.01f);
    EXPECT_NEAR(result.levelHigh, 1.0f, 0.01f);
    EXPECT_NEAR(result.phaseLow, -1.0f, 1e-4f);
    EXPECT_NEAR(result.phaseHigh, 1.0f, 1e-4f);
    EXPECT_DOUBLE_EQ(result.endHz, 22050.0);
}

TEST(FrequencyResponseMeasurement, GainReadsAsItsLevelInEveryView) {
    struct GainCase {
        float gain;
        ResponseView view;
        float level;     // expected level of every bin
        float levelLow;  // expected y range
        float levelHigh;
    };
    const float up = 8.656f * std::log(2.0f);
    const float down = 8.656f * std::log(0.25f);
    // In the frequency view a gain above unity moves the range along with its level, while 0.25
    // leaves the default -64 to 1. The impulse view keeps -64 to 6 and reads gain 2 as 0 dB.
    const GainCase cases[] = {
        {2.0f, ResponseView::frequency, up, up - 64.0f, up + 1.0f},
        {0.25f, ResponseView::frequency, down, -64.0f, 1.0f},
        {2.0f, ResponseView::impulse, 0.0f, -64.0f, 6.0f},
        {0.25f, ResponseView::impulse, down, -64.0f, 6.0f},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.gain);
        AnalysedModule<test::GainModule> fixture(48000.0f, c.gain);
        const ResponseResult result = measureFrequencyResponse(*fixture.module, c.view);
        for (int i : {0, 1, 100, 2048, 4095}) EXPECT_NEAR(result.levels[i], c.level, 0.01f) << i;
        EXPECT_NEAR(result.levelLow, c.levelLow, 0.01f);
        EXPECT_NEAR(result.levelHigh, c.levelHigh, 0.01f);
    }
}

TEST(FrequencyResponseMeasurement, DelayGivesAStraightUnwrappedPhaseLine) {
    for (const int delay : {1, 3, 17}) {
        SCOPED_TRACE(delay);
        AnalysedModule<test::DelayModule> fixture(44100.0f, delay);
        const ResponseResult result = measureFrequencyResponse(*fixture.module, ResponseView::frequency);
        // A delay of d frames turns each bin of the 8192-point transform by -2πd/8192. For d = 17
        // the last bin lands near -53 rad, which only an unwrapped phase can match.
        const double slope = -2.0 * M_PI * delay / 8192.0;
        for (int k = 1; k < 4096; ++k) {
            ASSERT_NEAR(result.phases[k] - result.phases[k - 1], slope, 2e-3) << k;
        }
        EXPECT_NEAR(result.phases[4095], slope * 4095, 0.05);
        // The lowest phase sits 1 radian above the lower end of the phase range.
        EXPECT_NEAR(result.phaseLow, result.phases[4095] - 1.0f, 1e-4f);
    }
}

TEST(FrequencyResponseMeasurement, SilenceGivesSilentLevelsAndTheDefaultRange) {
    AnalysedModule<test::GainModule> fixture(44100.0f, 0.0f);
    for (const ResponseView view : {ResponseView::frequency, ResponseView::impulse}) {
        const ResponseResult result = measureFrequencyResponse(*fixture.module, view);
        for (float level : result.levels) ASSERT_EQ(level, kResponseSilence);
        EXPECT_EQ(result.levelLow, -64.0f);
        EXPECT_EQ(result.levelHigh, view == ResponseView::frequency ? 1.0f : 6.0f);
    }
}

TEST(FrequencyResponseMeasurement, AlinearityIsSharedByTheProcess) {
    EXPECT_EQ(responseAlinearity(), 4.5f);
    responseAlinearity() = 7.25f;
    EXPECT_EQ(responseAlinearity(), 7.25f);
    // Restores the default so that later tests in the process see 4.5.
    responseAlinearity() = 4.5f;
}

}  // namespace
}  // namespace tmn
