/*
 * Builds amp_04 by registry name through ModuleUnderTest, with ModuleEdits that rewrite the output
 * stage's configuration word, the transformer size or the supply template before preparation. The
 * tests check live state (output gain, valve stages, transformer k, supply voltage) or rendered
 * tones. The supply tests share one trace helper that renders a warm-up, a probe, a burst and a
 * recovery in sequence, and samples channel 0 of the supply after each stage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "dsp/amp_blocks/rectifier.h"
#include "modules/amps/amp_04.h"
#include "platform/decibels.h"
#include "tests/modules/amps_03_06/amp_03_04_fixture.h"

// amp_04 against its reference figures, its single-ended output stage and the behaviour a player hears from its Clean
// switch and bright capacitor.
namespace tmn::test {
namespace {

constexpr int kAmp04CleanId = 4;
constexpr int kAmp04DriveId = 23;
constexpr int kAmp04GainId = 106;

// Byte offsets into Amp04PresetData for record<T> access; they are also handed to the fixture's
// hostile-record check.
constexpr int kOutputStage = offsetof(Amp04PresetData, outputStage);
constexpr int kTransformer = offsetof(Amp04PresetData, transformer);
constexpr int kAmp04OutputLevel = offsetof(Amp04PresetData, outputLevel);

// The single-ended stage's DC offset leaves less float resolution to a small signal than in the other amplifiers.
constexpr float kSmallInput = 0.01f;

// Returns an edit that writes the output stage's configuration word before preparation; the rows
// below use 3 for single-ended and 2 for push-pull.
ModuleEdit outputConfiguration(std::int32_t word) {
    return [word](qwxModuleCore& m) { layoutOf(m).record<TubeParameters>(kOutputStage)->configuration = word; };
}

ModuleEdit transformerSize(std::int32_t size) {
    return [size](qwxModuleCore& m) { layoutOf(m).record<TransformerSettings>(kTransformer)->size = size; };
}

TEST(Amp04, OutputGainFollowsTheCleanSwitch) {
    ModuleUnderTest amp("amp_04", {});
    amp_04& m = moduleOf<amp_04>(amp);
    EXPECT_TRUE(m.isClean());
    // Here the offset depends on Clean: Clean on gives 0 - 0.5 x 5 - 32 = -34.5 dB, and Clean off
    // gives -2.5 - 38 = -40.5 dB, unlike amp_03's fixed -40.
    EXPECT_EQ(m.outputGainFactor(), gainFromDb(-34.5f)) << "gain 5, level 0, Clean on";
    m.setSwitchParameter(kAmp04CleanId, false);
    EXPECT_EQ(m.outputGainFactor(), gainFromDb(-40.5f)) << "Clean off moves the gain at once";
    EXPECT_FALSE(m.isClean());

    // A stored level that was never sent: a handler that re-sends the level applies it.
    const struct {
        const char* what;
        ModuleSetting set;
        bool resends;
        float offsetDb;  // K after the set
    } events[] = {
        {"Clean on", {kAmp04CleanId, 1.0f, true}, true, -32.0f},
        {"drive 7", {kAmp04DriveId, 7.0f}, true, -32.0f},
        {"gain 8", {kAmp04GainId, 8.0f}, true, -32.0f},
        {"Clean off", {kAmp04CleanId, 0.0f, true}, true, -38.0f},
        {"treble 2", {3, 2.0f}, false, -38.0f},
    };
    for (const auto& e : events) {
        const float gainBefore = m.outputGainFactor();
        *m.record<float>(kAmp04OutputLevel) += 6.0f;
        if (e.set.isSwitch) {
            m.setSwitchParameter(e.set.id, e.set.value != 0.0f);
        } else {
            m.setParameter(e.set.id, e.set.value);
        }
        float gain = 0.0f;
        m.getParameter(kAmp04GainId, &gain);
        const float level = *m.record<float>(kAmp04OutputLevel);
        // offsetDb follows the Clean state after the event, so the drive and gain events keep -32
        // until Clean off turns it to -38. Treble leaves the factor where it was.
        if (e.resends) {
            EXPECT_EQ(m.outputGainFactor(), gainFromDb(level - 0.5f * gain + e.offsetDb)) << e.what;
        } else {
            EXPECT_EQ(m.outputGainFactor(), gainBefore) << e.what;
        }
    }
    EXPECT_EQ(m.driveGainFactor(), 0.7f);
}

TEST(Amp04, OutputStageConfigurationSetsTheStepAndTheTransformerBoost) {
    const struct {
        const char* what;
        ModuleEdit edit;
        std::int32_t word;  // the prepared configuration
        float k;            // the transformer's k() for size 3
    } rows[] = {
        {"coded default: single-ended, boost", {}, 3, 3.0f * 1000.0f * 20.0f},
        {"push-pull", outputConfiguration(2), 2, 3.0f * 1000.0f},
    };
    for (const auto& row : rows) {
        ModuleUnderTest amp("amp_04", {}, row.edit);
        const amp_04& m = moduleOf<amp_04>(amp);
        // Only the configuration changes between rows: single-ended (3) gives the size-3
        // transformer a k 20 times that of push-pull (2).
        EXPECT_EQ(m.valveStage(amp_04::kOutputStage).configuration(), row.word) << row.what;
        EXPECT_EQ(m.outputTransformer().k(), row.k) << row.what;
    }
}

// Push-pull drives the pair with +t and -t, so the even harmonics of the two halves cancel; a single-ended stage
// keeps them.
TEST(Amp04, PushPullCancelsTheEvenHarmonicsOfTheSingleEndedStage) {
    // The ratio of the 440 Hz magnitude to the 220 Hz magnitude at drive 10, after a steady 220 Hz
    // tone at 0.05. Push-pull must bring it below a quarter of the single-ended figure.
    const auto secondHarmonicShare = [](std::int32_t word) {
        ModuleUnderTest amp("amp_04", {{kAmp04DriveId, 10.0f}}, outputConfiguration(word));
        const std::vector<float> y = amp.steadyTone(220.0f, 0.05f, 2.0f);
        return measureToneWindowed(y, 440.0f, ModuleUnderTest::kRate).magnitude /
               measureToneWindowed(y, 220.0f, ModuleUnderTest::kRate).magnitude;
    };
    EXPECT_LT(secondHarmonicShare(2), 0.25 * secondHarmonicShare(3));
}

TEST(Amp04, SingleEndedOffsetStaysOutOfTheOutput) {
    // Size 3 is the default and size 0 is a hostile value. Both must keep the mean of 44100
    // samples of 1 kHz below 1 % of their RMS after the warm-up.
    for (std::int32_t size : {3, 0}) {
        ModuleUnderTest amp("amp_04", {}, transformerSize(size));
        amp.warmUp(2.0f);
        const std::vector<float> y = amp.render(sine(1000.0f, ModuleUnderTest::kRate, 44100, 0.1f));
        const double mean = std::accumulate(y.begin(), y.end(), 0.0) / static_cast<double>(y.size());
        const double level = rms(y);
        // The mean bound is relative to RMS, so a silent output stops the test here with its own
        // message.
        ASSERT_GT(level, 0.0) << "size " << size;
        EXPECT_LT(std::fabs(mean), 0.01 * level) << "size " << size << ": mean " << mean << ", RMS " << level;
    }
}

TEST(Amp04, BrightCapacitorActsOnlyWithClean) {
    // Tilt from 200 Hz to 5000 Hz at kSmallInput. With Clean off, moving gain from 3 to 8 must
    // shift it by less than 0.1 dB; with Clean on, by more than 1 dB.
    const auto tiltAtGain = [](bool clean, float gain) {
        return tiltDb("amp_04", {{kAmp04CleanId, clean ? 1.0f : 0.0f, true}, {kAmp04GainId, gain}}, 200.0f, 5000.0f, {},
                      kSmallInput);
    };
    EXPECT_NEAR(tiltAtGain(false, 8.0f), tiltAtGain(false, 3.0f), 0.1) << "Clean off: a plain divider";
    EXPECT_GT(std::fabs(tiltAtGain(true, 8.0f) - tiltAtGain(true, 3.0f)), 1.0) << "Clean on: the bright capacitor";
}

TEST(Amp04, ReservedTubeSlotIsStoredAndNeverApplied) {
    ModuleUnderTest plain("amp_04", {});
    ModuleUnderTest filled("amp_04", {});
    // Fills every byte of the reserved slot with 0x40 + k, loads the block and prepares again. The
    // slot must round-trip unchanged, resolve to no tube record and no live tube, and leave the
    // output identical to an untouched module.
    std::vector<std::uint8_t> block = filled.module->OnGetPreset();
    const std::size_t slot = offsetof(Amp04PresetData, reservedTubeSlot);
    for (std::size_t k = 0; k < sizeof(Amp04PresetData::reservedTubeSlot); ++k) {
        block[slot + k] = static_cast<std::uint8_t>(0x40 + k);
    }
    filled.module->OnSetPreset(block.data(), static_cast<int>(block.size()));
    prepareAt(filled.engine, *filled.module, ModuleUnderTest::kRate);
    EXPECT_EQ(filled.module->OnGetPreset(), block) << "stored as loaded";
    EXPECT_EQ(layoutOf(*filled.module).record<TubeParameters>(static_cast<int>(slot)), nullptr) << "not a tube record";
    EXPECT_EQ(layoutOf(*filled.module).liveTube(static_cast<int>(slot)), nullptr);
    const std::vector<float> x = sine(330.0f, ModuleUnderTest::kRate, 8192, 0.3f);
    EXPECT_EQ(filled.render(x), plain.render(x));
}

// The supply value of channel 0 around a burst, with a small probe tone before and after.
struct SupplyTrace {
    float beforeBurst;  // at the end of the probe before the burst
    float endOfBurst;   // at the end of the half-second burst
    float afterwards;   // two seconds after the burst
};

// Order of renders: a warm-up of 4, a half-second probe, then the probe plus a full-scale 97 Hz
// burst of the same length, then two seconds of probe. supply(0) is read after the probe, after
// the burst and after the recovery.
SupplyTrace traceSupplyAroundABurst(const ModuleEdit& edit) {
    constexpr float kRate = ModuleUnderTest::kRate;
    constexpr int kBurst = 22050;
    ModuleUnderTest amp("amp_04", {}, edit);
    const amp_04& m = moduleOf<amp_04>(amp);
    amp.warmUp(4.0f);
    amp.render(sine(200.0f, kRate, kBurst, 0.01f));
    SupplyTrace trace{m.powerSupply().supply(0), 0.0f, 0.0f};
    std::vector<float> loud = sine(200.0f, kRate, kBurst, 0.01f);
    const std::vector<float> hit = burst(97.0f, kRate, kBurst, 0, kBurst, 1.0f);
    for (std::size_t n = 0; n < loud.size(); ++n) {
        loud[n] += hit[n];
    }
    amp.render(loud);
    trace.endOfBurst = m.powerSupply().supply(0);
    amp.render(sine(200.0f, kRate, 2 * static_cast<int>(kRate), 0.01f));
    trace.afterwards = m.powerSupply().supply(0);
    return trace;
}

// The single-ended stage's idle current already holds the supply down (its offset goes into the drain); a burst
// lowers it further, and it rises again afterwards, where the float steps of its equilibrium let it settle.
TEST(Amp04, SupplySagsUnderIdleCurrentAndABurst) {
    // The stiff case rewrites the stored supply with rectifier template 0 before preparation. The
    // bounds: the drop must exceed 0.2 % of the idle value, recovery must win back at least 30 %
    // of the drop, and the stiff supply must drop less than half as much.
    const SupplyTrace sag = traceSupplyAroundABurst({});
    const SupplyTrace stiff = traceSupplyAroundABurst([](qwxModuleCore& m) {
        qwxRectifier::applyTemplate(layoutOf(m).record<PowerSupplySettings>(offsetof(Amp04PresetData, supply)), 0);
    });
    EXPECT_LT(sag.beforeBurst, stiff.beforeBurst - 0.1f) << "idle sag from the offset";
    const float drop = sag.beforeBurst - sag.endOfBurst;
    EXPECT_GT(drop, 0.002f * sag.beforeBurst) << "the burst draws the supply down";
    EXPECT_GT(sag.afterwards, sag.endOfBurst + 0.3f * drop) << "and it recovers";
    EXPECT_LT(stiff.beforeBurst - stiff.endOfBurst, 0.5f * drop) << "template 0 sags less";
}

TEST(Amp04, SupplyStartsCollapsedAfterPreparation) {
    ModuleUnderTest amp("amp_04", {});
    const amp_04& m = moduleOf<amp_04>(amp);
    amp.render(sine(200.0f, ModuleUnderTest::kRate, 441, 0.01f));
    const float early = m.powerSupply().supply(0);
    amp.render(sine(200.0f, ModuleUnderTest::kRate, 3 * 44100, 0.01f));
    // After only 441 samples the supply must still sit below 95 % of its value after a further 3 x
    // 44100 samples.
    EXPECT_LT(early, 0.95f * m.powerSupply().supply(0)) << early;
}

TEST(Amp04, HostileRecordsPrepareAndProcessFiniteOutput) {
    // -1 tells the fixture that amp_04 has no feedback record, so the two feedback rows change
    // nothing.
    expectFiniteUnderHostileEdits({"amp_04", kOutputStage, kTransformer, -1});
}

TEST(Amp04, RecordAccessReachesTheLiveBlocks) {
    ModuleUnderTest amp("amp_04", {});
    amp_04& m = moduleOf<amp_04>(amp);
    const int tubeRecords[] = {offsetof(Amp04PresetData, inputStage), offsetof(Amp04PresetData, secondTriode),
                               offsetof(Amp04PresetData, thirdTriode), kOutputStage};
    for (int k = 0; k < 4; ++k) {
        // The four tube record offsets map in order to valveStage(0) through valveStage(3); the
        // other three records must resolve to non-null pointers.
        EXPECT_EQ(m.liveTube(tubeRecords[k]), &m.valveStage(k)) << tubeRecords[k];
    }
    EXPECT_NE(m.record<TonestackSettings>(offsetof(Amp04PresetData, tonestack)), nullptr);
    EXPECT_NE(m.record<PowerSupplySettings>(offsetof(Amp04PresetData, supply)), nullptr);
    EXPECT_NE(m.record<TransformerSettings>(kTransformer), nullptr);
}

}  // namespace
}  // namespace tmn::test
