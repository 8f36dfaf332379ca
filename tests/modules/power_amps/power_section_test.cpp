/*
 * Exercises the shared PowerSection as power_03 to power_06 configure it. Each SectionRow gives
 * the record offsets of the two phase-inverter halves, the output stage and the feedback
 * coefficient. A row also says whether the module has presence, which loop-gain form and factor it
 * uses, and how to reach the module's section. The tests build modules through the PowerAmp
 * fixture and change records through a BlockEdit or by setting a record and calling prepare().
 * They then compare the section's loop gain with expectedLoopGain and compare renders bit for bit.
 * They also compare the stereo SSE step lane by lane with the per-channel step on twin modules.
 */
#include <gtest/gtest.h>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <vector>

#include "modules/family/power_section.h"
#include "modules/power_amps/power_03.h"
#include "modules/power_amps/power_04.h"
#include "modules/power_amps/power_05.h"
#include "modules/power_amps/power_06.h"
#include "tests/modules/power_amps/power_amp_fixture.h"
#include "tests/support/lane_values.h"

// The shared power section as its four thin users configure it: the phase-inverter link, the loop gain, the presence
// network inside the loop, the sign of the feedback, the single-ended output stage and a runaway positive feedback.
namespace tmn::test {
namespace {

// One row per module using the shared section; offsets are byte offsets into that module's preset
// data.
struct SectionRow {
    const char* name;
    int positiveInput;  // record offsets
    int negativeInput;
    int outputStage;
    int coefficient;
    bool hasPresence;
    FeedbackGainForm form;
    // Multiplies the loop gain after the 0.9 / h normalisation in expectedLoopGain.
    float factor;
    // Must match the row's module type, since sectionOf casts without checking.
    const PowerSection& (*section)(LayoutModule&);
};

template <class Module>
const PowerSection& sectionOf(LayoutModule& module) {
    return static_cast<Module&>(module).powerSection();
}

// Stringises the module name for PowerAmp and takes the four record offsets with offsetof on the
// module's preset-data struct.
#define TMN_SECTION_ROW(Module, Data, presence, form, factor)                                               \
    SectionRow {                                                                                            \
#Module, offsetof(Data, positiveInput), offsetof(Data, negativeInput), offsetof(Data, outputStage), \
            offsetof(Data, feedbackCoefficient), presence, form, factor, &sectionOf < Module>               \
    }

// power_03 and power_06 take both inverter halves into the loop gain, while power_04 and power_05
// take only the positive half. power_04 alone has no presence control.
const SectionRow kRows[] = {
    TMN_SECTION_ROW(power_03, Power03PresetData, true, FeedbackGainForm::BothHalves, 4.0f),
    TMN_SECTION_ROW(power_04, Power04PresetData, false, FeedbackGainForm::PositiveHalf, 1.0f),
    TMN_SECTION_ROW(power_05, Power05PresetData, true, FeedbackGainForm::PositiveHalf, 2.0f),
    TMN_SECTION_ROW(power_06, Power06PresetData, true, FeedbackGainForm::BothHalves, 1.5f),
};

// k = 0.9 / h x factor x coefficient, from the prepared stages.
float expectedLoopGain(const SectionRow& row, LayoutModule& module, float coefficient) {
    // Gains are read from the live, prepared tubes, so the module must have been prepared with the
    // records being tested.
    const qwxTube& v1 = *module.liveTube(row.positiveInput);
    const qwxTube& v2 = *module.liveTube(row.negativeInput);
    const qwxTube& v3 = *module.liveTube(row.outputStage);
    const float g3 = v3.stageGain() * v3.outputGain();
    // Example: with each inverter half's stage × output gain at 2 and g3 at 3, BothHalves gives h
    // = 3 × (2 + 2) = 12. With factor 4 and coefficient 1 that is k = 0.9 / 12 × 4 = 0.3.
    // PositiveHalf would give h = 6 instead.
    float h = row.form == FeedbackGainForm::BothHalves
                  ? g3 * (v1.stageGain() * v1.outputGain() + v2.stageGain() * v2.outputGain())
                  : g3 * v1.stageGain() * v1.outputGain();
    // Keeps the division finite when a stage has no gain; k then becomes 0.9 × factor ×
    // coefficient.
    if (h == 0.0f) {
        h = 1.0f;
    }
    // The sign of k follows the coefficient, so a negative coefficient gives a negative loop gain.
    return 0.9f / h * row.factor * coefficient;
}

BlockEdit coefficientEdit(const SectionRow& row, float coefficient) {
    // Captures the row by reference, so the edit is valid only while the row lives; rows here come
    // from the static kRows.
    return [&row, coefficient](LayoutModule& m) { *m.record<float>(row.coefficient) = coefficient; };
}

TEST(PowerSection, LinksThePhaseInverterAndComputesTheLoopGain) {
    for (const SectionRow& row : kRows) {
        SCOPED_TRACE(row.name);
        PowerAmp amp(row.name);
        qwxTube* positive = amp.module->liveTube(row.positiveInput);
        qwxTube* negative = amp.module->liveTube(row.negativeInput);
        ASSERT_NE(positive, nullptr);
        // The link runs one way only: the negative-input half has no partner of its own.
        EXPECT_EQ(positive->partner(), negative) << "the positive-input half's partner is the negative-input half";
        EXPECT_EQ(negative->partner(), nullptr);

        const PowerSection& section = row.section(*amp.module);
        // Exact equality holds because the expected value repeats the same single-precision
        // formula on the same prepared gains.
        EXPECT_EQ(section.feedbackGain(), expectedLoopGain(row, *amp.module, 1.0f));
        EXPECT_GT(section.feedbackGain(), 0.0f);
        // Both channels' feedback state starts at zero after preparation.
        EXPECT_EQ(section.feedback(0), 0.0f);
        EXPECT_EQ(section.feedback(1), 0.0f);

        amp.record<float>(row.coefficient) = -2.5f;
        // Editing a record changes nothing live until the module is prepared again.
        amp.prepare();
        EXPECT_EQ(section.feedbackGain(), expectedLoopGain(row, *amp.module, -2.5f));
        EXPECT_LT(section.feedbackGain(), 0.0f) << "a negative coefficient is positive feedback";

        // V2's output level counts only where the form takes both halves.
        const float before = section.feedbackGain();
        // Raising V2's output level changes its outputGain(), which only the BothHalves form
        // reads.
        amp.record<TubeParameters>(row.negativeInput).outputLevelDb = 12.0f;
        amp.prepare();
        if (row.form == FeedbackGainForm::PositiveHalf) {
            EXPECT_EQ(section.feedbackGain(), before) << "V2 is not part of the loop gain";
        } else {
            EXPECT_NE(section.feedbackGain(), before);
            EXPECT_EQ(section.feedbackGain(), expectedLoopGain(row, *amp.module, -2.5f));
        }
    }
}

// A fresh, warmed-up module per call, so two renders start from identical state and can be
// compared to the bit.
std::vector<float> renderOf(const SectionRow& row, float coefficient, float presence, const std::vector<float>& x) {
    PowerAmp amp(row.name, {{kPresenceId, presence}}, coefficientEdit(row, coefficient));
    amp.warmUp();
    return amp.render(x);
}

double responseAt(const SectionRow& row, float coefficient, float presence, float hz) {
    PowerAmp amp(row.name, {{kPresenceId, presence}}, coefficientEdit(row, coefficient));
    // The 1e-3 tone keeps the stages near their small-signal region, so the magnitude reflects the
    // response rather than clipping.
    return measureTone(amp.steadyTone(hz, 1e-3f), hz, amp.rate).magnitude;
}

TEST(PowerSection, PresenceActsOnlyInsideAClosedLoop) {
    const std::vector<float> x = sine(1000.0f, 44100.0f, 22050, 0.05f);
    for (const SectionRow& row : kRows) {
        if (!row.hasPresence) {
            continue;
        }
        SCOPED_TRACE(row.name);
        // With the loop open, the presence setting must not change a single output sample.
        EXPECT_EQ(renderOf(row, 0.0f, 0.0f, x), renderOf(row, 0.0f, 10.0f, x)) << "coefficient 0 opens the loop";

        // Dividing the 5 kHz ratio by the 200 Hz ratio cancels any broadband level change from
        // presence. Only the tilt toward treble must exceed 10 %.
        const double treble = responseAt(row, 1.0f, 10.0f, 5000.0f) / responseAt(row, 1.0f, 0.0f, 5000.0f);
        const double bass = responseAt(row, 1.0f, 10.0f, 200.0f) / responseAt(row, 1.0f, 0.0f, 200.0f);
        EXPECT_GT(treble / bass, 1.1) << "presence raises 5 kHz relative to 200 Hz";
    }
}

TEST(PowerSection, NegativeFeedbackLowersTheGainAndPositiveRaisesIt) {
    for (const SectionRow& row : kRows) {
        SCOPED_TRACE(row.name);
        const auto level = [&row](float coefficient) {
            PowerAmp amp(row.name, {}, coefficientEdit(row, coefficient));
            return rms(amp.steadyTone(1000.0f, 1e-3f));
        };
        const double open = level(0.0f);
        // Negative feedback must cut the level by more than 10 %, while a small positive
        // coefficient must raise it above the open loop.
        EXPECT_LT(level(1.0f), 0.9 * open);
        EXPECT_GT(level(-0.1f), open);
    }
}

TEST(PowerSection, SingleEndedOutputStageIgnoresTheNegativeHalfAndKeepsDcOut) {
    const std::vector<float> x = sine(220.0f, 44100.0f, 2 * 44100, 0.1f);
    for (const SectionRow& row : kRows) {
        SCOPED_TRACE(row.name);
        const auto output = [&row, &x](float v2Level) {
            // The loop is opened so that V2 could only reach the output through the output stage's
            // negative half.
            PowerAmp amp(row.name, {}, [&row, v2Level](LayoutModule& m) {
                *m.record<float>(row.coefficient) = 0.0f;
                m.record<TubeParameters>(row.outputStage)->configuration = kTubeConfigSingleEnded;
                m.record<TubeParameters>(row.negativeInput)->outputLevelDb = v2Level;
            });
            amp.warmUp();
            return amp.render(x);
        };
        const std::vector<float> reference = output(0.0f);
        // Only V2's level differs between the two renders, so any difference would come from the
        // negative half.
        EXPECT_EQ(output(12.0f), reference) << "the single-ended step ignores V2's half";
        // The second second of the tone, past the onset.
        const std::vector<float> steady(reference.begin() + 44100, reference.end());
        // Mean of the second half of the two-second render, divided by its sample count.
        const double mean = std::accumulate(steady.begin(), steady.end(), 0.0) / steady.size();
        EXPECT_GT(rms(steady), 1e-3);
        // The mean must stay below 1 % of the RMS, and the RMS check above rules out a silent
        // output passing trivially.
        EXPECT_LT(std::fabs(mean), 0.01 * rms(steady)) << "no DC at the module output";
    }
}

// The stereo step equals the channel step on each lane to the bit, for every user's configuration, push-pull and
// single-ended, with negative and positive feedback, through ordinary levels, subnormals, huge values, infinities and
// NaN (one kind per run, so that a NaN's spread does not hide what the others do).
TEST(PowerSection, StereoStepEqualsTheChannelSteps) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Inputs {
        const char* name;
        // Four left and right pairs that the loop cycles through, injected every 29th frame.
        float values[4][2];  // repeated under a tone, left and right
    };
    const Inputs inputs[] = {
        {"ordinary", {{0.3f, -0.02f}, {-1.5f, 0.7f}, {0.0f, -0.0f}, {8.0f, -0.4f}}},
        {"subnormal", {{1e-40f, -1e-42f}, {-1e-39f, 0.2f}, {1e-45f, 1e-38f}, {0.0f, -1e-40f}}},
        {"huge", {{3e38f, -3e38f}, {-3e38f, 1e30f}, {0.5f, 3e38f}, {1e20f, -1e20f}}},
        {"infinite", {{kInfinity, 0.1f}, {-0.1f, -kInfinity}, {kInfinity, kInfinity}, {0.0f, 0.0f}}},
        {"not a number", {{kNaN, 0.3f}, {0.2f, 0.2f}, {-0.6f, kNaN}, {0.0f, 0.0f}}},
    };
    struct Variant {
        const char* name;
        float coefficient;
        int configuration;
    };
    constexpr Variant kVariants[] = {
        {"push-pull", 1.0f, kTubeConfigPushPull},
        {"push-pull, positive feedback", -3.0f, kTubeConfigPushPull},
        {"single-ended", 1.0f, kTubeConfigSingleEnded},
    };
    // With a stride of 29, frames 0, 29, …, 290 are replaced, 11 per channel.
    constexpr int kFrames = 300;
    for (const SectionRow& row : kRows)
        for (const Variant& variant : kVariants)
            for (const Inputs& in : inputs) {
                // One run per module, feedback variant and input kind; each run builds its own
                // pair of modules.
                SCOPED_TRACE(testing::Message() << row.name << ", " << variant.name << ", " << in.name);
                const BlockEdit edit = [&row, &variant](LayoutModule& m) {
                    *m.record<float>(row.coefficient) = variant.coefficient;
                    m.record<TubeParameters>(row.outputStage)->configuration = variant.configuration;
                };
                // Two identically configured modules, so the channel path and the lane path each
                // start from the same prepared state.
                PowerAmp channelAmp(row.name, {{kPresenceId, 6.0f}}, edit);
                PowerAmp laneAmp(row.name, {{kPresenceId, 6.0f}}, edit);
                // The module owns its section; the tests step it directly.
                PowerSection& channelSteps = const_cast<PowerSection&>(row.section(*channelAmp.module));
                PowerSection& laneSteps = const_cast<PowerSection&>(row.section(*laneAmp.module));
                std::vector<float> x[2];
                for (int c = 0; c < 2; ++c) {
                    x[c] = sine(c == 0 ? 440.0f : 97.0f, 44100.0f, kFrames, 0.5f);
                    // Frame i takes pair (i / 29) % 4. For example frame 116 gives 4 % 4 = 0, the
                    // first pair again.
                    for (int i = 0; i < kFrames; i += 29) x[c][i] = in.values[(i / 29) % 4][c];
                }
                std::vector<float> expected[2];
                // All of channel 0 is stepped before channel 1. The comparison therefore holds
                // only if the two channels keep separate state in process().
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < kFrames; ++i) expected[c].push_back(channelSteps.process(x[c][i], c));
                for (int i = 0; i < kFrames; ++i) {
                    // Lanes 2 and 3 are padded with zero and never checked.
                    const __m128 t = laneSteps.processStereo(_mm_setr_ps(x[0][i], x[1][i], 0.0f, 0.0f));
                    // NaN results need only both be NaN, since their payloads may differ; every
                    // other value must match to the bit.
                    ASSERT_PRED2(sameBitsOrBothNaN, _mm_cvtss_f32(t), expected[0][i]) << "frame " << i;
                    ASSERT_PRED2(sameBitsOrBothNaN, secondLane(t), expected[1][i]) << "frame " << i;
                }
                for (int c = 0; c < 2; ++c)
                    EXPECT_PRED2(sameBitsOrBothNaN, laneSteps.feedback(c), channelSteps.feedback(c));
            }
}

TEST(PowerSection, RunawayPositiveFeedbackStaysFiniteAndBounded) {
    for (const SectionRow& row : kRows) {
        for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(rate));
            // A coefficient of -10 gives strong positive feedback, at each sample rate and with a
            // full-scale one-second tone.
            PowerAmp amp(row.name, {}, coefficientEdit(row, -10.0f), rate);
            const std::vector<float> y = amp.render(sine(1000.0f, rate, static_cast<int>(rate), 1.0f));
            float peak = 0.0f;
            for (float v : y) {
                ASSERT_TRUE(std::isfinite(v));
                peak = std::max(peak, std::fabs(v));
            }
            EXPECT_LT(peak, 10.0f);
        }
    }
}

}  // namespace
}  // namespace tmn::test
