/*
 * Exercises the modulated delay stage. prepare sizes a 25 ms line from the sample rate and derives
 * the phase step, depth, attack and recovery rates from ModulationSettings. reset lays out
 * per-channel phases, but only when the channel count changes. processSample and
 * processSampleVibrato then filter, delay and modulate each sample. The free function rampSpeed
 * drives the per-channel vibrato speed, which an attack slows and recovery restores. runStage
 * feeds stereo blocks through the shared harness so that block-size invariance and subnormal-free
 * tails can be checked.
 */
#include "dsp/time_cores/modulated_delay_stage.h"

#include "tests/dsp/time_cores/time_core_harness.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/non_finite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace tmn::test {
namespace {

ModulationSettings settingsOf(float rate, float depth, float wear, bool tape) {
    ModulationSettings s{};
    s.rate = rate;
    s.depth = depth;
    s.wear = wear;
    s.tapeMode = tape ? 2006 : 0;
    return s;
}

std::unique_ptr<ModulatedDelayStage> preparedStage(float sampleRate, const ModulationSettings& s) {
    auto stage = std::make_unique<ModulatedDelayStage>();
    stage->prepare(sampleRate, &s);
    return stage;
}

TEST(ModulatedDelayStage, LineLengthIsTwentyFiveMilliseconds) {
    struct Case {
        float rate;
        int32_t length;
    };
    // Lengths truncate rate × 0.025. So 44100 Hz gives 1102.5, kept as 1102; 40 Hz gives exactly
    // 1; 39 Hz gives 0.975, so 0. Zero and NaN rates give no line, yet the stage still reports
    // itself prepared, with no channels.
    for (const Case& c : {Case{44100.0f, 1102}, Case{48000.0f, 1200}, Case{96000.0f, 2400}, Case{40.0f, 1},
                          Case{39.0f, 0}, Case{0.0f, 0}, Case{kNaN, 0}}) {
        const auto stage = preparedStage(c.rate, settingsOf(2.0f, 5.0f, 5.0f, false));
        EXPECT_EQ(stage->length(), c.length) << c.rate;
        EXPECT_TRUE(stage->isPrepared());
        EXPECT_EQ(stage->channelCount(), 0);
    }
}

TEST(ModulatedDelayStage, RateAndDepthFigures) {
    const auto plain = preparedStage(44100.0f, settingsOf(2.0f, 5.0f, 5.0f, false));
    // 0.01161 matches 2 × 256 / 44100: a rate of 2 stepping through the 256-entry waveform, per
    // sample.
    EXPECT_NEAR(plain->phaseStep(), 0.01161f, 1e-5f);
    // Depth 5 maps to 0.15 (5 × 0.03); tape mode doubles only the depth term, to 0.3.
    EXPECT_FLOAT_EQ(plain->depth(), 0.15f);
    EXPECT_FLOAT_EQ(plain->depthTerm(), 0.15f);
    EXPECT_NEAR(plain->attackRate(), 0.9f, 1e-7f);
    const auto tape = preparedStage(44100.0f, settingsOf(2.0f, 5.0f, 5.0f, true));
    EXPECT_FLOAT_EQ(tape->depthTerm(), 0.3f);
    const auto doubled = preparedStage(88200.0f, settingsOf(2.0f, 5.0f, 5.0f, false));
    // Per-sample rates are rescaled with the sample rate. Doubling the rate takes the square root
    // of the 44100 Hz attack rate of 0.9, so the change per second stays the same.
    EXPECT_NEAR(doubled->attackRate(), std::sqrt(0.9f), 1e-6f);
    EXPECT_NEAR(doubled->recoveryRate(), std::pow(1.0001, 6.0 * 0.25), 1e-6);
}

TEST(ModulatedDelayStage, DepthZeroIsTheInputThroughBothFiltersWithoutDelay) {
    auto stage = preparedStage(48000.0f, settingsOf(3.0f, 0.0f, 5.0f, false));
    qwxGenfilter in;
    qwxGenfilter out;
    in.setAntiAlias(48000.0f);
    out.setAntiAlias(48000.0f);
    stage->reset(1, 0.0f);
    for (int i = 0; i < 2000; ++i) {
        const float x = std::sin(0.07f * i) + (i == 10 ? 1.0f : 0.0f);
        // With depth 0 the output must match, bit for bit, two anti-alias filters run in series,
        // so the delay line contributes nothing. The impulse at sample 10 checks a transient as
        // well as the sine.
        ASSERT_EQ(stage->processSample(x, 0), out.processSample(0, in.processSample(0, x))) << i;
    }
}

TEST(ModulatedDelayStage, ResetActsOnlyWhenTheChannelCountChanges) {
    auto stage = preparedStage(44100.0f, settingsOf(2.0f, 5.0f, 5.0f, false));
    // Two channels at stereo position 1 put channel 1 half the 256-entry table, 128, ahead of
    // channel 0.
    stage->reset(2, 1.0f);
    EXPECT_EQ(stage->phase(0), 0.0f);
    EXPECT_EQ(stage->phase(1), 128.0f);
    stage->processSample(0.5f, 0);
    const float advanced = stage->phase(0);
    EXPECT_GT(advanced, 0.0f);
    // The channel count is unchanged, so reset must not touch the phases and the advanced phase
    // survives.
    stage->reset(2, 0.0f);
    EXPECT_EQ(stage->phase(0), advanced);
    EXPECT_EQ(stage->phase(1), 128.0f);
    // Changing to one channel restarts channel 0 and zeroes its buffer. Channel 1's phase and the
    // stereo position of 1 stay as they were.
    stage->reset(1, 7.0f);
    EXPECT_EQ(stage->phase(0), 0.0f);
    EXPECT_EQ(stage->phase(1), 128.0f);
    EXPECT_EQ(stage->stereoPosition(), 1.0f);
    EXPECT_TRUE(std::all_of(stage->buffer(0).begin(), stage->buffer(0).end(), [](float v) { return v == 0.0f; }));
}

TEST(ModulatedDelayStage, RampSpeed) {
    struct Case {
        float rate, speed;
        bool trigger;
        float recovery, attack;
        float rateAfter, speedAfter;
    };
    // Each row gives rate and speed before, trigger, recovery and attack rates, then rate and
    // speed after. While recovering, 0.5 × 1.01 = 0.505. From 0.999, × 1.01 would pass 1, so the
    // speed is capped at 1 and the rate returns to 1.
    const Case cases[] = {
        {1.0f, 1.0f, true, 1.01f, 0.9f, 0.9f, 0.9f},        // an attack starts the slow-down
        {0.9f, 0.001f, false, 1.01f, 0.9f, 1.01f, 0.001f},  // bottomed out: recover
        {1.01f, 0.5f, false, 1.01f, 0.9f, 1.01f, 0.505f},   // recovering
        {1.01f, 0.999f, false, 1.01f, 0.9f, 1.0f, 1.0f},    // full speed again
        {1.0f, 0.001f, false, 1.01f, 0.9f, 1.0f, 0.001f},   // after prepare: stays slow until an attack
        {1.0f, kNaN, false, 1.01f, 0.9f, 1.0f, 0.001f},     // a NaN speed is the slowest
    };
    for (const Case& c : cases) {
        float rate = c.rate;
        float speed = c.speed;
        rampSpeed(rate, speed, c.trigger, c.recovery, c.attack);
        EXPECT_FLOAT_EQ(rate, c.rateAfter) << c.rate << " " << c.speed;
        EXPECT_FLOAT_EQ(speed, c.speedAfter) << c.rate << " " << c.speed;
    }
}

TEST(ModulatedDelayStage, WearBelowOneHundredthRunsTheVibratoAtFullSpeed) {
    // Wear 0.005 is under the 0.01 threshold, so the speed stays at 1 after a vibrato sample. At
    // wear 11 the recovery rate is 1 and a fresh stage starts at the slowest speed, 0.001.
    auto stage = preparedStage(44100.0f, settingsOf(2.0f, 5.0f, 0.005f, false));
    EXPECT_TRUE(stage->wearOff());
    stage->reset(1, 0.0f);
    stage->processSampleVibrato(0.1f, 0);
    EXPECT_EQ(stage->speed(0), 1.0f);
    auto worn = preparedStage(44100.0f, settingsOf(2.0f, 5.0f, 11.0f, false));
    EXPECT_FALSE(worn->wearOff());
    EXPECT_EQ(worn->recoveryRate(), 1.0f);
    EXPECT_EQ(worn->speed(0), 0.001f);
}

TEST(ModulatedDelayStage, AnAttackSlowsTheVibrato) {
    auto stage = preparedStage(44100.0f, settingsOf(5.0f, 5.0f, 5.0f, false));
    stage->reset(1, 0.0f);
    // A tenth of a second of silence at 44100 Hz brings no attack, so the speed stays at its 0.001
    // floor and the rate at 1.
    for (int i = 0; i < 4410; ++i) stage->processSampleVibrato(0.0f, 0);
    EXPECT_EQ(stage->speed(0), 0.001f);
    EXPECT_EQ(stage->speedRate(0), 1.0f);
    for (int i = 0; i < 200; ++i) stage->processSampleVibrato(0.8f * std::sin(0.3f * i), 0);
    // The attack set the attack rate; once the speed bottomed out the rate turned to recovery.
    EXPECT_EQ(stage->speedRate(0), stage->recoveryRate());
}

TEST(ModulatedDelayStage, TapeWaveformIsAOneSidedPulse) {
    auto stage = preparedStage(44100.0f, settingsOf(2.0f, 5.0f, 5.0f, true));
    // Tape mode's waveform starts at 0, dips to exactly -1 somewhere between entries 30 and 200,
    // and is back near 0 at entry 255. It never rises above 0.05. Without tape, entry 64, a
    // quarter of the table, is the sine's peak of 1.
    const std::array<float, 256>& w = stage->waveform();
    EXPECT_EQ(w[0], 0.0f);
    const auto lowest = std::min_element(w.begin(), w.end());
    EXPECT_FLOAT_EQ(*lowest, -1.0f);
    EXPECT_GT(lowest - w.begin(), 30);
    EXPECT_LT(lowest - w.begin(), 200);
    EXPECT_NEAR(w[255], 0.0f, 0.05f);
    EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](float v) { return v <= 0.05f; }));
    stage->setTapeMode(false);
    EXPECT_NEAR(stage->waveform()[64], 1.0f, 1e-6f);
}

