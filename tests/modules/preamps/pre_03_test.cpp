/*
 * Tests the pre_03 preamp module through a fixture that builds it on a TestEngine and inserts it,
 * which prepares it at 44100 Hz. The tests check its catalogue entry and preset size, the stored
 * input-stage valve records of both channels, the output gain compensation, how tremolo depth and
 * speed reach Channel II's tremolo from storage and from knobs, that the shelves follow each
 * preparation's rate, and that a change of channel count realigns the tremolo. Free helpers write
 * raw 4-byte words into valve records and measure the tremolo as windowed RMS of a rendered tone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/amp_blocks/tremolo.h"
#include "modules/preamps/pre_03.h"
#include "modules/product/module_catalogue.h"
#include "platform/decibels.h"
#include "tests/modules/preamps/preamp_test_support.h"
#include "tests/support/module_structure.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

class Pre03 : public ::testing::Test {
protected:
    void SetUp() override {
        pre = new pre_03(&engine);
        engine.insertModule(pre);  // prepares at 44100 Hz
    }
    // Reruns preparation so that a record written directly into the preset block, such as the
    // tremolo depth, is read again; the test at the tremolo depth shows the stored value acting
    // only after this.
    void prepareAgain() {
        pre->unprepare();
        pre->prepare();
    }
    // Finds the tremolo record inside the module's preset block by its offset in Pre03PresetData
    // and dereferences it without a null check. Writes through the reference change the stored
    // preset itself.
    TremoloSettings& storedTremolo() { return *pre->record<TremoloSettings>(offsetof(Pre03PresetData, tremolo)); }
    TestEngine engine;
    pre_03* pre = nullptr;
};

// Treats the record as 4-byte slots counted from its start, so word 24 lands at byte 96. memcpy
// writes the float bytes without reading the record through a float pointer.
void putWord(TubeParameters& record, int word, float value) {
    std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + 4 * word, &value, 4);
}
// Same slot addressing, but for words that hold an int32, such as word 7 at byte 28.
void putIntWord(TubeParameters& record, int word, std::int32_t value) {
    std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + 4 * word, &value, 4);
}

TEST_F(Pre03, RegistryFactsAndTheCopiedInputStage) {
    EXPECT_STREQ(moduleCatalogue()[11].name, "pre_03");
    EXPECT_EQ(moduleCatalogue()[11].category, 0);
    std::unique_ptr<qwxModuleCore> made(moduleCreatorFor("pre_03")(&engine));
    EXPECT_NE(dynamic_cast<pre_03*>(made.get()), nullptr);
    EXPECT_EQ(pre->OnGetPresetSize(), 804);

    // Channel II's record as it stood when copied (word 7 at 5), then Channel I's own words 24 and 29.
    TubeParameters channelII{};
    // The expected records start from the 12AX7Syl type defaults and then get the words the module
    // overrides.
    qwxTube::loadTypeDefaults(&channelII, kTube12AX7Syl);
    putIntWord(channelII, 7, 5);
    for (auto [word, value] : {std::pair{9, 0.75f}, {10, 360.0f}, {22, 1.6f}, {23, 10.0f}, {24, 150.0f}, {29, 0.0f}}) {
        putWord(channelII, word, value);
    }
    TubeParameters channelI = channelII;
    putWord(channelI, 24, 100.0f);
    putWord(channelI, 29, -2.0f);
    putIntWord(channelII, 7, 2);
    const auto* storedI = pre->record<TubeParameters>(offsetof(Pre03PresetData, channelIInput));
    const auto* storedII = pre->record<TubeParameters>(offsetof(Pre03PresetData, channelIIInput));
    ASSERT_NE(storedI, nullptr);
    ASSERT_NE(storedII, nullptr);
    // A byte-wise comparison, so every word of the stored record must match the expected one
    // exactly.
    EXPECT_EQ(std::memcmp(storedI, &channelI, sizeof channelI), 0);
    EXPECT_EQ(std::memcmp(storedII, &channelII, sizeof channelII), 0);
}

TEST_F(Pre03, OutputGainCompensatesHalfTheLargerGain) {
    struct Row {
        float gainI;
        float gainII;
        float level;
        float expected;
    };
    // The rows agree with level − 32 − max(gainI, gainII)/2 dB: gains 2 and 8 at level 0 give −32
    // − 4 = −36 dB, and gains 10 at level 12 give −32 − 5 + 12 = −25 dB.
    const Row rows[] = {{2.0f, 8.0f, 0.0f, gainFromDb(-36.0f)},
                        {8.0f, 2.0f, 0.0f, gainFromDb(-36.0f)},
                        {0.0f, 0.0f, 32.0f, 1.0f},
                        {10.0f, 10.0f, 12.0f, gainFromDb(-25.0f)}};
    for (const Row& row : rows) {
        pre->setParameter(28, row.level);
        pre->setParameter(106, row.gainI);
        pre->setParameter(107, row.gainII);
        // Exact equality: the module's factor must match gainFromDb of the expected level bit for
        // bit.
        EXPECT_EQ(pre->outputGainFactor(), row.expected) << row.gainI << " " << row.gainII;
    }
}

// Preparation builds the depth from the stored word itself; a set of the knob passes 0.75 of it.
TEST_F(Pre03, TremoloDepthFromStorageAndFromTheKnob) {
    // A reference tremolo prepared from the same stored record, with only the depth changed, gives
    // the table the module's Channel II should hold for that depth.
    const auto tableOfDepth = [&](float depth) {
        qwxTremolo reference;
        reference.prepare(&storedTremolo(), kPreampTestRate);
        reference.setDepth(depth);
        return reference.gainTable().entries();
    };
    for (float entry : pre->front().channelIITremolo().gainTable().entries()) {
        ASSERT_EQ(entry, 1.0f) << "the coded depth 0 leaves Channel II unmodulated";
    }
    // Depth 10 written into the record and re-prepared must give exactly the depth-10 table.
    storedTremolo().depth = 10.0f;
    prepareAgain();
    EXPECT_EQ(pre->front().channelIITremolo().gainTable().entries(), tableOfDepth(10.0f));
    pre->setParameter(166, 10.0f);
    EXPECT_EQ(pre->front().channelIITremolo().gainTable().entries(), tableOfDepth(7.5f));
    float stored = 0.0f;
    // The getter reports the knob value 10 as set, not the 7.5 that reached the tremolo.
    pre->getParameter(166, &stored);
    EXPECT_EQ(stored, 10.0f);
    pre->setParameter(167, 5.0f);
    // Parameter 167 is the speed: each sample advances the phase by speed / rate × 256, so one
    // tremolo period spans 256 phase units.
    EXPECT_EQ(pre->front().channelIITremolo().phaseStep(), 5.0f / kPreampTestRate * 256.0f);
}

// Channel I's shelf is set up at the module rate at every preparation, not at the rate of construction.
TEST_F(Pre03, ChannelIShelfFollowsTheModuleRate) {
    // 44100 comes last, which leaves the module at the rate the fixture started with.
    for (float rate : {48000.0f, 96000.0f, 44100.0f}) {
        prepareAt(engine, *pre, rate);
        EXPECT_EQ(pre->front().channelILowShelf().sampleRate(), rate);
        EXPECT_EQ(pre->front().channelILowShelf().frequency(), 1540.0f);
        EXPECT_EQ(pre->front().channelILowShelf().gainDb(), -6.0f);
        EXPECT_EQ(pre->front().channelILowShelf().type(), qwxGenfilter::kLowShelf);
        EXPECT_EQ(pre->front().inputHighShelf().sampleRate(), rate);
    }
}

TEST_F(Pre03, ChannelCountChangeRealignsTheTremolo) {
    std::vector<float> left(64, 0.1f), right(64, 0.1f);
    float* channels[2] = {left.data(), right.data()};
    for (int k = 0; k < 4; ++k) {
        // After four blocks processed with channel count 1 the two channels' warped phases differ;
        // one block with two channels makes them equal.
        pre->OnProcess(channels, 64, 1);
    }
    EXPECT_NE(pre->front().channelIITremolo().warpedPhase(0), pre->front().channelIITremolo().warpedPhase(1));
    pre->OnProcess(channels, 64, 2);
    EXPECT_EQ(pre->front().channelIITremolo().warpedPhase(0), pre->front().channelIITremolo().warpedPhase(1));
}

// Windowed RMS of a steady tone through Channel II alone, 10 ms windows over a second after a warm-up.
std::vector<double> tremoloWindows(float depth, float speed) {
    ModuleUnderTest t("pre_03", {{106, 0.0f}, {107, 5.0f}, {167, speed}});
    *dynamic_cast<pre_03*>(t.module)->record<TremoloSettings>(offsetof(Pre03PresetData, tremolo)) =
        TremoloSettings{speed, depth, 0.0f, 0.0f, 0, 0, {}};
    // Re-preparing makes the depth and speed just written into the record take effect.
    t.module->unprepare();
    t.module->prepare();
    t.render(std::vector<float>(22050, 0.0f));
    const std::vector<float> out = t.render(sine(1000.0f, kPreampTestRate, 44100, 0.01f));
    // 441-sample windows over the 44100-sample tone give 100 windows.
    return rmsWindows(out, 441);
}

// Averages |w[i] − w[i + lag]| from window 10 on, skipping the first ten windows. The divisor
// equals the number of terms: 100 windows at lag 20 give 70. It needs w.size() > lag + 10.
double meanDifference(const std::vector<double>& w, std::size_t lag) {
    double sum = 0.0;
    for (std::size_t i = 10; i + lag < w.size(); ++i) {
        sum += std::fabs(w[i] - w[i + lag]);
    }
    return sum / static_cast<double>(w.size() - lag - 10);
}

TEST(Pre03Tremolo, ModulatesWithItsPeriodAndStaysSteadyWithoutDepthOrSpeed) {
    const std::vector<double> deep = tremoloWindows(10.0f, 5.0f);
    // Windows before index 10, the first 100 ms of the tone, are left out of every measure here.
    const auto [low, high] = std::minmax_element(deep.begin() + 10, deep.end());
    EXPECT_GT(*high, 3.0 * *low) << "depth 10 swings the level";
    // 5 Hz: 20 windows a period; half a period apart the level differs most.
    EXPECT_LT(meanDifference(deep, 20), 0.1 * meanDifference(deep, 10));
    // Either depth 0 or speed 0 must keep the level within 1% and above zero, so the tone still
    // passes unmodulated.
    for (const std::vector<double>& steady : {tremoloWindows(0.0f, 5.0f), tremoloWindows(10.0f, 0.0f)}) {
        const auto [quiet, loud] = std::minmax_element(steady.begin() + 10, steady.end());
        EXPECT_LT(*loud, 1.01 * *quiet);
        EXPECT_GT(*quiet, 0.0);
    }
}

}  // namespace
}  // namespace tmn::test
