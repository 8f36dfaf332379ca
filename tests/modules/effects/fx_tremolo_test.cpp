#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "modules/effects/fx_tremolo.h"
#include "tests/modules/effects/modulation_measure.h"
#include "tests/modules/effects/time_effect_fixture.h"

namespace tmn::test {
namespace {

// The level of a 1 kHz sine over 2 ms windows, after the first quarter second.
TimedSeries tremoloLevels(TimeEffect<fx_tremolo>& effect) {
    const float rate = effect.sampleRate;
    const int window = static_cast<int>(std::lround(rate * 0.002f));
    const std::vector<float> out = effect.renderMono(sine(1000.0f, rate, static_cast<int>(rate * 2.25f), 0.5f));
    const std::size_t skip = static_cast<std::size_t>(rate / 4.0f);
    const std::vector<double> levels = rmsWindows(std::span<const float>(out).subspan(skip), window);
    TimedSeries series;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        series.times.push_back((static_cast<double>(k) + 0.5) * window / rate);
        series.values.push_back(levels[k]);
    }
    return series;
}

double lowestToHighest(const TimedSeries& series) {
    const auto [low, high] = std::minmax_element(series.values.begin(), series.values.end());
    return *low / *high;
}

// Plain mode: the level swings with the period of the speed, down to 1 - depth x 0.1 of its top, where the depth is
// the stored one after preparation and 0.75 of the value after a set.
TEST(FxTremolo, LevelSwingsWithThePeriodAndTheDepthThatReachesTheCurve) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (float speed : {3.0f, 6.0f}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, speed " + std::to_string(speed));
            TimeEffect<fx_tremolo> effect(rate);
            effect.editBlock<FxTremoloPresetData>([speed](FxTremoloPresetData& data) {
                data.tremolo.valveMode = 0;
                data.tremolo.rate = speed;
                data.tremolo.depth = 6.0f;
            });
            const TimedSeries prepared = tremoloLevels(effect);
            EXPECT_NEAR(oscillationPeriod(prepared), 1.0 / speed, 0.02 / speed);
            EXPECT_NEAR(lowestToHighest(prepared), 1.0 - 6.0 * 0.1, 0.02 * 0.4);

            effect->setParameter(fx_tremolo::kDepthId, 6.0f);
            const TimedSeries set = tremoloLevels(effect);
            EXPECT_NEAR(oscillationPeriod(set), 1.0 / speed, 0.02 / speed);
            EXPECT_NEAR(lowestToHighest(set), 1.0 - 0.75 * 6.0 * 0.1, 0.02 * 0.55);
        }
    }
}

TEST(FxTremolo, WorkedExamples) {
    const std::vector<float> x = sine(440.0f, 44100.0f, 8192, 0.5f);
    {
        // Depth 0: a flat curve, so plain mode passes the signal as it is; tube mode still colours it.
        TimeEffect<fx_tremolo> effect;
        effect->setParameter(fx_tremolo::kDepthId, 0.0f);
        for (float gain : effect->modulator().gainTable().entries()) {
            ASSERT_EQ(gain, 1.0f);
        }
        const std::vector<float> tube = effect.renderMono(x);
        EXPECT_NE(tube, x);
        EXPECT_GT(rms(tube), 0.1);
        effect->setSwitchParameter(fx_tremolo::kTubeId, false);
        EXPECT_EQ(effect.renderMono(x), x);
    }
    {
        // Speed up and down 0 give factors of 1.1 for both halves.
        TimeEffect<fx_tremolo> effect;
        EXPECT_FLOAT_EQ(effect->modulator().warpFactorA(), 1.1f);
        EXPECT_FLOAT_EQ(effect->modulator().warpFactorB(), 1.1f);
        effect->setParameter(fx_tremolo::kSpeedUpId, 2.0f);
        effect->setParameter(fx_tremolo::kSpeedDownId, 3.0f);
        EXPECT_FLOAT_EQ(effect->modulator().warpFactorA(), 3.1f);
        EXPECT_FLOAT_EQ(effect->modulator().warpFactorB(), 4.1f);
    }
    {
        // After a load the stored depth acts in full; moving the control applies 0.75 of the value.
        TimeEffect<fx_tremolo> effect;
        const std::array<float, 256>& curve = effect->modulator().gainTable().entries();
        EXPECT_FLOAT_EQ(*std::min_element(curve.begin(), curve.end()), 1.0f - 0.7f);
        effect->setParameter(fx_tremolo::kDepthId, 7.0f);
        EXPECT_FLOAT_EQ(*std::min_element(curve.begin(), curve.end()), 1.0f - 0.525f);
        float got = 0.0f;
        ASSERT_TRUE(effect->getParameter(fx_tremolo::kDepthId, &got));
        EXPECT_EQ(got, 7.0f);
    }
}

// The curve shape keeps its stored value: no parameter names its word, and a stored squared shape reaches the curve.
TEST(FxTremolo, CurveShapeHasNoParameter) {
    TimeEffect<fx_tremolo> effect;
    constexpr int shapeOffset =
        static_cast<int>(offsetof(FxTremoloPresetData, tremolo) + offsetof(TremoloSettings, shape));
    for (const LayoutField& field : effect->presetLayout()) {
        EXPECT_FALSE(field.offset == shapeOffset && field.parameterId >= 0);
    }
    effect.editBlock<FxTremoloPresetData>([](FxTremoloPresetData& data) { data.tremolo.shape = 1; });
    // Half way through the table the sine is 0: s = 0.5, which the squared shape makes 0.75.
    const float s = 1.0f - 0.25f;
    EXPECT_NEAR(effect->modulator().gainTable().entries()[128], 1.0f - 0.7f * (1.0f - s), 1e-6f);
}

// When the channel count changes, channel 1's phases are those of channel 0, so a stereo block after a mono run
// follows channel 0.
TEST(FxTremolo, ChannelOneJoinsChannelZeroOnACountChange) {
    TimeEffect<fx_tremolo> effect;
    effect->setSwitchParameter(fx_tremolo::kTubeId, false);
    const std::vector<float> x = sine(500.0f, 44100.0f, 5000, 0.5f);
    effect.renderMono(x);
    const Channels out = effect.renderStereo({x, x});
    EXPECT_EQ(out[1], out[0]);
    EXPECT_EQ(effect->modulator().mainPhase(1), effect->modulator().mainPhase(0));
}

}  // namespace
}  // namespace tmn::test