TEST(ModulatedDelayStage, RacingTapeDelayDropsTheDirectSound) {
    // A fast sweep moves m by more than 0.2 samples per sample: B = 0 and only the tape filter's memory remains.
    auto stage = preparedStage(44100.0f, settingsOf(300.0f, 10.0f, 5.0f, true));
    // Constant input of 0.5: after the first 2000 samples, at least one output must fall below a
    // fifth of the input.
    stage->reset(1, 0.0f);
    float quietest = 1.0f;
    for (int i = 0; i < 4410; ++i) {
        const float y = stage->processSample(0.5f, 0);
        if (i > 2000) quietest = std::min(quietest, std::fabs(y));
    }
    EXPECT_LT(quietest, 0.5f * 0.2f);
}

TEST(ModulatedDelayStage, WithoutABufferTheInputPasses) {
    ModulatedDelayStage unprepared;
    // An unprepared stage has no buffer. At 30 Hz the line would be 0.75 samples, truncated to 0,
    // so even this prepared stage passes the input straight through.
    EXPECT_EQ(unprepared.processSample(0.25f, 0), 0.25f);
    EXPECT_EQ(unprepared.processSampleVibrato(-0.5f, 1), -0.5f);
    auto slow = preparedStage(30.0f, settingsOf(2.0f, 5.0f, 5.0f, true));
    slow->reset(2, 0.5f);
    EXPECT_EQ(slow->processSample(0.75f, 1), 0.75f);
}

