/*
 * Checks amp_06's catalogue row, record layout and valve records, and its level law over the two
 * channel gains. It also checks the tremolo's depth, speed and channel alignment, rate tracking at
 * each preparation, the feedback loop gain, the way presence acts, and the audible tremolo. Amp06
 * fixture tests drive one module inserted into a TestEngine. The free tests build ModuleUnderTest
 * instances from a parameter list and an edit applied to the stored preset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "dsp/amp_blocks/tremolo.h"
#include "modules/amps/amp_06.h"
#include "modules/product/module_catalogue.h"
#include "platform/decibels.h"
#include "tests/modules/amps_03_06/amp_05_06_fixture.h"
#include "tests/support/module_structure.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// This rate sets the expected tremolo phase step and the sample counts of the probes, where 44100
// samples is one second.
constexpr float kAmp06Rate = 44100.0f;
constexpr int kAmp06FeedbackAmount = offsetof(Amp06PresetData, feedbackAmount);
constexpr int kTremoloRecord = offsetof(Amp06PresetData, tremolo);

class Amp06 : public ::testing::Test {
protected:
    void SetUp() override {
        amp = new amp_06(&engine);
        engine.insertModule(amp);  // prepares at 44100 Hz
    }
    void prepareAgain() {
        amp->unprepare();
        amp->prepare();
    }
    TremoloSettings& storedTremolo() { return *amp->record<TremoloSettings>(kTremoloRecord); }
    // Only Channel II carries the tremolo.
    const qwxTremolo& tremolo() const { return amp->front().channelIITremolo(); }
    TestEngine engine;
    amp_06* amp = nullptr;
};

// The module sits at catalogue index 53 with category 4, and its preset is 1500 bytes.
TEST_F(Amp06, RegistryRowAndRecordAccess) {
    EXPECT_STREQ(moduleCatalogue()[53].name, "amp_06");
    EXPECT_EQ(moduleCatalogue()[53].category, 4);
    std::unique_ptr<qwxModuleCore> made(moduleCreatorFor("amp_06")(&engine));
    EXPECT_NE(dynamic_cast<amp_06*>(made.get()), nullptr);
    EXPECT_EQ(amp->OnGetPresetSize(), 1500);
    EXPECT_EQ(amp->OnGetDefaultChannels(), 1);

    const RecordAt records[] = {{offsetof(Amp06PresetData, tonestack), FieldType::Tonestack},
                                {offsetof(Amp06PresetData, supply), FieldType::PowerSupply},
                                {offsetof(Amp06PresetData, tremolo), FieldType::Tremolo},
                                {offsetof(Amp06PresetData, transformer), FieldType::Transformer},
                                {kAmp06FeedbackAmount, FieldType::Float}};
    // Stages follow from kChannelIIInput in this order. Unlike amp_05, the positive inverter half
    // is stored before the negative one.
    const int tubes[] = {offsetof(Amp06PresetData, channelIIInput), offsetof(Amp06PresetData, channelIInput),
                         offsetof(Amp06PresetData, thirdTriode),    offsetof(Amp06PresetData, positiveInput),
                         offsetof(Amp06PresetData, negativeInput),  offsetof(Amp06PresetData, outputStage)};
    expectRecordAccess(*amp, records, tubes, &amp->valveStage(amp_06::kChannelIIInput));
    ASSERT_NE(amp->record<float>(kAmp06FeedbackAmount), nullptr);
    // The coded feedback amount is 1.
    EXPECT_EQ(*amp->record<float>(kAmp06FeedbackAmount), 1.0f);
}

// Channel I's input stage is Channel II's record as it stood before its word 7 became 2, then its words 24 and 29.
TEST_F(Amp06, ValveRecordsHoldTheirCodedWords) {
    constexpr int32_t kSyl = kTube12AX7Syl;
    const auto halfOfPhaseInverter = [](float plateLoad) {
        return tubeRecordOf(kSyl, {{9, 0.75f},
                                   {10, 380.0f},
                                   {21, 1.0f},
                                   {22, 1.0f},
                                   {23, 0.0f},
                                   {24, plateLoad},
                                   {28, 27.0f},
                                   {29, 0.0f},
                                   {31, 2006.0f, true}});
    };
    const TubeParameters channelIIAtCopy = tubeRecordOf(
        kSyl, {{7, 5.0f, true}, {9, 0.75f}, {10, 360.0f}, {22, 1.6f}, {23, 10.0f}, {24, 150.0f}, {29, 0.0f}});
    TubeParameters channelII = channelIIAtCopy;
    putWord(channelII, {7, 2.0f, true});
    TubeParameters channelI = channelIIAtCopy;
    putWord(channelI, {24, 100.0f});
    putWord(channelI, {29, -2.0f});
    const struct {
        int offset;
        TubeParameters expected;
    } rows[] = {
        {8, channelII},
        {188, channelI},
        {368, tubeRecordOf(kSyl, {{7, 5.0f, true},
                                  {9, 0.75f},
                                  {10, 380.0f},
                                  {20, 1.0f},
                                  {21, 0.75f},
                                  {22, 1.0f},
                                  {23, 0.0f},
                                  {28, 170.0f},
                                  {29, 0.0f},
                                  {31, 2006.0f, true}})},
        {700, halfOfPhaseInverter(82.0f)},
        {880, halfOfPhaseInverter(100.0f)},
        {1060, tubeRecordOf(kTubeKT66Pentode, {{7, 5.0f, true}, {9, 0.75f}, {10, 440.0f}, {15, 2.0f, true}})},
    };
    for (const auto& row : rows) {
        expectStoredTube(*amp, row.offset, row.expected);
    }
}

// The level compensates half the larger gain: both at 5 give -42.5 dB, either raised to 8 gives -44 dB.
TEST_F(Amp06, OutputGainCompensatesHalfTheLargerGain) {
    // Every row fits -40 + level - max(gainI, gainII) / 2 dB. For example, gains 4 and 2 at level
    // 12 give -40 + 12 - 2 = -30.
    const struct {
        float gainI;
        float gainII;
        float level;
        float expectedDb;
    } rows[] = {{5.0f, 5.0f, 0.0f, -42.5f}, {8.0f, 5.0f, 0.0f, -44.0f},  {5.0f, 8.0f, 0.0f, -44.0f},
                {2.0f, 4.0f, 0.0f, -42.0f}, {4.0f, 2.0f, 12.0f, -30.0f}, {0.0f, 0.0f, 40.0f, 0.0f}};
    for (const auto& row : rows) {
        // Parameter 28 is the level and 106 and 107 are the two gains. Each row sets all three, so
        // no row depends on the one before.
        amp->setParameter(28, row.level);
        amp->setParameter(106, row.gainI);
        amp->setParameter(107, row.gainII);
        EXPECT_EQ(amp->outputGainFactor(), gainFromDb(row.expectedDb)) << row.gainI << " " << row.gainII;
    }
}

// Preparation builds the tremolo's table from the stored depth itself; a set of the depth knob passes 0.75 of it.
TEST_F(Amp06, TremoloDepthFromStorageAndFromTheKnob) {
    // The reference tremolo is prepared from the same stored settings at the same rate, so its
    // table differs from the module's only by the depth passed to setDepth.
    const auto tableOfDepth = [&](float depth) {
        qwxTremolo reference;
        reference.prepare(&storedTremolo(), kAmp06Rate);
        reference.setDepth(depth);
        return reference.gainTable().entries();
    };
    for (float entry : tremolo().gainTable().entries()) {
        ASSERT_EQ(entry, 1.0f) << "the coded depth 0 leaves Channel II unmodulated";
    }
    // The stored depth is written directly; after preparation the table must match depth 10
    // itself, without scaling.
    storedTremolo().depth = 10.0f;
    prepareAgain();
    EXPECT_EQ(tremolo().gainTable().entries(), tableOfDepth(10.0f));
    // Parameter 166 is the depth knob. A knob value of 10 yields the table for 0.75 × 10 = 7.5.
    amp->setParameter(166, 10.0f);
    EXPECT_EQ(tremolo().gainTable().entries(), tableOfDepth(7.5f));
    float stored = 0.0f;
    // The knob still reads back 10, so the 0.75 scaling reaches only the tremolo, not the stored
    // value.
    amp->getParameter(166, &stored);
    EXPECT_EQ(stored, 10.0f);
}

TEST_F(Amp06, TremoloSpeedSetsThePhaseStepAndZeroStopsIt) {
    // Parameter 167 is the speed. At 5 Hz the step is 5 / 44100 × 256 per sample, so one cycle
    // spans 256 phase units.
    amp->setParameter(167, 5.0f);
    EXPECT_EQ(tremolo().phaseStep(), 5.0f / kAmp06Rate * 256.0f);
    // At speed 0, a whole block of processing must leave channel 0's warped phase unchanged.
    amp->setParameter(167, 0.0f);
    std::vector<float> block(64, 0.1f);
    float* channels[] = {block.data()};
    amp->OnProcess(channels, 64, 1);
    const float phase = tremolo().warpedPhase(0);
    amp->OnProcess(channels, 64, 1);
    EXPECT_EQ(tremolo().warpedPhase(0), phase);
}

TEST_F(Amp06, ChannelCountChangeRealignsTheTremolo) {
    std::vector<float> left(64, 0.1f), right(64, 0.1f);
    float* channels[2] = {left.data(), right.data()};
    // These calls process one channel, so only channel 0's phase advances and the two channels
    // drift apart.
    for (int k = 0; k < 4; ++k) {
        amp->OnProcess(channels, 64, 1);
    }
    EXPECT_NE(tremolo().warpedPhase(0), tremolo().warpedPhase(1));
    // The first call with two channels must bring channel 1's phase back in line with channel 0's.
    amp->OnProcess(channels, 64, 2);
    EXPECT_EQ(tremolo().warpedPhase(0), tremolo().warpedPhase(1));
}

// The front's shelves and the section's presence network are set up at the module rate at every preparation.
TEST_F(Amp06, FrontAndPresenceFollowTheModuleRate) {
    for (float rate : {48000.0f, 96000.0f, 44100.0f}) {
        prepareAt(engine, *amp, rate);
        const qwxGenfilter& lowShelf = amp->front().channelILowShelf();
        EXPECT_EQ(lowShelf.sampleRate(), rate);
        EXPECT_EQ(lowShelf.type(), qwxGenfilter::kLowShelf);
        EXPECT_EQ(lowShelf.frequency(), 1540.0f);
        EXPECT_EQ(lowShelf.gainDb(), -6.0f);
        EXPECT_EQ(amp->front().inputHighShelf().sampleRate(), rate);
        EXPECT_EQ(amp->presenceNetwork().sampleRate(), rate);
        EXPECT_EQ(tremolo().sampleRate(), rate);
    }
}

// levelComp = amount x 3.6 / D, D = G6 (G4 + G5) from the prepared output stage and phase-inverter halves.
TEST_F(Amp06, LoopGainFollowsTheFeedbackAmount) {
    // A stage's load gain is its stage gain times its output gain, read after preparation.
    const auto loadGain = [&](int stage) {
        return amp->valveStage(stage).stageGain() * amp->valveStage(stage).outputGain();
    };
    for (float amount : {1.0f, 2.5f, -1.0f, 0.0f}) {
        *amp->record<float>(kAmp06FeedbackAmount) = amount;
        // The amount is written to storage and the module is prepared again, so the loop gain is
        // recomputed from the new amount. An amount of 0 expects a gain of 0.
        prepareAgain();
        const float d =
            loadGain(amp_06::kOutputStage) * (loadGain(amp_06::kPositiveInput) + loadGain(amp_06::kNegativeInput));
        ASSERT_NE(d, 0.0f);
        // The tolerance scales with 3.6 / d rather than with the expected value, so the amount-0
        // case still gets a nonzero tolerance.
        EXPECT_NEAR(amp->powerSection().feedbackGain(), amount * 3.6f / d, 1e-6f * std::fabs(3.6f / d)) << amount;
    }
}

// The edit writes the feedback amount into the stored record of the module it is given. The cast
// expects an amp_06.
ModuleEdit amp06FeedbackAmount(float amount) {
    return [amount](qwxModuleCore& m) { *dynamic_cast<amp_06&>(m).record<float>(kAmp06FeedbackAmount) = amount; };
}

double toneOut(float amount, float presence, float hz) {
    // Parameter 199 is the presence knob.
    return ModuleUnderTest("amp_06", {{199, presence}}, amp06FeedbackAmount(amount)).toneMagnitude(hz, 1e-3f, 2.0f);
}

TEST(Amp06Feedback, PresenceActsOnlyThroughTheLoop) {
    const std::vector<float> x = sine(1000.0f, kAmp06Rate, 44100, 0.1f);
    ModuleUnderTest dull("amp_06", {{199, 0.0f}}, amp06FeedbackAmount(0.0f));
    ModuleUnderTest bright("amp_06", {{199, 10.0f}}, amp06FeedbackAmount(0.0f));
    // With the amount at 0, the two renders must match sample for sample.
    EXPECT_EQ(dull.render(x), bright.render(x)) << "without feedback the presence knob changes nothing";

    EXPECT_LT(toneOut(1.0f, 0.0f, 1000.0f), toneOut(0.0f, 0.0f, 1000.0f)) << "negative feedback lowers the gain";
    // The tilt is the 5 kHz magnitude over the 200 Hz magnitude, taken at the same feedback
    // amount.
    const double tilt0 = toneOut(1.0f, 0.0f, 5000.0f) / toneOut(1.0f, 0.0f, 200.0f);
    const double tilt10 = toneOut(1.0f, 10.0f, 5000.0f) / toneOut(1.0f, 10.0f, 200.0f);
    EXPECT_GT(tilt10, tilt0) << "presence raises 5 kHz against 200 Hz";
}

// Windowed RMS of a steady tone, 10 ms windows over its second second (the supply settles on the tone in the first).
std::vector<double> tremoloWindows(float depth, float speed) {
    // The edit writes the stored depth, while the speed arrives as parameter 167.
    ModuleUnderTest t("amp_06", {{167, speed}}, [depth](qwxModuleCore& m) {
        dynamic_cast<amp_06&>(m).record<TremoloSettings>(kTremoloRecord)->depth = depth;
    });
    t.warmUp(2.0f);
    const std::vector<float> out = t.render(sine(1000.0f, kAmp06Rate, 88200, 0.01f));
    // 88200 samples are two seconds. Dropping the first 44100 leaves one second, cut into
    // 441-sample windows of 10 ms each, which gives 100 windows.
    return rmsWindows(std::span<const float>(out).subspan(44100), 441);
}

// This is the mean absolute difference between windows lag apart. lag must be smaller than
// w.size().
double meanDifference(const std::vector<double>& w, std::size_t lag) {
    double sum = 0.0;
    for (std::size_t i = 0; i + lag < w.size(); ++i) {
        sum += std::fabs(w[i] - w[i + lag]);
    }
    return sum / static_cast<double>(w.size() - lag);
}

TEST(Amp06Tremolo, ModulatesWithItsPeriodAndIsSteadyWithoutDepth) {
    const std::vector<double> deep = tremoloWindows(10.0f, 5.0f);
    const auto [low, high] = std::minmax_element(deep.begin(), deep.end());
    EXPECT_GT(*high, 1.5 * *low) << "depth 10 swings the level";
    // 5 Hz: 20 windows a period; half a period apart the level differs most.
    EXPECT_LT(meanDifference(deep, 20), 0.2 * meanDifference(deep, 10));
    const std::vector<double> steady = tremoloWindows(0.0f, 5.0f);
    const auto [quiet, loud] = std::minmax_element(steady.begin(), steady.end());
    // Without depth, the level may vary by less than 1 % across the windows while staying above
    // zero.
    EXPECT_LT(*loud, 1.01 * *quiet);
    EXPECT_GT(*quiet, 0.0);
}

}  // namespace
}  // namespace tmn::test
