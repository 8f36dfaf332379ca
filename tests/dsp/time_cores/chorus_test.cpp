/*
 * Checks the chorus and flanger paths of a modulated delay, built from shared reference settings
 * and prepared per rate and per channel. Prepare turns knob values into a phase step, feedback
 * factor, mix, colour share, buffer length and base delay. On the second channel the oscillator
 * phase starts offset by the stereo phase. processSample and processFlanger are run on twin
 * instances with the same settings. A buffer under two samples passes the input through, and
 * hostile settings must stay finite and inside the buffer. Blocked runs that call flushState at
 * each end must match a sample-by-sample run and leave no subnormal state.
 */
#include "dsp/time_cores/chorus.h"

#include "tests/dsp/time_cores/time_core_harness.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/chorus_fixture.h"
#include "tests/support/non_finite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace tmn::test {
namespace {

TEST(Chorus, PrepareFigures) {
    ChorusSettings s = referenceChorusSettings();
    s.feedback = 10.0f;
    const auto chorus = preparedChorus(s, 44100.0f, false);
    EXPECT_NEAR(chorus->phaseStep(), 0.0045f, 1e-6f);
    // 0.0045 × 44100 / 256 ≈ 0.775, so the step is checked both raw and scaled.
    EXPECT_NEAR(chorus->phaseStep() * 44100.0f / 256.0f, 0.775f, 1e-3f);
    // A feedback setting of 10 maps to the factor 0.95.
    EXPECT_FLOAT_EQ(chorus->feedbackFactor(), 0.95f);
    EXPECT_FLOAT_EQ(chorus->mix(), 0.5f);
    EXPECT_FLOAT_EQ(chorus->colourShare(), 0.5f);
    // 882 samples is 20 ms at 44100 Hz, matching 960 at 48000 Hz; the base delay of 220.5 samples
    // is 5 ms.
    EXPECT_EQ(chorus->length(), 882);
    EXPECT_FLOAT_EQ(chorus->delay(), 220.5f);
    const auto at48k = preparedChorus(referenceChorusSettings(), 48000.0f, false);
    EXPECT_EQ(at48k->length(), 960);
}

TEST(Chorus, DepthFillsTheOscillatorFromZeroToTenTimesTheKnob) {
    auto chorus = preparedChorus(referenceChorusSettings(), 44100.0f, false);
    const auto [low, high] = std::minmax_element(chorus->oscillator().begin(), chorus->oscillator().end());
    // With the reference depth the oscillator spans 0 to 20; depth zero flattens it to all zeros.
    EXPECT_NEAR(*low, 0.0f, 1e-5f);
    EXPECT_NEAR(*high, 20.0f, 1e-5f);
    chorus->setDepth(0.0f);
    EXPECT_TRUE(std::all_of(chorus->oscillator().begin(), chorus->oscillator().end(), [](float v) { return v == 0; }));
}

TEST(Chorus, DepthZeroDelaysByDelayPlusOne) {
    ChorusSettings s = referenceChorusSettings();
    s.depth = 0.0f;
    s.feedback = 0.0f;
    s.colour = 0.0f;
    s.mix = 200.0f;
    s.delay = 1.0f;  // 44.1 samples at 44100 Hz: the impulse spreads over samples 45 and 46
    auto chorus = preparedChorus(s, 44100.0f, false);
    // Depth zero fixes the delay at 44.1 + 1 = 45.1 samples, so interpolation gives 0.9 at sample
    // 45 and 0.1 at 46. Mix 200 makes the output fully wet.
    for (int i = 0; i < 100; ++i) {
        const float y = chorus->processSample(i == 0 ? 1.0f : 0.0f);
        const float expected = i == 45 ? 0.9f : (i == 46 ? 0.1f : 0.0f);
        EXPECT_NEAR(y, expected, 2e-3f) << i;
    }
}

TEST(Chorus, MixSelectsWetOrDry) {
    // Mix 0 returns the input unchanged from both paths, and mix 200 returns only the delayed
    // signal.
    for (float mix : {0.0f, 200.0f}) {
        ChorusSettings s = referenceChorusSettings();
        s.mix = mix;
        s.colour = 0.0f;
        s.feedback = 0.0f;
        s.depth = 0.0f;
        auto chorus = preparedChorus(s, 44100.0f, false);
        auto flanger = preparedChorus(s, 44100.0f, false);
        for (int i = 0; i < 2000; ++i) {
            const float x = std::sin(0.01f * i);
            const float y = chorus->processSample(x);
            const float f = flanger->processFlanger(x);
            if (mix == 0.0f) {
                EXPECT_EQ(y, x);
                EXPECT_EQ(f, x);
            } else if (i > 300) {
                // The base delay of 220.5 samples plus one gives 221.5, an even split between
                // inputs 221 and 222 samples back. Checks start after 300 samples, once the buffer
                // has filled.
                EXPECT_NEAR(y, std::sin(0.01f * (i - 222)) * 0.5f + std::sin(0.01f * (i - 221)) * 0.5f, 1e-4f) << i;
            }
        }
    }
}

TEST(Chorus, StereoPhaseActsOnlyOnTheSecondChannel) {
    const ChorusSettings s = referenceChorusSettings();
    // The first channel ignores stereo phase. On the second channel each unit adds 12.8 to the
    // phase, so 5 gives 64 and 10 gives 128.
    EXPECT_EQ(preparedChorus(s, 44100.0f, false)->phase(), 0.0f);
    auto second = preparedChorus(s, 44100.0f, true);
    EXPECT_FLOAT_EQ(second->phase(), 5.0f * 12.8f);
    second->setStereoPhase(10.0f);
    EXPECT_FLOAT_EQ(second->phase(), 128.0f);
}

TEST(Chorus, FeedbackSubtracts) {
    ChorusSettings s = referenceChorusSettings();
    s.depth = 0.0f;
    s.feedback = 10.0f;
    s.colour = 0.0f;
    s.mix = 200.0f;
    s.delay = 0.0f;  // the wet signal is the input one sample late
    auto chorus = preparedChorus(s, 44100.0f, false);
    // With delay zero the wet path lags one sample, and each trip round the loop multiplies by
    // −0.95: 1, then −0.95, then 0.9025.
    EXPECT_EQ(chorus->processSample(1.0f), 0.0f);
    EXPECT_EQ(chorus->processSample(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(chorus->processSample(0.0f), -0.95f);
    EXPECT_FLOAT_EQ(chorus->processSample(0.0f), 0.9025f);
}

TEST(Chorus, NoBufferPassesTheInput) {
    for (float maximum : {0.0f, 0.02f, -5.0f, kNaN}) {
        ChorusSettings s = referenceChorusSettings();
        s.maximumDelay = maximum;
        auto chorus = preparedChorus(s, 44100.0f, false);
        // Zero, too-small, negative and NaN maximum delays all leave fewer than two samples, and
        // the chorus then returns its input; an unprepared chorus does the same.
        EXPECT_LT(chorus->length(), 2) << maximum;
        EXPECT_EQ(chorus->processSample(0.3f), 0.3f);
        EXPECT_EQ(chorus->processFlanger(-0.3f), -0.3f);
    }
    qwxChorus unprepared;
    EXPECT_EQ(unprepared.processSample(0.5f), 0.5f);
}

TEST(Chorus, HostileSettingsStayFiniteAndInsideTheBuffer) {
    struct Case {
        const char* name;
        float delay, maximum, rate, stereo, depth;
        int32_t longest;
    };
    // longest is the expected buffer length: 20 ms gives 882 samples, a huge maximum is held at
    // 88200, and a NaN maximum gives none.
    const Case cases[] = {
        {"delay at the buffer", 20.0f, 20.0f, 1.0f, 5.0f, 2.0f, 882},
        {"delay beyond the buffer", 500.0f, 20.0f, 1.0f, 5.0f, 2.0f, 882},
        {"negative delay", -500.0f, 20.0f, 1.0f, 5.0f, 2.0f, 882},
        {"nan delay", kNaN, 20.0f, 1.0f, 5.0f, 2.0f, 882},
        {"huge depth", 5.0f, 20.0f, 1.0f, 5.0f, 1e9f, 882},
        {"maximum delay 1e12 ms", 5.0f, 1e12f, 1.0f, 5.0f, 2.0f, 88200},
        {"maximum delay nan", 5.0f, kNaN, 1.0f, 5.0f, 2.0f, 0},
        {"rate 1e30", 5.0f, 20.0f, 1e30f, 5.0f, 2.0f, 882},
        {"rate nan", 5.0f, 20.0f, kNaN, 5.0f, 2.0f, 882},
        {"stereo phase 1e30", 5.0f, 20.0f, 1.0f, 1e30f, 2.0f, 882},
        {"stereo phase nan", 5.0f, 20.0f, 1.0f, kNaN, 2.0f, 882},
    };
    for (const Case& c : cases) {
        ChorusSettings s = referenceChorusSettings();
        s.delay = c.delay;
        s.maximumDelay = c.maximum;
        s.rate = c.rate;
        s.stereoPhase = c.stereo;
        s.depth = c.depth;
        for (bool second : {false, true}) {
            auto chorus = preparedChorus(s, 44100.0f, second);
            auto flanger = preparedChorus(s, 44100.0f, second);
            EXPECT_EQ(chorus->length(), c.longest) << c.name;
            for (int i = 0; i < 3000; ++i) {
                const float x = std::sin(0.05f * i);
                ASSERT_TRUE(std::isfinite(chorus->processSample(x))) << c.name << " at " << i;
                ASSERT_TRUE(std::isfinite(flanger->processFlanger(x))) << c.name << " at " << i;
            }
            // An extreme stereo phase set after prepare must still leave a finite phase.
            chorus->setStereoPhase(1e30f);
            EXPECT_TRUE(std::isfinite(chorus->phase()));
        }
    }
}

template <typename EndBlock>
void runChorus(qwxChorus& chorus, bool flanger, const std::vector<float>& input, std::vector<float>& out, int block,
               EndBlock endBlock) {
    // The block-start hook does nothing. The end hook runs flushState before the caller's hook, so
    // that hook sees the flushed state.
    runInBlocks(
        input, out, block, [](int) {},
        [&](float x, size_t) { return flanger ? chorus.processFlanger(x) : chorus.processSample(x); },
        [&] {
            chorus.flushState();
            endBlock();
        });
}

TEST(Chorus, BlockSizeDoesNotChangeTheOutput) {
    DenormalModesOff modes;
    for (float rate : kSampleRates) {
        const std::vector<float> input = decayingBurst(rate, 0.5f);
        for (bool flanger : {false, true}) {
            const ChorusSettings s = referenceChorusSettings();
            auto reference = preparedChorus(s, rate, true);
            std::vector<float> expected(input.size());
            // The run with block size 1 is the reference that every other block size must match to
            // within 1e-30.
            runChorus(*reference, flanger, input, expected, 1, [] {});
            for (int block : kBlockSizes) {
                auto chorus = preparedChorus(s, rate, true);
                std::vector<float> got(input.size());
                ASSERT_NO_ALLOCATION(runChorus(*chorus, flanger, input, got, block, [] {}));
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_NEAR(got[i], expected[i], 1e-30) << rate << " Hz, block " << block << ", at " << i;
            }
        }
    }
}

int subnormalValues(const qwxChorus& chorus) {
    // Counts subnormal floats in the delay buffer and in the first-channel state of the three
    // colour filters.
    int count = 0;
    for (float v : chorus.buffer()) count += isSubnormal(v);
    for (int k = 0; k < 3; ++k) {
        const qwxGenfilter& f = chorus.colourFilter(k);
        for (float v : {f.stateX1(0), f.stateX2(0), f.stateY1(0), f.stateY2(0)}) count += isSubnormal(v);
    }
    return count;
}

TEST(Chorus, SilenceTailLeavesNoSubnormalState) {
    DenormalModesOff modes;
    const std::vector<float> input = decayingBurst(44100.0f, 2.0f);
    for (bool flanger : {false, true}) {
        // A short loop, so that the feedback tail reaches the subnormal range within the silence.
        ChorusSettings s = referenceChorusSettings();
        s.feedback = 9.0f;
        s.delay = 0.1f;
        s.depth = 0.2f;
        auto chorus = preparedChorus(s, 44100.0f, false);
        std::vector<float> out(input.size());
        int worst = 0;
        // The worst count over all block ends must be zero, both for the chorus path and for the
        // flanger path.
        runChorus(*chorus, flanger, input, out, 256, [&] { worst = std::max(worst, subnormalValues(*chorus)); });
        EXPECT_EQ(worst, 0) << flanger;
    }
}

}  // namespace
}  // namespace tmn::test
