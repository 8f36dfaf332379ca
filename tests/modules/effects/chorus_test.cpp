/*
 * Tests the chorus module through TimeEffect renders: the fixed delay at depth zero, and the
 * oscillator's pitch swing against its rate and depth. It also covers the mix and buffer-length
 * bounds, the mono path, and how parameter sets reach both channel voices. The last test checks
 * that edited colouring records reach the first voice's filters after a re-preparation. Most tests
 * first switch to the wet signal alone, so the output is just the delay line's read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modules/effects/chorus.h"
#include "tests/modules/effects/modulation_measure.h"
#include "tests/modules/effects/time_effect_fixture.h"

namespace tmn::test {
namespace {

// Steps of the 256-step sine table per sample and knob unit, times the rate.
constexpr double kChorusStepsPerKnob = 198.45;

// Only the delayed signal: mix 200, colour 0, feedback 0.
void makeChorusWetOnly(chorus& module) {
    module.setParameter(chorus::kMixId, 200.0f);
    module.setParameter(chorus::kColourId, 0.0f);
    module.setParameter(chorus::kFeedbackId, 0.0f);
}

TEST(Chorus, DepthZeroDelaysByTheBaseDelayPlusOneSample) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(rate);
        TimeEffect<chorus> effect(rate);
        makeChorusWetOnly(*effect);
        effect->setParameter(chorus::kDepthId, 0.0f);
        effect->setParameter(chorus::kDelayId, 10.0f);
        // The lag is the base delay in samples plus one; at 44100 Hz, 10 ms gives 441 + 1 = 442,
        // and before it the silent buffer yields zero.
        const int lag = static_cast<int>(std::lround(10.0 * rate * 0.001)) + 1;
        const std::vector<float> x = noise(7, static_cast<int>(rate * 0.2f), 0.5f);
        const std::vector<float> out = effect.renderMono(x);
        for (int i = 0; i < static_cast<int>(x.size()); ++i) {
            const float expected = i < lag ? 0.0f : x[static_cast<std::size_t>(i - lag)];
            ASSERT_NEAR(out[static_cast<std::size_t>(i)], expected, 1e-4f) << "sample " << i;
        }
    }
}

TEST(Chorus, PitchSwingsAtTheOscillatorRateAndWidensWithDepth) {
    constexpr float rate = 44100.0f;
    constexpr float speed = 10.0f;
    // 10 × 198.45 / 256 is about 7.75 Hz, a period near 0.129 s, which the measured frequency
    // series must match within 2 %.
    const double oscillatorHz = speed * kChorusStepsPerKnob / 256.0;
    double spans[2] = {0.0, 0.0};
    const float depths[2] = {1.0f, 3.0f};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(depths[k]);
        TimeEffect<chorus> effect(rate);
        makeChorusWetOnly(*effect);
        effect->setParameter(chorus::kSpeedId, speed);
        effect->setParameter(chorus::kDepthId, depths[k]);
        const std::vector<float> out = effect.renderMono(sine(1000.0f, rate, static_cast<int>(rate * 2.5f), 0.5f));
        const TimedSeries frequency = zeroCrossingFrequency(out, rate, static_cast<int>(rate * 0.3f));
        EXPECT_NEAR(oscillationPeriod(frequency), 1.0 / oscillatorHz, 0.02 / oscillatorHz);
        spans[k] = seriesSpan(frequency);
    }
    // Tripling the depth must more than double the swing of the measured frequency.
    EXPECT_GT(spans[1], 2.0 * spans[0]);
}

// The reference figures of the mix, the buffer bound and mono use.
TEST(Chorus, WorkedExamples) {
    const std::vector<float> x = noise(11, 8192, 0.5f);
    {
        TimeEffect<chorus> effect;
        effect->setParameter(chorus::kMixId, 100.0f);
        // Mix 100 is half of the wet-only 200, so the voice holds a mix of 0.5.
        EXPECT_FLOAT_EQ(effect->voice(0).mix(), 0.5f);
        effect->setParameter(chorus::kMixId, 0.0f);
        EXPECT_EQ(effect.renderMono(x), x) << "mix 0 gives the dry signal";
    }
    {
        // A base delay plus depth beyond a 10 ms buffer reads at the buffer's far end, inside it.
        TimeEffect<chorus> effect;
        effect.editBlock<ChorusPresetData>([](ChorusPresetData& data) { data.voice.maximumDelay = 10.0f; });
        makeChorusWetOnly(*effect);
        effect->setParameter(chorus::kDelayId, 50.0f);
        effect->setParameter(chorus::kDepthId, 10.0f);
        const int length = effect->voice(0).length();
        // 10 ms at the fixture's rate is 441 samples; the loop starts there, once the buffer has
        // filled.
        ASSERT_EQ(length, 441);
        const std::vector<float> out = effect.renderMono(x);
        for (int i = length; i < static_cast<int>(x.size()); ++i) {
            // The clamped read lags by length - 2, which is 439 samples, not the 50 ms asked for.
            ASSERT_NEAR(out[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(i - (length - 2))], 1e-6f)
                << "sample " << i;
        }
    }
    {
        // In mono only channel 0's voice runs, so the stereo width is not heard.
        TimeEffect<chorus> narrow;
        TimeEffect<chorus> wide;
        narrow->setParameter(chorus::kWidthId, 0.0f);
        wide->setParameter(chorus::kWidthId, 10.0f);
        EXPECT_EQ(narrow.renderMono(x), wide.renderMono(x));
        // Voice 1's buffer never receives a sample in mono, so it stays all zero.
        for (float sample : wide->voice(1).buffer()) {
            ASSERT_EQ(sample, 0.0f);
        }
    }
}

TEST(Chorus, SetsReachBothVoices) {
    constexpr float rate = 48000.0f;
    TimeEffect<chorus> effect(rate);
    effect->setParameter(chorus::kDelayId, 12.5f);
    effect->setParameter(chorus::kFeedbackId, 3.0f);
    effect->setParameter(chorus::kSpeedId, 2.0f);
    effect->setParameter(chorus::kColourId, 4.0f);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        // 12.5 ms at 48000 Hz is 600 samples; the phase step below is 2 × 198.45 / 48000, about
        // 0.00827 table steps per sample.
        EXPECT_FLOAT_EQ(effect->voice(c).delay(), 12.5f * rate * 0.001f);
        EXPECT_FLOAT_EQ(effect->voice(c).feedbackFactor(), 0.285f);
        EXPECT_FLOAT_EQ(effect->voice(c).phaseStep(), static_cast<float>(2.0 * kChorusStepsPerKnob / rate));
        EXPECT_FLOAT_EQ(effect->voice(c).colourShare(), 0.4f);
    }
    // The width moves only the second channel's oscillator: 0.1 x 128 steps per knob unit from the stored 9.
    const float before = effect->voice(1).phase();
    effect->setParameter(chorus::kWidthId, 10.0f);
    EXPECT_FLOAT_EQ(effect->voice(1).phase(), before + 12.8f);
    // Voice 0's phase stays 0: nothing has been rendered, and the width set leaves it alone.
    EXPECT_EQ(effect->voice(0).phase(), 0.0f);
}

TEST(Chorus, ColouringRecordsReachTheFirstVoicesLiveFilters) {
    TimeEffect<chorus> effect;
    const int offsets[3] = {32, 68, 104};
    for (int k = 0; k < 3; ++k) {
        // Offsets 32, 68 and 104, 36 bytes apart, map to the first voice's colour filters 0 to 2,
        // one filter each; the other offsets tried give no live objects.
        const LiveObjects objects = effect->liveObjects(offsets[k]);
        EXPECT_EQ(objects.filters, &effect->voice(0).colourFilter(k)) << offsets[k];
        EXPECT_EQ(objects.filterCount, 1);
    }
    for (int offset : {0, 28, 140, 352}) {
        EXPECT_TRUE(effect->liveObjects(offset).empty()) << offset;
    }

    const std::vector<float> x = noise(3, 8192, 0.5f);
    const std::vector<float> before = effect.renderMono(x);
    ChorusSettings* settings = effect->record<ChorusSettings>(0);
    ASSERT_NE(settings, nullptr);
    // Editing the record in place changes only the stored settings. The unprepare and prepare that
    // follow carry the -12 dB into the filter, which the gain read and the changed render confirm.
    settings->colourFilters[0].gain = -12.0f;
    effect->unprepare();
    prepareAt(effect.engine, *effect, effect.sampleRate);
    EXPECT_FLOAT_EQ(effect->voice(0).colourFilter(0).gainDb(), -12.0f);
    EXPECT_NE(effect.renderMono(x), before);
}

}  // namespace
}  // namespace tmn::test
