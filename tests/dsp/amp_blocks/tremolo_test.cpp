/*
 * Checks qwxTremolo: prepare turns the record's rate into a phase step and its speeds into two
 * warp factors, sets valve mode only for word 2006, and builds a gain table from depth and shape.
 * Each channel keeps a main phase and a warped phase in [0, 256); nextGain advances both, while
 * plainGain advances only the warped phase and returns the table entry there. syncChannels copies
 * channel 0's phases to channel 1 when its key changes. processSample scales by the gain, or in
 * valve mode shifts the input by the gain dip into a type 1 qwxTube stage, and the stereo lane
 * step must match it bit for bit.
 */
#include <gtest/gtest.h>

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dsp/amp_blocks/tremolo.h"
#include "platform/decibels.h"
#include "tests/dsp/amp_blocks/signal_measure.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// Speeds, shape and valve mode default to 0, so valve mode is off unless a word is given.
TremoloSettings tremoloSettings(float rate, float depth, float speedA = 0.0f, float speedB = 0.0f, int32_t shape = 0,
                                int32_t valveMode = 0) {
    TremoloSettings s{};
    s.rate = rate;
    s.depth = depth;
    s.speedA = speedA;
    s.speedB = speedB;
    s.shape = shape;
    s.valveMode = valveMode;
    return s;
}

TEST(Tremolo, PrepareSetsStepFactorsAndModeFromTheRecord) {
    qwxTremolo tremolo;
    const TremoloSettings s = tremoloSettings(5.0f, 10.0f, 2.0f, 0.5f, 0, 2006);
    tremolo.prepare(&s, 44100.0f);
    // 5 Hz at 44100 Hz gives 5 × 256 / 44100 = 0.029025 table steps per sample.
    EXPECT_NEAR(tremolo.phaseStep(), 0.029025f, 1e-6f);
    // The expected factors equal 1.1 plus each speed: 2 gives 3.1 and 0.5 gives 1.6.
    EXPECT_FLOAT_EQ(tremolo.warpFactorA(), 3.1f);
    EXPECT_FLOAT_EQ(tremolo.warpFactorB(), 1.6f);
    EXPECT_TRUE(tremolo.valveMode());
    // A fresh prepare leaves the channel key at 0.
    EXPECT_EQ(tremolo.channelKey(), 0);

    // Only the exact word 2006 enables valve mode; its neighbours and its negation leave it off,
    // even right after a prepare that had it on.
    for (const int32_t word : {0, 1, 2005, 2007, -2006}) {
        const TremoloSettings other = tremoloSettings(5.0f, 10.0f, 0.0f, 0.0f, 0, word);
        tremolo.prepare(&other, 44100.0f);
        EXPECT_FALSE(tremolo.valveMode()) << word;
    }
}

struct GainEntryCase {
    float depth;
    int32_t shape;
    int entry;
    float expected;
};

TEST(Tremolo, GainTableFollowsDepthAndShape) {
    // Depth 10, shape 0 swings from 1 at entry 64 to 0 at 192, passing 0.5 at 0 and 128. Shape 1
    // at depth 5 bottoms at 0.5, and depth 0 or a non-finite depth gives 1, that is, no
    // modulation.
    const GainEntryCase cases[] = {
        {10.0f, 0, 192, 0.0f}, {10.0f, 0, 64, 1.0f},   {10.0f, 0, 0, 0.5f},  {10.0f, 0, 128, 0.5f},
        {5.0f, 1, 192, 0.5f},  {5.0f, 1, 128, 0.875f}, {5.0f, 1, 64, 1.0f},  {5.0f, 2, 128, 0.75f},
        {0.0f, 0, 192, 1.0f},  {0.0f, 1, 100, 1.0f},   {kNaN, 0, 192, 1.0f}, {kInf, 1, 192, 1.0f},
    };
    for (const GainEntryCase& c : cases) {
        qwxTremolo tremolo;
        const TremoloSettings s = tremoloSettings(5.0f, c.depth, 0.0f, 0.0f, c.shape);
        tremolo.prepare(&s, 44100.0f);
        EXPECT_NEAR(tremolo.gainTable().entries()[c.entry], c.expected, 1e-6f)
            << "depth " << c.depth << " shape " << c.shape << " entry " << c.entry;
    }
}

