/*
 * Builds amp_03 through ModuleUnderTest by its registry name, optionally with a ModuleEdit that
 * writes records before preparation. The tests then either read live state (output and drive
 * factors, valve stages, the power section's feedback gain) or render tones and compare outputs
 * and small-signal magnitudes. The hostile-record check and the small-signal helpers come from the
 * amp_03_04 fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "modules/amps/amp_03.h"
#include "platform/decibels.h"
#include "tests/modules/amps_03_06/amp_03_04_fixture.h"

// amp_03 against its reference figures and the behaviour a player hears from its Clean switch and its feedback loop.
namespace tmn::test {
namespace {

constexpr int kCleanId = 4;
constexpr int kDriveId = 23;
constexpr int kLevelId = 28;
constexpr int kGainId = 106;
constexpr int kPresenceId = 199;

// Byte offsets into Amp03PresetData, used with record<float> to read or overwrite the stored
// feedback amount and output level directly, without going through a parameter handler.
constexpr int kFeedbackAmount = offsetof(Amp03PresetData, feedbackAmount);
constexpr int kOutputLevel = offsetof(Amp03PresetData, outputLevel);

// Returns an edit that overwrites the stored feedback amount. ModuleUnderTest applies it before
// preparation, so the loop is built with this amount.
ModuleEdit feedbackAmount(float amount) {
    return [amount](qwxModuleCore& m) { *layoutOf(m).record<float>(kFeedbackAmount) = amount; };
}

TEST(Amp03, OutputGainAndLevelResends) {
    ModuleUnderTest amp("amp_03", {});
    amp_03& m = moduleOf<amp_03>(amp);
    // With gain 5 and level 0 the factor is gainFromDb(0 - 0.5 x 5 - 40) = gainFromDb(-42.5), the
    // same formula the loop below checks.
    EXPECT_EQ(m.outputGainFactor(), gainFromDb(-42.5f)) << "gain 5, level 0";
    EXPECT_TRUE(m.isClean());

    // A stored level that was never sent: a handler that re-sends the level applies it.
    const struct {
        const char* what;
        ModuleSetting set;
        bool resends;
    } events[] = {
        {"Clean off", {kCleanId, 0.0f, true}, true}, {"Clean on", {kCleanId, 1.0f, true}, true},
        {"drive 7", {kDriveId, 7.0f}, true},         {"gain 8", {kGainId, 8.0f}, true},
        {"presence 2", {kPresenceId, 2.0f}, false},  {"bass 3", {1, 3.0f}, false},
    };
    // Each event first adds 6 dB to the stored level without sending it, so the level accumulates
    // (6, 12, 18 ...). Only a handler that re-sends the level makes the factor follow it.
    for (const auto& e : events) {
        const float gainBefore = m.outputGainFactor();
        *m.record<float>(kOutputLevel) += 6.0f;
        if (e.set.isSwitch) {
            m.setSwitchParameter(e.set.id, e.set.value != 0.0f);
        } else {
            m.setParameter(e.set.id, e.set.value);
        }
        // The gain is read back rather than taken from the event, because the gain 8 event changes
        // it. At that event the level is 24, so the factor is gainFromDb(24 - 4 - 40) =
        // gainFromDb(-20).
        float gain = 0.0f;
        m.getParameter(kGainId, &gain);
        const float level = *m.record<float>(kOutputLevel);
        if (e.resends) {
            EXPECT_EQ(m.outputGainFactor(), gainFromDb(level - 0.5f * gain - 40.0f)) << e.what;
        } else {
            EXPECT_EQ(m.outputGainFactor(), gainBefore) << e.what;
        }
    }
    // The last switch event turned Clean on, and drive 7 reads back as a factor of 0.7.
    EXPECT_TRUE(m.isClean());
    EXPECT_EQ(m.driveGainFactor(), 0.7f);
    EXPECT_FLOAT_EQ(m.gainPot(true).ratio(), m.gainPot(false).ratio()) << "id 106 moves both pots";
}

TEST(Amp03, LoopGainCountsBothPhaseInverterHalvesWithFactorTwo) {
    const struct {
        const char* what;
        float amount;
        bool silencedOutputStage;  // the output stage's prepared gain is 0
    } rows[] = {
        {"coded default", 1.0f, false},      {"amount -2.5", -2.5f, false},
        {"amount 0", 0.0f, false},           {"output stage at zero gain", 1.0f, true},
        {"zero gain, amount 3", 3.0f, true},
    };
    for (const auto& row : rows) {
        ModuleUnderTest amp("amp_03", {}, [&row](qwxModuleCore& m) {
            *layoutOf(m).record<float>(kFeedbackAmount) = row.amount;
            if (row.silencedOutputStage) {
                layoutOf(m).record<TubeParameters>(offsetof(Amp03PresetData, outputStage))->outputLevelDb = -1000.0f;
            }
        });
        const amp_03& m = moduleOf<amp_03>(amp);
        const qwxTube& v4 = m.valveStage(amp_03::kPositiveInput);
        const qwxTube& v5 = m.valveStage(amp_03::kNegativeInput);
        const qwxTube& v6 = m.valveStage(amp_03::kOutputStage);
        // The loop gain: the output stage's stage gain and output gain times the sum over both
        // phase-inverter halves.
        const float d =
            v6.stageGain() * v6.outputGain() * (v4.stageGain() * v4.outputGain() + v5.stageGain() * v5.outputGain());
        EXPECT_EQ(v4.partner(), &v5) << row.what << ": the positive-input half's partner";
        // Setting outputLevelDb to -1000 makes d exactly 0, and the expected feedback gain then
        // falls back to 1.8 x amount with no division, for example 5.4 for amount 3. Amount 0
        // gives 0 on either branch.
        if (row.silencedOutputStage) {
            EXPECT_EQ(d, 0.0f) << row.what;
            EXPECT_FLOAT_EQ(m.powerSection().feedbackGain(), 1.8f * row.amount) << row.what;
        } else {
            EXPECT_NE(d, 0.0f) << row.what;
            EXPECT_FLOAT_EQ(m.powerSection().feedbackGain(), row.amount * 1.8f / d) << row.what;
        }
    }
}

TEST(Amp03, OutputWithZeroExponentBitsIsExactlyZero) {
    // At -820 dB the output gain is a subnormal float: every product with it has zero exponent bits.
    const std::vector<float> x = sine(220.0f, ModuleUnderTest::kRate, 8192, 0.5f);
    const struct {
        float level;
        bool silent;
    } rows[] = {{-820.0f, true}, {-620.0f, false}};
    for (const auto& row : rows) {
        ModuleUnderTest amp("amp_03", {{kLevelId, row.level}});
        // The factor itself stays positive at both levels. The -620 dB row is the control, where
        // at least one output sample must be non-zero, and no sample at either level may be
        // subnormal.
        EXPECT_GT(moduleOf<amp_03>(amp).outputGainFactor(), 0.0f);
        bool anyNonZero = false;
        for (float v : amp.render(x)) {
            EXPECT_NE(std::fpclassify(v), FP_SUBNORMAL) << row.level;
            anyNonZero = anyNonZero || v != 0.0f;
        }
        EXPECT_EQ(anyNonZero, !row.silent) << row.level;
    }
}

TEST(Amp03, CleanSwitchActsFromTheNextBlock) {
    const std::vector<float> x = sine(330.0f, ModuleUnderTest::kRate, 64 * ModuleUnderTest::kBlock, 1e-3f);
    const std::vector<float> head(x.begin(), x.begin() + 60 * ModuleUnderTest::kBlock);
    const std::vector<float> tail(x.begin() + 60 * ModuleUnderTest::kBlock, x.end());
    // Both modules render the same 60 blocks first; then only switched flips Clean. Its very first
    // tail sample must differ, and its tail level must move by more than 0.5 dB, in both switching
    // directions.
    for (bool cleanFirst : {true, false}) {
        ModuleUnderTest kept("amp_03", {{kCleanId, cleanFirst ? 1.0f : 0.0f, true}});
        ModuleUnderTest switched("amp_03", {{kCleanId, cleanFirst ? 1.0f : 0.0f, true}});
        EXPECT_EQ(kept.render(head), switched.render(head));
        switched.module->setSwitchParameter(kCleanId, !cleanFirst);
        const std::vector<float> a = kept.render(tail);
        const std::vector<float> b = switched.render(tail);
        EXPECT_NE(a[0], b[0]) << "the first sample after the switch";
        EXPECT_GT(std::fabs(20.0 * std::log10(rms(b) / rms(a))), 0.5) << "clean first " << cleanFirst;
    }
}

TEST(Amp03, NegativeFeedback) {
    // With the amount at 0 the presence network sees only zeros.
    const std::vector<float> x = sine(1000.0f, ModuleUnderTest::kRate, 22050, 0.05f);
    // Compared sample for sample: presence 0 and presence 10 must give identical output when the
    // amount is 0.
    EXPECT_EQ(ModuleUnderTest("amp_03", {{kPresenceId, 0.0f}}, feedbackAmount(0.0f)).render(x),
              ModuleUnderTest("amp_03", {{kPresenceId, 10.0f}}, feedbackAmount(0.0f)).render(x));

    EXPECT_LT(smallSignalAt("amp_03", {}, 1000.0f, feedbackAmount(1.0f)),
              smallSignalAt("amp_03", {}, 1000.0f, feedbackAmount(0.0f)))
        << "the loop takes gain off";

    // The tilt is 20 log10 of the 5000 Hz small-signal magnitude over the 200 Hz one. With the
    // loop on, presence 10 must tilt more than 0.5 dB above presence 0.
    const double tiltAtPresence10 = tiltDb("amp_03", {{kPresenceId, 10.0f}}, 200.0f, 5000.0f, feedbackAmount(1.0f));
    const double tiltAtPresence0 = tiltDb("amp_03", {{kPresenceId, 0.0f}}, 200.0f, 5000.0f, feedbackAmount(1.0f));
    EXPECT_GT(tiltAtPresence10, tiltAtPresence0 + 0.5) << "presence lifts the top inside the loop";
}

TEST(Amp03, HostileRecordsPrepareAndProcessFiniteOutput) {
    // Passes the feedback offset, so the fixture's +10 and -10 feedback rows write to it; amp_04
    // passes -1, and those rows do nothing there.
    expectFiniteUnderHostileEdits(
        {"amp_03", offsetof(Amp03PresetData, outputStage), offsetof(Amp03PresetData, transformer), kFeedbackAmount});
}

TEST(Amp03, RecordAccessReachesTheLiveBlocks) {
    ModuleUnderTest amp("amp_03", {});
    amp_03& m = moduleOf<amp_03>(amp);
    const int tubeRecords[] = {offsetof(Amp03PresetData, inputStage),    offsetof(Amp03PresetData, secondTriode),
                               offsetof(Amp03PresetData, thirdTriode),   offsetof(Amp03PresetData, positiveInput),
                               offsetof(Amp03PresetData, negativeInput), offsetof(Amp03PresetData, outputStage)};
    // The six tube record offsets map in order to valveStage(0) through valveStage(5). The tone
    // stack, not being a tube record, gives nullptr from liveTube, and the stored feedback amount
    // defaults to 1.0.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(m.liveTube(tubeRecords[k]), &m.valveStage(k)) << tubeRecords[k];
    }
    EXPECT_NE(m.record<TonestackSettings>(offsetof(Amp03PresetData, tonestack)), nullptr);
    EXPECT_NE(m.record<PowerSupplySettings>(offsetof(Amp03PresetData, supply)), nullptr);
    EXPECT_NE(m.record<TransformerSettings>(offsetof(Amp03PresetData, transformer)), nullptr);
    ASSERT_NE(m.record<float>(kFeedbackAmount), nullptr);
    EXPECT_EQ(*m.record<float>(kFeedbackAmount), 1.0f);
    EXPECT_EQ(m.liveTube(offsetof(Amp03PresetData, tonestack)), nullptr);
}

}  // namespace
}  // namespace tmn::test
