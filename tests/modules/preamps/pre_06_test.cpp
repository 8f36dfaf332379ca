/*
 * Tests pre_06, a diode-feedback preamp whose core clips with levels built from two stored float
 * fields, headroom and feedback. The fixture builds the module on a TestEngine and inserts it,
 * which prepares at 44100 Hz; storeLevelAndPrepare writes a level field directly and re-prepares
 * so clipperLevels is rebuilt from it. Tests cover catalogue facts and raised valve words, which
 * offsets give float records, the dB-to-linear conversion with its limits, gain pot positions
 * after preparation, clearing of clip feedback, live atomic levels that act without preparation,
 * silent headroom, and headroom against distortion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/foundation/signal_split.h"
#include "modules/preamps/pre_06.h"
#include "modules/product/module_catalogue.h"
#include "platform/decibels.h"
#include "tests/modules/preamps/preamp_test_support.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

class Pre06 : public ::testing::Test {
protected:
    void SetUp() override {
        pre = new pre_06(&engine);
        engine.insertModule(pre);  // prepares at 44100 Hz
    }
    // Writes a level field as the level editor's store does, then prepares again.
    void storeLevelAndPrepare(std::size_t offset, float db) {
        *pre->record<float>(static_cast<int>(offset)) = db;
        pre->unprepare();
        pre->prepare();
    }
    // Renders mono in 256-sample blocks through the fixture's own module, so state carries over
    // from one call to the next.
    std::vector<float> render(const std::vector<float>& x) { return renderModuleMono(*pre, x, 256); }
    TestEngine engine;
    pre_06* pre = nullptr;
};

TEST_F(Pre06, RegistryFactsAndRaisedValveWords) {
    EXPECT_STREQ(moduleCatalogue()[14].name, "pre_06");
    EXPECT_EQ(moduleCatalogue()[14].category, 0);
    std::unique_ptr<qwxModuleCore> made(moduleCreatorFor("pre_06")(&engine));
    EXPECT_NE(dynamic_cast<pre_06*>(made.get()), nullptr);
    EXPECT_EQ(pre->OnGetPresetSize(), 828);

    TubeParameters type{};
    qwxTube::loadTypeDefaults(&type, kTube12AX7Syl);
    const TubeParameters* v1 = pre->record<TubeParameters>(offsetof(Pre06PresetData, stage1));
    const TubeParameters* v2 = pre->record<TubeParameters>(offsetof(Pre06PresetData, stage2));
    const TubeParameters* v3 = pre->record<TubeParameters>(offsetof(Pre06PresetData, stage3));
    EXPECT_EQ(tubeWord(v1, 27), tubeWord(&type, 27) + 2.2e-11f) << "22 pF over the type's value";
    EXPECT_EQ(tubeWord(v3, 26), tubeWord(&type, 26) + 4.7e-11f) << "47 pF over the type's value";
    std::int32_t word31 = 0;
    // Word 31 of stage 2 holds an int, read raw at byte 124; it must hold 2006.
    std::memcpy(&word31, reinterpret_cast<const std::uint8_t*>(v2) + 31 * 4, 4);
    EXPECT_EQ(word31, 2006);
}

TEST_F(Pre06, LevelFieldsAreFloatRecords) {
    // The stored defaults are −9 dB headroom and −6 dB feedback.
    float* headroom = pre->record<float>(offsetof(Pre06PresetData, headroom));
    float* feedback = pre->record<float>(offsetof(Pre06PresetData, feedback));
    ASSERT_NE(headroom, nullptr);
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(*headroom, -9.0f);
    EXPECT_EQ(*feedback, -6.0f);
    // A float record is handed out only at a float field's exact offset: the valve record's offset
    // and an offset 2 bytes into headroom both give null.
    EXPECT_EQ(pre->record<float>(offsetof(Pre06PresetData, stage1)), nullptr);
    EXPECT_EQ(pre->record<float>(offsetof(Pre06PresetData, headroom) + 2), nullptr);
}

TEST_F(Pre06, LevelsFromTheFields) {
    struct Row {
        float headroomDb;
        float feedbackDb;
        float gain;
        float inverse;
        float feedback;
    };
    // Headroom gives gain and inverse = 1/gain, feedback gives a linear factor. At kSilenceDb
    // headroom the gain is 0 and the inverse is 1, not infinite. Headroom is limited to 32 dB (1e6
    // → 32) and feedback to −32 dB (−1e30 → −32).
    const Row rows[] = {
        {-9.0f, -6.0f, gainFromDb(-9.0f), 1.0f / gainFromDb(-9.0f), gainFromDb(-6.0f)},
        {0.0f, kSilenceDb, 1.0f, 1.0f, 0.0f},
        {kSilenceDb, 0.0f, 0.0f, 1.0f, 1.0f},
        {32.0f, -6.0f, gainFromDb(32.0f), 1.0f / gainFromDb(32.0f), gainFromDb(-6.0f)},
        {1e6f, -1e30f, gainFromDb(32.0f), 1.0f / gainFromDb(32.0f), gainFromDb(-32.0f)},
    };
    for (const Row& row : rows) {
        *pre->record<float>(offsetof(Pre06PresetData, feedback)) = row.feedbackDb;
        storeLevelAndPrepare(offsetof(Pre06PresetData, headroom), row.headroomDb);
        const ClipperLevels levels = pre->clipperLevels();
        EXPECT_EQ(levels.gain, row.gain) << row.headroomDb;
        EXPECT_EQ(levels.inverse, row.inverse) << row.headroomDb;
        EXPECT_EQ(levels.feedback, row.feedback) << row.feedbackDb;
    }
    storeLevelAndPrepare(offsetof(Pre06PresetData, headroom), -9.0f);
    // −9 dB is about 0.354 in gain, and its inverse about 2.83.
    EXPECT_NEAR(pre->clipperLevels().gain, 0.354f, 5e-4f);
    EXPECT_NEAR(pre->clipperLevels().inverse, 2.83f, 5e-3f);
}

// The knobs' positions run from 0.01 to 1, and they win over the pots' set-up because they are re-sent after it.
TEST_F(Pre06, KnobPositionsAreResentAfterThePotsSetUp) {
    for (float knob : {0.0f, 3.0f, 10.0f}) {
        // Both gains are set before re-preparing, so the check shows the knob positions winning
        // over the pots' set-up.
        pre->setParameter(106, knob);
        pre->setParameter(107, knob);
        pre->unprepare();
        pre->prepare();
        // A fresh split given the same set-up arguments and the mapped knob position gives the
        // ratio and network corner each pot should have.
        qwxSignalSplit expected;
        expected.setup(0, true, kPreampTestRate, 1000000.0f, 2.2e-10f, 1.0f, -1.0f);
        expected.setPosition(DiodeFeedbackCore::knobPosition(knob));
        EXPECT_EQ(pre->core().gainPotI().ratio(), expected.ratio()) << knob;
        EXPECT_EQ(pre->core().gainPotII().ratio(), expected.ratio()) << knob;
        EXPECT_EQ(pre->core().gainPotII().networkFilter().frequency(), expected.networkFilter().frequency()) << knob;
    }
    // knobPosition maps knob 0 to 0.01 and knob 10 to 1.
    EXPECT_FLOAT_EQ(DiodeFeedbackCore::knobPosition(0.0f), 0.01f);
    EXPECT_FLOAT_EQ(DiodeFeedbackCore::knobPosition(10.0f), 1.0f);
    // With both gains left at 10, the output factor is −40 dB.
    EXPECT_EQ(pre->outputGainFactor(), gainFromDb(-40.0f));
}

TEST_F(Pre06, FeedbackStartsFromZeroAfterPreparation) {
    // A 0.5 sine leaves a non-zero stored clip value on channel 0; preparation must zero it on
    // both channels.
    render(sine(220.0f, kPreampTestRate, 4096, 0.5f));
    EXPECT_NE(pre->core().previousClip(0), 0.0f);
    pre->unprepare();
    pre->prepare();
    EXPECT_EQ(pre->core().previousClip(0), 0.0f);
    EXPECT_EQ(pre->core().previousClip(1), 0.0f);
}

TEST_F(Pre06, LiveLevelsHandOutTheAtomicsAndActAtTheNextBlock) {
    const LiveObjects headroom = pre->liveObjects(offsetof(Pre06PresetData, headroom));
    const LiveObjects feedback = pre->liveObjects(offsetof(Pre06PresetData, feedback));
    // Headroom hands out gain and inverse atomics, feedback only a gain, and the output level
    // field none.
    ASSERT_NE(headroom.levelGain, nullptr);
    ASSERT_NE(headroom.levelInverse, nullptr);
    ASSERT_NE(feedback.levelGain, nullptr);
    EXPECT_EQ(feedback.levelInverse, nullptr);
    EXPECT_TRUE(pre->liveObjects(offsetof(Pre06PresetData, outputLevel)).empty());
    EXPECT_EQ(headroom.levelGain->load(), pre->clipperLevels().gain);

    const std::vector<float> x = sine(220.0f, kPreampTestRate, 8192, 0.5f);
    // A twin on its own engine is an untouched reference; the first equal renders show two fresh
    // modules agree, so a later difference comes only from the stored atomics.
    TestEngine otherEngine;
    auto* twin = new pre_06(&otherEngine);
    otherEngine.insertModule(twin);
    EXPECT_EQ(render(x), renderModuleMono(*twin, x, 256)) << "two fresh modules agree";
    // Values stored in the atomics show in clipperLevels at once, with no preparation between.
    headroom.levelGain->store(gainFromDb(9.0f));
    headroom.levelInverse->store(1.0f / gainFromDb(9.0f));
    feedback.levelGain->store(0.0f);
    EXPECT_EQ(pre->clipperLevels().gain, gainFromDb(9.0f));
    EXPECT_EQ(pre->clipperLevels().feedback, 0.0f);
    EXPECT_NE(render(x), renderModuleMono(*twin, x, 256)) << "the live levels act without a preparation";
}

TEST_F(Pre06, SilentHeadroomGivesAZeroClipperAndFiniteOutput) {
    storeLevelAndPrepare(offsetof(Pre06PresetData, headroom), kSilenceDb);
    // Silent headroom makes the clipper gain 0, so even 0.7 clips to 0 and the stored clip value
    // stays 0 after a loud sine.
    EXPECT_EQ(pre->core().clip(0.7f, pre->clipperLevels()), 0.0f);
    const std::vector<float> out = render(sine(220.0f, kPreampTestRate, 8192, 0.9f));
    for (float y : out) {
        ASSERT_TRUE(std::isfinite(y));
    }
    EXPECT_EQ(pre->core().previousClip(0), 0.0f);
    // With levels gain 1, inverse 1 and feedback 0, an infinite argument must give the same result
    // as 0.
    EXPECT_EQ(pre->core().clip(std::numeric_limits<float>::infinity(), {1.0f, 1.0f, 0.0f}),
              pre->core().clip(0.0f, {1.0f, 1.0f, 0.0f}))
        << "a non-finite argument never reaches the table";
}

TEST_F(Pre06, HeadroomLowersTheDistortion) {
    std::vector<double> thd;
    for (float db : {-9.0f, 0.0f, 9.0f}) {
        // For each headroom the module gets half a second of silence to settle, then one second of
        // 220 Hz at 0.3.
        storeLevelAndPrepare(offsetof(Pre06PresetData, headroom), db);
        render(std::vector<float>(22050, 0.0f));
        const std::vector<float> out = render(sine(220.0f, kPreampTestRate, 44100, 0.3f));
        // The first 11025 samples, a quarter second, are skipped and 8 harmonics are measured.
        thd.push_back(totalHarmonicDistortion({out.begin() + 11025, out.end()}, 220.0f, kPreampTestRate, 8));
    }
    // Distortion must fall at each step from −9 through 0 to 9 dB of headroom.
    EXPECT_GT(thd[0], thd[1]);
    EXPECT_GT(thd[1], thd[2]);
}

}  // namespace
}  // namespace tmn::test