TEST(Tremolo, SetDepthRebuildsTheTableAndKeepsThePhases) {
    qwxTremolo tremolo;
    const TremoloSettings s = tremoloSettings(5.0f, 0.0f);
    tremolo.prepare(&s, 44100.0f);
    // At depth 0 the gain stays 1 while the phases still advance.
    for (int i = 0; i < 100; ++i) {
        tremolo.nextGain(0);
    }
    const float phase = tremolo.warpedPhase(0);
    // setDepth must rebuild the table, putting entry 192 at 0, without moving the phase.
    tremolo.setDepth(10.0f);
    EXPECT_EQ(tremolo.warpedPhase(0), phase);
    EXPECT_NEAR(tremolo.gainTable().entries()[192], 0.0f, 1e-6f);
}

// With one table step per sample and both factors 1.1, the warped phase crosses each half of the table in
// 128 / 1.1 = 116.4 of the 128 main-phase steps of that half, then holds at the half's end.
TEST(Tremolo, WarpCrossesEachHalfFasterAndHolds) {
    qwxTremolo tremolo;
    const float rate = 44100.0f;
    // A rate of sampleRate / 256 makes the step exactly one table entry per sample.
    const TremoloSettings s = tremoloSettings(rate / 256.0f, 10.0f);
    tremolo.prepare(&s, rate);
    ASSERT_FLOAT_EQ(tremolo.phaseStep(), 1.0f);
    // One full 256-step cycle runs first; the second cycle is the one counted.
    for (int n = 0; n < 256; ++n) {
        tremolo.nextGain(0);
    }
    int advancesInMiddle = 0;
    int advancesOutside = 0;
    for (int n = 0; n < 256; ++n) {
        const float before = tremolo.warpedPhase(0);
        tremolo.nextGain(0);
        const bool advanced = tremolo.warpedPhase(0) != before;
        const float main = tremolo.mainPhase(0);
        // Main phase 64 to 192 is one half; the rest, wrapping through 0, is the other.
        if (main >= 64.0f && main <= 192.0f) {
            advancesInMiddle += advanced ? 1 : 0;
        } else {
            advancesOutside += advanced ? 1 : 0;
        }
    }
    EXPECT_NEAR(advancesInMiddle, 128.0 / 1.1, 1.0);
    EXPECT_NEAR(advancesOutside, 128.0 / 1.1, 1.0);
}

TEST(Tremolo, PlainGainStepIgnoresWarpAndMainPhase) {
    qwxTremolo tremolo;
    // Warp speeds of 50 would show if plainGain used the warp; it must not.
    const TremoloSettings s = tremoloSettings(44100.0f / 256.0f, 10.0f, 50.0f, 50.0f);
    tremolo.prepare(&s, 44100.0f);
    for (int n = 1; n <= 64; ++n) {
        tremolo.plainGain(1);
    }
    // 64 steps of 1 from 0 put the warped phase at 64 while the main phase stays 0.
    EXPECT_FLOAT_EQ(tremolo.warpedPhase(1), 64.0f);
    EXPECT_EQ(tremolo.mainPhase(1), 0.0f);
    // The 65th call returns entry 65, so the phase advances before the table is read.
    EXPECT_NEAR(tremolo.plainGain(1), tremolo.gainTable().entries()[65], 1e-6f);
}

TEST(Tremolo, SyncChannelsCopiesChannelZeroWhenTheKeyChanges) {
    qwxTremolo tremolo;
    const TremoloSettings s = tremoloSettings(3.0f, 10.0f, 1.0f, 2.0f);
    tremolo.prepare(&s, 48000.0f);
    for (int i = 0; i < 1000; ++i) {
        tremolo.nextGain(0);
    }
    // Key 2 differs from the stored key 0, so channel 1 takes channel 0's phases and the key is
    // stored.
    tremolo.syncChannels(2);
    EXPECT_EQ(tremolo.channelKey(), 2);
    EXPECT_EQ(tremolo.mainPhase(1), tremolo.mainPhase(0));
    EXPECT_EQ(tremolo.warpedPhase(1), tremolo.warpedPhase(0));

    for (int i = 0; i < 1000; ++i) {
        tremolo.nextGain(0);
    }
    const float mainOne = tremolo.mainPhase(1);
    const float warpedOne = tremolo.warpedPhase(1);
    // With the same key again, channel 1 keeps its own phases even though channel 0 has moved 1000
    // steps.
    tremolo.syncChannels(2);
    EXPECT_EQ(tremolo.mainPhase(1), mainOne);
    EXPECT_EQ(tremolo.warpedPhase(1), warpedOne);

    // A different key copies again.
    tremolo.syncChannels(1);
    EXPECT_EQ(tremolo.channelKey(), 1);
    EXPECT_EQ(tremolo.mainPhase(1), tremolo.mainPhase(0));
    EXPECT_EQ(tremolo.warpedPhase(1), tremolo.warpedPhase(0));
}