TEST(ModulatedDelayStage, HostileSettingsStayFiniteAndInsideTheBuffer) {
    struct Case {
        const char* name;
        float rate, depth, wear;
    };
    // Depth, rate and wear are pushed to huge, negative, NaN and near-zero values, in both plain
    // and tape mode. Both processing paths must stay finite on both channels for 3000 samples.
    const Case cases[] = {
        {"depth 1e6", 1.0f, 1e6f, 5.0f},        {"rate -2", -2.0f, 5.0f, 5.0f},   {"rate NaN", kNaN, 5.0f, 5.0f},
        {"wear 1e9", 1.0f, 5.0f, 1e9f},         {"wear -1e9", 1.0f, 5.0f, -1e9f}, {"wear NaN", 1.0f, 5.0f, kNaN},
        {"depth NaN", 1.0f, kNaN, 5.0f},        {"rate 1e30", 1e30f, 5.0f, 5.0f}, {"rate near 0", 1e-6f, 10.0f, 5.0f},
        {"negative depth", 1.0f, -50.0f, 5.0f},
    };
    for (const Case& c : cases) {
        for (bool tape : {false, true}) {
            auto stage = preparedStage(44100.0f, settingsOf(c.rate, c.depth, c.wear, tape));
            EXPECT_TRUE(std::isfinite(stage->depthTerm())) << c.name;
            stage->reset(2, 0.3f);
            for (int i = 0; i < 3000; ++i) {
                const float x = 0.8f * std::sin(0.05f * i);
                for (int ch = 0; ch < 2; ++ch) {
                    ASSERT_TRUE(std::isfinite(stage->processSample(x, ch))) << c.name << " " << tape << " at " << i;
                    ASSERT_TRUE(std::isfinite(stage->processSampleVibrato(x, ch))) << c.name << " " << tape;
                }
            }
        }
    }
}

