/*
 * Runs prepared qwxTube stages sample by sample and checks properties of their output rather than
 * fixed values: the linear switch inverts, a full supply makes the sag step equal the plain one,
 * push-pull is odd, channels keep apart and no step allocates. Stages come from preparedTube on
 * tubeDefaults records and noise from tubeNoise. runTubeStep runs one TubeStep kind with a sample,
 * a supply factor w and a channel. Most checks feed two stages prepared from the same record in
 * lockstep, so any difference comes from the input alone. The last tests match processTestBlock
 * against the per-sample steps it picks by configuration.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/dsp/valve/tube_signals.h"
#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

// The rate-dependent tests run at these three rates.
constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f};

// With the linear switch, each step settles to y = -x within 1e-4 after 200 samples, on channel 1
// at w = 0.6.
TEST(TubeProcess, LinearSwitchGivesMinusXOnceSettled) {
    const TubeStep steps[] = {TubeStep::Triode, TubeStep::TriodeSag, TubeStep::SingleEnded, TubeStep::Oversampled};
    for (int32_t type : {kTube12AX7Syl, kTubeEL84}) {
        for (float rate : kRates) {
            for (TubeStep step : steps) {
                SCOPED_TRACE(testing::Message() << type << " " << rate << " " << tubeStepName(step));
                TubeParameters record = tubeDefaults(type);
                record.linearSwitch = kSwitchOn;
                auto stage = preparedTube(record, rate);
                const std::vector<float> noise = tubeNoise(2000, 0.8f);
                float worst = 0.0f;
                for (int i = 0; i < static_cast<int>(noise.size()); ++i) {
                    const float y = runTubeStep(*stage, step, noise[i], 0.6f, 1);
                    // Oversampled samples are left out: that step's filters delay the output, so y
                    // would not match -x of the same sample.
                    if (i >= 200 && step != TubeStep::Oversampled) {
                        worst = std::max(worst, std::fabs(y + noise[i]));
                    }
                }
                EXPECT_LT(worst, 1e-4f);
            }
        }
    }
}

// The oversampled step of a linear stage is the interpolation and decimation filters alone: a slow sine passes
// inverted, with the filters' small delay.
TEST(TubeProcess, LinearOversampledStepPassesASlowSineInverted) {
    TubeParameters record = tubeDefaults(kTube12AX7Syl);
    record.linearSwitch = kSwitchOn;
    auto stage = preparedTube(record);
    float worst = 0.0f;
    for (int i = 0; i < 4410; ++i) {
        const float x = std::sin(6.2831853f * 50.0f * static_cast<float>(i) / 44100.0f);
        const float y = stage->processOversampled(0, x, 1.0f);
        if (i > 2000) {
            worst = std::max(worst, std::fabs(y + x));
        }
    }
    EXPECT_LT(worst, 0.02f);
}

// One stage runs processTriodeSag with w = 1 and the other processTriode. They must agree bit for
// bit on alternating channels (i & 1).
TEST(TubeProcess, TriodeSagWithFullSupplyEqualsTriode) {
    for (int32_t type : {kTube6DJ8, kTube12AX7Syl, kTubeKT66Triode, kTube12AX7Sov}) {
        for (float rate : kRates) {
            SCOPED_TRACE(testing::Message() << type << " " << rate);
            const TubeParameters record = tubeDefaults(type);
            auto plain = preparedTube(record, rate);
            auto sag = preparedTube(record, rate);
            const std::vector<float> noise = tubeNoise(5000, 2.0f);
            for (int i = 0; i < static_cast<int>(noise.size()); ++i) {
                const int c = i & 1;
                ASSERT_EQ(sag->processTriodeSag(noise[i], 1.0f, c), plain->processTriode(noise[i], c)) << i;
            }
        }
    }
}

// Stage a gets (x, -x) and stage b gets (-x, x), so an odd stage must give exactly -ya. Meanwhile
// w sweeps slowly between 0 and 1, which covers the supply scaling as well.
TEST(TubeProcess, PushPullIsOdd) {
    for (int32_t type : {kTubeEL84, kTubeKT88, kTubeEL34}) {
        for (float rate : kRates) {
            SCOPED_TRACE(testing::Message() << type << " " << rate);
            const TubeParameters record = tubeDefaults(type);
            auto a = preparedTube(record, rate);
            auto b = preparedTube(record, rate);
            const std::vector<float> noise = tubeNoise(5000, 30.0f);
            for (int i = 0; i < static_cast<int>(noise.size()); ++i) {
                const float w = 0.5f + 0.5f * std::sin(0.01f * static_cast<float>(i));
                const float ya = a->processPushPull(noise[i], -noise[i], w, 0);
                const float yb = b->processPushPull(-noise[i], noise[i], w, 0);
                ASSERT_EQ(ya, -yb) << i;
            }
        }
    }
}

// processScreenSag adds the bias and subtracts the feedback a second time: without screen sag it equals the
// single-ended step of a stage whose grid sits at twice the bias.
TEST(TubeProcess, ScreenSagAddsTheBiasTwice) {
    TubeParameters record = tubeDefaults(kTubeEL84);
    record.configuration = kTubeConfigSingleEnded;
    // A small cathode resistor with screen sag off. The bias must be below -0.5 so that doubling
    // it is a real shift.
    record.rk = 0.01f;
    record.screenSagRate = 0.0f;
    auto screen = preparedTube(record);
    const float b = screen->bias(0, 0);
    ASSERT_LT(b, -0.5f);
    // biasOffset = b moves the second stage's grid to 2b.
    record.biasOffset = b;
    auto doubled = preparedTube(record);
    ASSERT_EQ(doubled->bias(0, 0), b + b);
    const std::vector<float> noise = tubeNoise(3000, 5.0f);
    for (int i = 0; i < static_cast<int>(noise.size()); ++i) {
        const float ys = screen->processScreenSag(noise[i], 1.0f, 0);
        const float yd = doubled->processSingleEnded(noise[i], 1.0f, 0);
        // The tolerance is 1e-4 relative with a floor of 1, so outputs near zero are held to 1e-4
        // absolute.
        ASSERT_NEAR(ys, yd, 1e-4f * std::max(1.0f, std::fabs(yd))) << i;
    }
}

// Driving the grid far below the bias charges the screen-sag state, which then shifts the grid.
TEST(TubeProcess, ScreenSagRespondsToHeavyDrive) {
    TubeParameters record = tubeDefaults(kTubeEL84);
    auto withSag = preparedTube(record);
    // The second stage differs only in having a screen sag rate of 0.
    record.screenSagRate = 0.0f;
    auto withoutSag = preparedTube(record);
    float difference = 0.0f;
    for (int i = 0; i < 4410; ++i) {
        const float x = 60.0f * std::sin(6.2831853f * 100.0f * static_cast<float>(i) / 44100.0f);
        difference = std::max(
            difference, std::fabs(withSag->processScreenSag(x, 1.0f, 0) - withoutSag->processScreenSag(x, 1.0f, 0)));
    }
    // A 100 Hz sine of amplitude 60 over 4410 samples must move the output by more than 1e-3 at
    // some sample.
    EXPECT_GT(difference, 1e-3f);
}

// For every step, stage both also runs channel 1 with inverted noise between its channel-0
// samples. Its channel-0 output must equal that of a stage that only sees channel 0. Push-pull
// uses the EL84 record and the other steps the triode one.
TEST(TubeProcess, ChannelsKeepSeparateState) {
    for (TubeStep step : kAllTubeSteps) {
        SCOPED_TRACE(tubeStepName(step));
        const TubeParameters record = tubeDefaults(step == TubeStep::PushPull ? kTubeEL84 : kTube12AX7Syl);
        auto both = preparedTube(record);
        auto single = preparedTube(record);
        const std::vector<float> noise = tubeNoise(2000, 1.0f);
        for (int i = 0; i < static_cast<int>(noise.size()); ++i) {
            runTubeStep(*both, step, -noise[i], 0.8f, 1);
            ASSERT_EQ(runTubeStep(*both, step, noise[i], 0.8f, 0), runTubeStep(*single, step, noise[i], 0.8f, 0));
        }
    }
}

TEST(TubeProcess, PerSampleStepsDoNotAllocate) {
    const std::vector<float> noise = tubeNoise(4096, 1.0f);
    for (TubeStep step : kAllTubeSteps) {
        SCOPED_TRACE(tubeStepName(step));
        auto stage = preparedTube(tubeDefaults(step == TubeStep::PushPull ? kTubeEL84 : kTube12AX7Syl));
        float sum = 0.0f;
        // 4096 samples of every step run inside ASSERT_NO_ALLOCATION. The sum keeps the outputs in
        // use and must stay finite.
        ASSERT_NO_ALLOCATION(for (float x : noise) { sum += runTubeStep(*stage, step, x, 0.9f, 0); });
        EXPECT_TRUE(std::isfinite(sum));
    }
}

// A half-wave sine through the oversampled triode step: the stage inverts and amplifies.
TEST(TubeProcess, TriodeAmplifiesAndInverts) {
    auto stage = preparedTube(tubeDefaults(kTube12AX7Syl));
    const float rate = 44100.0f;
    float correlation = 0.0f;
    float peak = 0.0f;
    for (int i = 0; i < 44100; ++i) {
        const float x = 0.01f * std::sin(6.2831853f * 440.0f * static_cast<float>(i) / rate);
        // processTriode on channel 0, with a 440 Hz input of amplitude 0.01.
        const float y = stage->processTriode(x, 0);
        if (i > 22050) {
            correlation += x * y;
            peak = std::max(peak, std::fabs(y));
        }
    }
    // Over the second half, a negative sum of x × y means the output is inverted. A peak above 0.1
    // from a 0.01 input means a gain above 10.
    EXPECT_LT(correlation, 0.0f);
    EXPECT_GT(peak, 0.1f);
}

// processTestBlock runs the whole block through the step of the record's configuration.
// Configuration 0 uses the oversampled step, 2 push-pull with the negated sample as second input,
// and 3 the triode step followed by a 30 Hz high pass at Q 0.5. Configuration 1 leaves the block
// as it was.
TEST(TubeTestBlock, RunsTheStepOfTheConfiguration) {
    struct Case {
        int32_t type;
        int32_t configuration;
    };
    const Case cases[] = {{kTube12AX7Syl, 0}, {kTubeEL84, 2}, {kTubeEL84, 3}, {kTube12AX7Syl, 1}};
    const std::vector<float> noise = tubeNoise(512, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configuration);
        TubeParameters record = tubeDefaults(c.type);
        record.configuration = c.configuration;
        auto tested = preparedTube(record);
        auto reference = preparedTube(record);
        // A null block with count 0 runs first. The later bitwise match with an untouched
        // reference shows it leaves no state behind.
        tested->processTestBlock(nullptr, 0, false);
        qwxGenfilter highPass;
        highPass.setHighPass(44100.0f, 30.0f, 0.5f);
        std::vector<float> block = noise;
        tested->processTestBlock(block.data(), static_cast<int>(block.size()), false);
        for (size_t i = 0; i < noise.size(); ++i) {
            const float x = noise[i];
            float expected = x;
            switch (c.configuration) {
            case 0:
                expected = reference->processOversampled(0, x, 1.0f);
                break;
            case 2:
                expected = reference->processPushPull(x, -x, 1.0f, 0);
                break;
            case 3:
                // The test builds its own high pass and runs it with processSampleFlushed beside
                // the reference stage.
                expected = highPass.processSampleFlushed(0, reference->processTriode(x, 0));
                break;
            default:
                break;
            }
            ASSERT_EQ(block[i], expected) << i;
        }
    }
}

TEST(TubeTestBlock, ShiftKeySelectsThePlainTriodeStep) {
    const TubeParameters record = tubeDefaults(kTube12AX7Syl);
    auto tested = preparedTube(record);
    auto reference = preparedTube(record);
    std::vector<float> block = tubeNoise(256, 1.0f);
    const std::vector<float> input = block;
    // With the shift flag set, the block goes through processTriode on channel 0.
    tested->processTestBlock(block.data(), static_cast<int>(block.size()), true);
    for (size_t i = 0; i < input.size(); ++i) {
        ASSERT_EQ(block[i], reference->processTriode(input[i], 0)) << i;
    }
}

// A null block runs silence through the stage and writes nothing.
TEST(TubeTestBlock, NullValuesRunSilence) {
    const TubeParameters record = tubeDefaults(kTube12AX7Syl);
    auto tested = preparedTube(record);
    auto reference = preparedTube(record);
    // On the reference, 100 zeros go through the oversampled step. The next triode sample then
    // shows that both stages hold the same state.
    tested->processTestBlock(nullptr, 100, false);
    for (int i = 0; i < 100; ++i) {
        reference->processOversampled(0, 0.0f, 1.0f);
    }
    EXPECT_EQ(tested->processTriode(0.3f, 0), reference->processTriode(0.3f, 0));
}

}  // namespace
}  // namespace tmn::test