TEST(Tremolo, RateZeroFreezesTheGainAndThePhases) {
    qwxTremolo tremolo;
    const TremoloSettings s = tremoloSettings(4.0f, 10.0f, 0.5f, 0.5f);
    tremolo.prepare(&s, 44100.0f);
    for (int i = 0; i < 3000; ++i) {
        tremolo.nextGain(0);
        tremolo.plainGain(1);
    }
    // Rate 0 gives a zero step, so both gain calls must keep returning the same value and neither
    // phase moves.
    tremolo.setRate(0.0f);
    const float main = tremolo.mainPhase(0);
    const float warped = tremolo.warpedPhase(0);
    const float frozen = tremolo.nextGain(0);
    const float frozenPlain = tremolo.plainGain(1);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(tremolo.nextGain(0), frozen);
        ASSERT_EQ(tremolo.plainGain(1), frozenPlain);
    }
    EXPECT_EQ(tremolo.mainPhase(0), main);
    EXPECT_EQ(tremolo.warpedPhase(0), warped);
}

TEST(Tremolo, MultiplyModeScalesByTheGainWithinTheDepthSwing) {
    for (const float rate : kSampleRates) {
        for (const int block : kBlockSizes) {
            qwxTremolo tremolo;
            // Depth 7 with shape 1; the gain must range from 0.3 to 1.
            const TremoloSettings s = tremoloSettings(6.0f, 7.0f, 1.0f, 3.0f, 1);
            tremolo.prepare(&s, rate);
            qwxTremolo reference;
            reference.prepare(&s, rate);
            float lowest = 1.0f;
            float highest = 0.0f;
            bool sameGain = true;
            // The guard covers the whole second of processing, including the syncChannels calls.
            AllocationGuard guard;
            for (int start = 0; start < static_cast<int>(rate); start += block) {
                // Only the first call copies channel 0, since the key stays 2; after that both
                // channels step in lockstep.
                tremolo.syncChannels(2);
                reference.syncChannels(2);
                for (int i = 0; i < block; ++i) {
                    const float g = reference.nextGain(0);
                    // Advances the reference's channel 1 so its phases stay matched with the
                    // tremolo's.
                    reference.nextGain(1);
                    const float y = tremolo.processSample(0.5f, 0);
                    const float y1 = tremolo.processSample(0.5f, 1);
                    // Output must equal the gain times 0.5 exactly, and channel 1 must equal
                    // channel 0 since both hold the same phases and input.
                    sameGain = sameGain && y == g * 0.5f && y1 == y;
                    lowest = std::fmin(lowest, g);
                    highest = std::fmax(highest, g);
                }
            }
            EXPECT_EQ(guard.violations(), 0u);
            EXPECT_TRUE(sameGain) << rate << " Hz, block " << block;
            EXPECT_NEAR(lowest, 0.3f, 1e-3f) << rate << " Hz, block " << block;
            EXPECT_NEAR(highest, 1.0f, 1e-3f) << rate << " Hz, block " << block;
        }
    }
}