template <typename EndBlock>
void runStage(ModulatedDelayStage& stage, bool vibrato, const std::vector<float>& input, std::vector<float>& out,
              int block, EndBlock endBlock) {
    // out holds channel 0 in its first half and channel 1, fed the negated input, in its second
    // half.
    const size_t half = input.size();
    // reset(2, 0.25) runs at every block start, but after the first block the channel count is
    // already 2, so it does nothing. That is what lets different block sizes give the same output.
    runInBlocks(
        input, out, block, [&](int) { stage.reset(2, 0.25f); },
        [&](float x, size_t i) {
            out[half + i] = vibrato ? stage.processSampleVibrato(-x, 1) : stage.processSample(-x, 1);
            return vibrato ? stage.processSampleVibrato(x, 0) : stage.processSample(x, 0);
        },
        [&] {
            // flushState runs at each block's end and endBlock after it, so any end-of-block check
            // sees the state just flushed.
            stage.flushState();
            endBlock();
        });
}

void runStage(ModulatedDelayStage& stage, bool vibrato, const std::vector<float>& input, std::vector<float>& out,
              int block) {
    runStage(stage, vibrato, input, out, block, [] {});
}

TEST(ModulatedDelayStage, BlockSizeDoesNotChangeTheOutput) {
    // Block size 1 is the reference. Every size in kBlockSizes must match it within 1e-30 on both
    // channels, for both paths and both tape modes, and must not allocate while processing.
    DenormalModesOff modes;
    for (float rate : kSampleRates) {
        const std::vector<float> input = decayingBurst(rate, 0.5f);
        for (bool vibrato : {false, true}) {
            for (bool tape : {false, true}) {
                const ModulationSettings s = settingsOf(1.5f, 6.0f, 4.0f, tape);
                auto reference = preparedStage(rate, s);
                std::vector<float> expected(input.size() * 2);
                runStage(*reference, vibrato, input, expected, 1);
                for (int block : kBlockSizes) {
                    auto stage = preparedStage(rate, s);
                    std::vector<float> got(input.size() * 2);
                    ASSERT_NO_ALLOCATION(runStage(*stage, vibrato, input, got, block));
                    for (size_t i = 0; i < got.size(); ++i)
                        ASSERT_NEAR(got[i], expected[i], 1e-30) << rate << " Hz, block " << block << ", at " << i;
                }
            }
        }
    }
}

// Counts subnormal floats on both channels: in the delay buffers, and in the four state values of
// the input, output, tape and attack high-pass filters.
int subnormalValues(const ModulatedDelayStage& stage) {
    int count = 0;
    for (int ch = 0; ch < 2; ++ch) {
        for (float v : stage.buffer(ch)) count += isSubnormal(v);
        for (const qwxGenfilter* f :
             {&stage.inputFilter(), &stage.outputFilter(), &stage.tapeFilter(), &stage.attackDetector().highPass}) {
            for (float v : {f->stateX1(ch), f->stateX2(ch), f->stateY1(ch), f->stateY2(ch)}) count += isSubnormal(v);
        }
    }
    return count;
}

TEST(ModulatedDelayStage, SilenceTailLeavesNoSubnormalState) {
    DenormalModesOff modes;
    const std::vector<float> input = decayingBurst(44100.0f, 2.0f);
    for (bool vibrato : {false, true}) {
        auto stage = preparedStage(44100.0f, settingsOf(1.5f, 6.0f, 4.0f, false));
        std::vector<float> out(input.size() * 2);
        int worst = 0;
        // The count is taken after every 256-sample block, and the worst one must be zero, for
        // both the plain and vibrato paths.
        runStage(*stage, vibrato, input, out, 256, [&] { worst = std::max(worst, subnormalValues(*stage)); });
        EXPECT_EQ(worst, 0) << vibrato;
    }
}

}  // namespace
}  // namespace tmn::test
