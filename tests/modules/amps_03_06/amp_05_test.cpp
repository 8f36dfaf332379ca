/*
 * Checks amp_05's catalogue row, preset size and record layout, and the coded words of its seven
 * valve records. It also checks the output level, the drive shelf's settings after a set and after
 * preparation, the shelf's tracking of the module rate, and the polarity of its output against the
 * output stage. SetUp builds a fresh module for each TEST_F and inserts it into a TestEngine.
 * prepareAgain unprepares and prepares it, so a value that preparation derives can be compared
 * with the same value set directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "modules/amps/amp_05.h"
#include "modules/product/module_catalogue.h"
#include "platform/decibels.h"
#include "tests/modules/amps_03_06/amp_05_06_fixture.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// At this rate, the 2 * kRate silent lead-in is 88200 samples and the 4410-sample probe is 0.1 s.
constexpr float kRate = 44100.0f;

class Amp05 : public ::testing::Test {
protected:
    void SetUp() override {
        amp = new amp_05(&engine);
        engine.insertModule(amp);  // prepares at 44100 Hz
    }
    void prepareAgain() {
        amp->unprepare();
        amp->prepare();
    }
    TestEngine engine;
    amp_05* amp = nullptr;
};

// The module sits at catalogue index 59 with category 4, its creator builds an amp_05, and its
// preset is 1632 bytes.
TEST_F(Amp05, RegistryRowAndRecordAccess) {
    EXPECT_STREQ(moduleCatalogue()[59].name, "amp_05");
    EXPECT_EQ(moduleCatalogue()[59].category, 4);
    std::unique_ptr<qwxModuleCore> made(moduleCreatorFor("amp_05")(&engine));
    EXPECT_NE(dynamic_cast<amp_05*>(made.get()), nullptr);
    EXPECT_EQ(amp->OnGetPresetSize(), 1632);
    EXPECT_EQ(amp->OnGetDefaultChannels(), 1);

    const RecordAt records[] = {{offsetof(Amp05PresetData, tonestack), FieldType::Tonestack},
                                {offsetof(Amp05PresetData, supply), FieldType::PowerSupply},
                                {offsetof(Amp05PresetData, transformer), FieldType::Transformer}};
    // The negative-input half is stored before the positive one.
    const int tubes[] = {offsetof(Amp05PresetData, inputStage),    offsetof(Amp05PresetData, secondTriode),
                         offsetof(Amp05PresetData, thirdStage),    offsetof(Amp05PresetData, fourthStage),
                         offsetof(Amp05PresetData, negativeInput), offsetof(Amp05PresetData, positiveInput),
                         offsetof(Amp05PresetData, outputStage)};
    // expectRecordAccess expects the stage at tubes[k] to be valveStage(kInputStage) + k, so the
    // stored order must match the stage order; the assertion pins negativeInput ahead of
    // positiveInput.
    static_assert(offsetof(Amp05PresetData, negativeInput) < offsetof(Amp05PresetData, positiveInput));
    expectRecordAccess(*amp, records, tubes, &amp->valveStage(amp_05::kInputStage));
    // These pin both inverter halves to their named stage constants, independently of the array
    // order.
    EXPECT_EQ(amp->liveTube(offsetof(Amp05PresetData, negativeInput)), &amp->valveStage(amp_05::kNegativeInput));
    EXPECT_EQ(amp->liveTube(offsetof(Amp05PresetData, positiveInput)), &amp->valveStage(amp_05::kPositiveInput));
}

// Each record is the type's defaults with the listed words written over them. putWord puts word n
// at byte 4 * n, so word 29 lands at byte 116.
TEST_F(Amp05, ValveRecordsHoldTheirCodedWords) {
    constexpr int32_t kSyl = kTube12AX7Syl;
    // The two inverter halves differ only in word 24: 100 for the record at 876 and 82 for the one
    // at 1056.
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
    const struct {
        int offset;
        TubeParameters expected;
    } rows[] = {
        {4, tubeRecordOf(kSyl,
                         {{7, 5.0f, true}, {9, 0.75f}, {10, 310.0f}, {20, 1.0f}, {21, 0.0f}, {23, 0.5f}, {29, -6.0f}})},
        {184, tubeRecordOf(kSyl, {{7, 5.0f, true},
                                  {9, 0.75f},
                                  {10, 290.0f},
                                  {20, 1.0f},
                                  {21, 1.0f},
                                  {23, 0.3f},
                                  {28, 220.0f},
                                  {29, -14.0f}})},
        {364, tubeRecordOf(kSyl, {{7, 5.0f, true},
                                  {9, 0.75f},
                                  {10, 283.0f},
                                  {19, 2.0f},
                                  {20, 1.0f},
                                  {21, 1.0f},
                                  {23, 0.5f},
                                  {28, 20.0f},
                                  {29, -20.0f},
                                  {31, 2006.0f, true}})},
        {544,
         tubeRecordOf(kSyl,
                      {{7, 5.0f, true}, {9, 0.75f}, {10, 283.0f}, {20, 1.0f}, {21, 1.0f}, {28, 20.0f}, {29, -12.0f}})},
        {876, halfOfPhaseInverter(100.0f)},
        {1056, halfOfPhaseInverter(82.0f)},
        {1236, tubeRecordOf(kTubeEL84, {{7, 5.0f, true}, {9, 0.75f}, {15, 2.0f, true}})},
    };
    // expectStoredTube compares the whole record with memcmp, so every word not listed must still
    // equal the type default bit for bit.
    for (const auto& row : rows) {
        expectStoredTube(*amp, row.offset, row.expected);
    }
}

// Edge cases of the module's description: the level law at the coded gain, and the drive's shelf boost and gain.
TEST_F(Amp05, OutputGainAndDriveShelf) {
    // Exact float equality: the stored factor must be bit-identical to gainFromDb(-38.5).
    EXPECT_EQ(amp->outputGainFactor(), gainFromDb(-38.5f));
    // Each row fits a shelf of 12 - drive / 2 dB and a drive gain of drive / 10. Drive 4 gives 10
    // dB and 0.4.
    const struct {
        float drive;
        float shelfDb;
        float driveGain;
    } rows[] = {{0.0f, 12.0f, 0.0f}, {10.0f, 7.0f, 1.0f}, {4.0f, 10.0f, 0.4f}};
    for (const auto& row : rows) {
        // Parameter 23 is the drive knob.
        amp->setParameter(23, row.drive);
        EXPECT_EQ(amp->outputShelfFilter().gainDb(), row.shelfDb) << "after a set of " << row.drive;
        EXPECT_EQ(amp->driveGainFactor(), row.driveGain) << row.drive;
        // After preparation the shelf and gain must still hold the values the direct set produced.
        prepareAgain();
        EXPECT_EQ(amp->outputShelfFilter().gainDb(), row.shelfDb) << "after preparation at drive " << row.drive;
        EXPECT_EQ(amp->driveGainFactor(), row.driveGain) << row.drive;
    }
}

// The shelf keeps its construction Q and is set up at the module rate at every preparation.
TEST_F(Amp05, OutputShelfFollowsTheModuleRate) {
    // The loop ends at 44100 Hz, the rate SetUp's insertion used.
    for (float rate : {48000.0f, 96000.0f, 44100.0f}) {
        prepareAt(engine, *amp, rate);
        const qwxGenfilter& shelf = amp->outputShelfFilter();
        EXPECT_EQ(shelf.sampleRate(), rate);
        EXPECT_EQ(shelf.type(), qwxGenfilter::kLowShelf);
        EXPECT_EQ(shelf.frequency(), 230.0f);
        EXPECT_EQ(shelf.q(), 1.0f);
        // This matches the drive-4 row above: 12 - 4 / 2 = 10 dB.
        EXPECT_EQ(shelf.gainDb(), 10.0f) << "coded drive 4";
        EXPECT_EQ(amp->gainPotNetwork().sampleRate(), rate);
    }
}

// The shelf takes the inverted output stage: at a small 3 kHz tone the module's output and the output stage's result
// are in antiphase.
TEST_F(Amp05, OutputIsInvertedAgainstTheOutputStage) {
    // Two seconds of silence, run in 256-sample blocks, take the module past its start-up before
    // the probe.
    renderModuleMono(*amp, std::vector<float>(static_cast<int>(2 * kRate), 0.0f), 256);
    const std::vector<float> x = sine(3000.0f, kRate, 4410, 1e-3f);
    double cross = 0.0;
    double outputPower = 0.0;
    double stagePower = 0.0;
    float sample = 0.0f;
    // OnProcess overwrites sample in place with the module's output, which the loop below reads
    // back.
    float* channels[] = {&sample};
    for (float in : x) {
        sample = in;
        // One sample per call, so lastOutputStageSample(0) belongs to the same instant as the
        // output sample.
        amp->OnProcess(channels, 1, 1);
        const double stage = amp->lastOutputStageSample(0);
        cross += sample * stage;
        outputPower += double(sample) * sample;
        stagePower += stage * stage;
    }
    // This guards the normalisation below against dividing by zero.
    ASSERT_GT(outputPower, 0.0);
    // A normalised correlation below -0.9 means the two signals are close to antiphase.
    EXPECT_LT(cross / std::sqrt(outputPower * stagePower), -0.9);
}

}  // namespace
}  // namespace tmn::test