TEST(Tremolo, ValveStageIsTheTypeOneTriodeWithTheTremoloWords) {
    qwxTremolo tremolo;
    const TremoloSettings s = tremoloSettings(5.0f, 5.0f, 0.0f, 0.0f, 0, 2006);
    tremolo.prepare(&s, 48000.0f);
    const TubeParameters& p = tremolo.valveStage().parameters();
    // Type 1 defaults, loaded separately to compare mu and the output level against.
    TubeParameters defaults{};
    qwxTube::loadTypeDefaults(&defaults, 1);
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.mu, defaults.mu);
    // The output level is the gain 1 / mu in dB; for example, a mu of 100 would give -40 dB.
    EXPECT_FLOAT_EQ(p.outputLevelDb, dbFromGain(1.0f / defaults.mu));
    EXPECT_EQ(p.headroom, 10.0f);
    EXPECT_EQ(p.outputHighPassHz, 80.0f);
    EXPECT_EQ(p.ck, 25.0f);
    EXPECT_EQ(p.rk, 1.0f);
    EXPECT_EQ(p.rg, 5.0f);
    EXPECT_EQ(tremolo.valveStage().sampleRate(), 48000.0f);
    EXPECT_FALSE(tremolo.valveStage().usesLinearFallback());
}

// Valve mode feeds the stage x + (g - 1) x 4 with g from the plain gain step; at depth 0 the input is unshifted.
TEST(Tremolo, ValveModeShiftsTheStageInputByTheGainDip) {
    for (const float depth : {0.0f, 10.0f}) {
        for (const float rate : kSampleRates) {
            for (const int block : kBlockSizes) {
                qwxTremolo tremolo;
                const TremoloSettings s = tremoloSettings(5.0f, depth, 2.0f, 2.0f, 0, 2006);
                tremolo.prepare(&s, rate);
                // A second tremolo from the same record supplies the plain gain sequence
                // independently of the one under test.
                qwxTremolo gains;
                gains.prepare(&s, rate);
                // The reference tube is prepared from a copy of the stage's own parameters so both
                // start alike.
                TubeParameters p = tremolo.valveStage().parameters();
                qwxTube reference;
                reference.prepare(rate, &p);
                bool same = true;
                bool finite = true;
                {
                    AllocationGuard guard;
                    for (int start = 0; start < static_cast<int>(rate / 2); start += block) {
                        // Key 1 copies channel 0 on the first block only; later blocks keep the
                        // same key.
                        tremolo.syncChannels(1);
                        for (int i = 0; i < block; ++i) {
                            const float x = 0.5f * std::sin(0.0123f * static_cast<float>(start + i));
                            const float g = gains.plainGain(0);
                            // At depth 10 the shift is (g - 1) × 4; for example, g = 0.5 moves the
                            // input down by 2.
                            const float shifted = depth == 0.0f ? x : x + (g - 1.0f) * 4.0f;
                            const float expected = reference.processTriode(shifted, 0);
                            const float y = tremolo.processSample(x, 0);
                            // Each sample must equal the reference tube's output exactly.
                            same = same && y == expected;
                            finite = finite && std::isfinite(y);
                        }
                    }
                    EXPECT_EQ(guard.violations(), 0u);
                }
                EXPECT_TRUE(same) << "depth " << depth << " at " << rate << " Hz, block " << block;
                EXPECT_TRUE(finite);
            }
        }
    }
}

// A named record whose rate, depth or speeds are out of range or non-finite.
struct HostileTremoloCase {
    const char* name;
    float rate;
    float depth;
    float speedA;
    float speedB;
};

