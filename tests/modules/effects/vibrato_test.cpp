/*
 * Tests the vibrato module through the TimeEffect fixture. Each test builds a fresh effect, sets
 * parameters through its setters or an edited preset block, then renders mono or stereo signals or
 * reads the values the stage derives. Pitch is measured as a zero-crossing frequency series, whose
 * period and span are checked. The dry-share test rebuilds the expected output with a separately
 * prepared ModulatedDelayStage run block by block. The last tests check that setters and preset
 * loads give the same stage values, and where the smoothing thresholds lie.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "modules/effects/vibrato.h"
#include "tests/modules/effects/modulation_measure.h"
#include "tests/modules/effects/time_effect_fixture.h"

namespace tmn::test {
namespace {

// Plain mode, smoothing 0: the oscillator never slows.
void makeVibratoPlain(vibrato& module) {
    // With tube mode off the record's tapeMode word holds 0 and the stage rebuilds its waveform,
    // as SetsAndPreparationAgree checks.
    module.setSwitchParameter(vibrato::kTubeId, false);
    module.setParameter(vibrato::kSmoothingId, 0.0f);
}

TEST(Vibrato, PitchSwingsWithThePeriodOfTheSpeed) {
    // Three rates and two speeds: the measured period must follow 1/speed at every rate, so the
    // oscillator's phase step has to scale with the sample rate.
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (float speed : {2.0f, 5.0f}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, speed " + std::to_string(speed));
            TimeEffect<vibrato> effect(rate);
            makeVibratoPlain(*effect);
            effect->setParameter(vibrato::kSpeedId, speed);
            effect->setParameter(vibrato::kDepthId, 3.0f);
            // Three seconds of a 440 Hz sine at amplitude 0.5, which gives six full pitch cycles
            // at speed 2 and fifteen at speed 5.
            const std::vector<float> out = effect.renderMono(sine(440.0f, rate, static_cast<int>(rate * 3.0f), 0.5f));
            // The last argument scales with the rate: 8820 samples at 44100 Hz and 19200 at 96000
            // Hz, the same 0.2 s in each case.
            const TimedSeries frequency = zeroCrossingFrequency(out, rate, static_cast<int>(rate * 0.2f));
            // The tolerance is 2% of the period. At speed 5 the period must land within 0.2 ±
            // 0.004 s.
            EXPECT_NEAR(oscillationPeriod(frequency), 1.0 / speed, 0.02 / speed);
            // A span above 1 Hz shows that depth 3 produces a real pitch swing rather than
            // measurement noise.
            EXPECT_GT(seriesSpan(frequency), 1.0);
        }
    }
}

TEST(Vibrato, DepthZeroKeepsThePitch) {
    TimeEffect<vibrato> effect;
    makeVibratoPlain(*effect);
    effect->setParameter(vibrato::kDepthId, 0.0f);
    const std::vector<float> out = effect.renderMono(sine(440.0f, 44100.0f, 44100, 0.5f));
    // At depth 0 the measured frequency of the one-second render may move by less than 0.05 Hz.
    EXPECT_LT(seriesSpan(zeroCrossingFrequency(out, 44100.0f, 4410)), 0.05);
}

// The output is the stage's vibrato read alone, with nothing of the dry signal added: a stage run by hand from the
// same record gives the same samples.
TEST(Vibrato, OutputHoldsNoDryShare) {
    // Used both for rendering and for the hand-run reference. The reference resets and flushes at
    // each block boundary, so the two sizes must match.
    constexpr int kVibratoBlock = 64;
    for (bool tube : {false, true}) {
        SCOPED_TRACE(tube);
        TimeEffect<vibrato> effect;
        effect->setSwitchParameter(vibrato::kTubeId, tube);
        effect->setParameter(vibrato::kDepthId, 10.0f);
        ModulatedDelayStage reference;
        // The reference reads the effect's own record, so the tube and depth settings above reach
        // both the effect and the reference.
        reference.prepare(44100.0f, effect->record<ModulationSettings>(0));
        // 8192 samples is exactly 128 blocks of 64, so the inner loop never indexes past the end
        // of expected.
        const std::vector<float> x = noise(12, 8192, 0.5f);
        std::vector<float> expected = x;
        for (std::size_t start = 0; start < expected.size(); start += kVibratoBlock) {
            // Every block starts from reset(1, 1.0f) and ends with flushState(). Exact equality
            // below requires the module's rendered blocks to match this sequence sample for
            // sample.
            reference.reset(1, 1.0f);
            for (std::size_t i = start; i < start + kVibratoBlock; ++i) {
                expected[i] = reference.processSampleVibrato(expected[i], 0);
            }
            reference.flushState();
        }
        EXPECT_EQ(effect.renderMono(x, kVibratoBlock), expected);
    }
}

// Switching between mono and stereo restarts the stage from silence: what the delay line held is not heard, while
// without the switch it comes out after the input has stopped.
TEST(Vibrato, StereoSwitchRestartsFromSilence) {
    // A tenth of a second of noise at 0.8 fills the delay line before the silent part.
    const std::vector<float> x = noise(8, 4410, 0.8f);
    const std::vector<float> silence(4410, 0.0f);
    float tails[2] = {0.0f, 0.0f};
    // Pass 0 stays mono; pass 1 switches to stereo between the noise and the silence.
    for (int k = 0; k < 2; ++k) {
        TimeEffect<vibrato> effect;
        makeVibratoPlain(*effect);
        effect->setParameter(vibrato::kDepthId, 10.0f);
        effect.renderMono(x);
        Channels out;
        if (k == 1) {
            effect->setSwitchParameter(vibrato::kStereoId, true);
            bool on = false;
            ASSERT_TRUE(effect->getSwitchParameter(vibrato::kStereoId, &on));
            EXPECT_TRUE(on);
            EXPECT_EQ(effect->getChannelMode(), 2);
            out = effect.renderStereo({silence, silence});
        } else {
            out = {effect.renderMono(silence)};
        }
        // Samples 20 to 99 of the silent render: in mono they still carry delayed noise above 0.1,
        // while after the switch they must stay below 1e-4.
        for (int i = 20; i < 100; ++i) {
            tails[k] = std::max(tails[k], std::fabs(out[0][static_cast<std::size_t>(i)]));
        }
    }
    EXPECT_GT(tails[0], 0.1f);
    EXPECT_LT(tails[1], 1e-4f);
}

TEST(Vibrato, SetsAndPreparationAgree) {
    // One effect gets depth 4 and speed 2.5 through setters and the other through an edited preset
    // block. The depth, depth term and phase step the stage derives must be identical.
    TimeEffect<vibrato> set;
    set->setParameter(vibrato::kDepthId, 4.0f);
    set->setParameter(vibrato::kSpeedId, 2.5f);
    TimeEffect<vibrato> loaded;
    loaded.editBlock<VibratoPresetData>([](VibratoPresetData& data) {
        data.modulation.depth = 4.0f;
        data.modulation.rate = 2.5f;
    });
    // The stage scales depth by 0.03, so a depth of 4 gives 0.12.
    EXPECT_FLOAT_EQ(set->stage().depth(), 4.0f * 0.03f);
    EXPECT_EQ(set->stage().depth(), loaded->stage().depth());
    EXPECT_EQ(set->stage().depthTerm(), loaded->stage().depthTerm());
    EXPECT_EQ(set->stage().phaseStep(), loaded->stage().phaseStep());

    // The mode switch stores 2006 or 0 and rebuilds the waveform at once.
    const std::array<float, 256> tubeWave = set->stage().waveform();
    // tubeWave equals the waveform rebuilt after switching tube back on, so the effect starts in
    // tube mode.
    set->setSwitchParameter(vibrato::kTubeId, false);
    bool on = true;
    ASSERT_TRUE(set->getSwitchParameter(vibrato::kTubeId, &on));
    EXPECT_FALSE(on);
    EXPECT_EQ(set->record<ModulationSettings>(0)->tapeMode, 0);
    EXPECT_FALSE(set->stage().tapeMode());
    EXPECT_NE(set->stage().waveform(), tubeWave);
    set->setSwitchParameter(vibrato::kTubeId, true);
    EXPECT_EQ(set->record<ModulationSettings>(0)->tapeMode, 2006);
    EXPECT_EQ(set->stage().waveform(), tubeWave);
}

// Smoothing below 0.01 turns the wear off; 0.01 turns it on. The recovery rate stays above 1 up to
// at least 0.01 and falls to at most 1 at 11 and above.
TEST(Vibrato, SmoothingBoundaries) {
    const struct VibratoSmoothingCase {
        float value;
        bool off;
        bool atMostOne;
    } cases[] = {
        {0.0f, true, false}, {0.005f, true, false}, {0.01f, false, false}, {11.0f, false, true}, {12.0f, false, true}};
    for (const VibratoSmoothingCase& c : cases) {
        SCOPED_TRACE(c.value);
        TimeEffect<vibrato> effect;
        effect->setParameter(vibrato::kSmoothingId, c.value);
        EXPECT_EQ(effect->stage().wearOff(), c.off);
        if (c.atMostOne) {
            EXPECT_LE(effect->stage().recoveryRate(), 1.0f);
        } else {
            EXPECT_GT(effect->stage().recoveryRate(), 1.0f);
        }
    }
}

}  // namespace
}  // namespace tmn::test