// The stereo step equals each channel's step to the bit, in both modes, with the channels' phases together (from a
// syncChannels on, where channel 1 takes channel 0's gain step) and apart (channel 0 run ahead alone, where each lane
// computes its own), and leaves the same phases.
TEST(Tremolo, StereoLanesEqualTheChannelStepsTogetherAndApart) {
    struct StereoCase {
        int32_t valveMode;
        int aheadSamples;  // channel 0's extra steps before the stereo run; 0 syncs the channels
    };
    const StereoCase cases[] = {{2006, 0}, {2006, 37}, {0, 0}, {0, 37}};
    for (const StereoCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "valve mode " << c.valveMode << ", ahead " << c.aheadSamples);
        const TremoloSettings s = tremoloSettings(6.0f, 10.0f, 2.0f, 5.0f, 0, c.valveMode);
        qwxTremolo lanes;
        qwxTremolo channels;
        lanes.prepare(&s, 48000.0f);
        channels.prepare(&s, 48000.0f);
        // Both objects get the same sync and the same head start on channel 0, so they enter the
        // stereo run in identical state.
        for (qwxTremolo* t : {&lanes, &channels}) {
            t->syncChannels(2);
            for (int i = 0; i < c.aheadSamples; ++i) t->processSample(0.1f, 0);
        }
        for (int i = 0; i < 6000; ++i) {
            const float left = 0.5f * std::sin(0.0123f * static_cast<float>(i));
            const float right = 0.3f * std::cos(0.0071f * static_cast<float>(i));
            const __m128 y = lanes.processStereoLanes(_mm_setr_ps(left, right, 0.0f, 0.0f));
            const float expectedLeft = channels.processSample(left, 0);
            const float expectedRight = channels.processSample(right, 1);
            // Compared as bit patterns, so even a difference in the sign of zero fails.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(_mm_cvtss_f32(y)), std::bit_cast<std::uint32_t>(expectedLeft)) << i;
            // Shuffle 0x55 copies lane 1 into lane 0 so it can be read as a scalar.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(_mm_cvtss_f32(_mm_shuffle_ps(y, y, 0x55))),
                      std::bit_cast<std::uint32_t>(expectedRight))
                << i;
        }
        // After the run, both objects must have left the same phases on each channel.
        for (int channel = 0; channel < 2; ++channel) {
            EXPECT_EQ(lanes.warpedPhase(channel), channels.warpedPhase(channel));
            EXPECT_EQ(lanes.mainPhase(channel), channels.mainPhase(channel));
        }
    }
}

TEST(Tremolo, HostileRecordsGiveFiniteGainsAndEveryCallReturns) {
    // A rate of 1e12 × 44100 / 256 yields a phase step of 1e12; huge speeds together with a huge
    // rate push the phase toward infinity.
    const HostileTremoloCase cases[] = {
        {"rate 1e30", 1e30f, 10.0f, 0.0f, 0.0f},
        {"rate -1e30", -1e30f, 10.0f, 0.0f, 0.0f},
        {"rate max", 3.4e38f, 10.0f, 3.4e38f, 3.4e38f},
        {"rate NaN", kNaN, 10.0f, 0.0f, 0.0f},
        {"rate inf", kInf, 10.0f, 0.0f, 0.0f},
        {"depth NaN", 5.0f, kNaN, 0.0f, 0.0f},
        {"depth -inf", 5.0f, -kInf, 0.0f, 0.0f},
        {"speeds NaN", 5.0f, 10.0f, kNaN, kNaN},
        {"speeds inf", 5.0f, 10.0f, kInf, -kInf},
        {"phase driven to 1e12", 1e12f * 44100.0f / 256.0f, 10.0f, 0.0f, 0.0f},
        {"phase driven to inf", 1e30f, 10.0f, 3.0e38f, 3.0e38f},
    };
    for (const HostileTremoloCase& c : cases) {
        qwxTremolo tremolo;
        const TremoloSettings s = tremoloSettings(c.rate, c.depth, c.speedA, c.speedB);
        tremolo.prepare(&s, 44100.0f);
        // The step must stay finite however large or non-finite the rate.
        EXPECT_TRUE(std::isfinite(tremolo.phaseStep())) << c.name;
        bool finite = true;
        for (int i = 0; i < 2000; ++i) {
            finite = finite && std::isfinite(tremolo.processSample(1.0f, 0)) && std::isfinite(tremolo.plainGain(1));
            // Valve mode toggles each sample so both paths run: channel 1 in valve mode, channel 0
            // in multiply mode.
            tremolo.setValveMode(true);
            finite = finite && std::isfinite(tremolo.processSample(1.0f, 1));
            tremolo.setValveMode(false);
            // Phases must stay wrapped into [0, 256) even for the largest steps.
            finite = finite && tremolo.warpedPhase(0) >= 0.0f && tremolo.warpedPhase(0) < 256.0f;
            finite = finite && tremolo.mainPhase(0) >= 0.0f && tremolo.mainPhase(0) < 256.0f;
        }
        EXPECT_TRUE(finite) << c.name;
        // A NaN depth is still stored as given, while the gains stay finite.
        if (std::isnan(c.depth)) {
            EXPECT_TRUE(std::isnan(tremolo.settings().depth)) << "the stored copy keeps what it was given";
        }
    }
}

}  // namespace
}  // namespace tmn::test
