/*
 * Checks pre_01's catalogue entry and its coded valve words. It checks that the gain knob is
 * compensated in the output level, and that tone controls update both the stored parameter and the
 * tone stack's copy. It also checks that the equalisers follow their records only when prepared
 * again, and that every block takes the module's rate. The fixture creates the module and inserts
 * it into a test engine, which prepares it before each test; the fixture never deletes it after
 * insertion.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>

#include "modules/preamps/pre_01.h"
#include "modules/product/module_catalogue.h"
#include "platform/decibels.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

class Pre01 : public ::testing::Test {
protected:
    void SetUp() override {
        pre = new pre_01(&engine);
        engine.insertModule(pre);  // prepares at 44100 Hz
    }
    // Reads a parameter back through getParameter; the value stays 0 if nothing is written.
    float stored(int id) {
        float value = 0.0f;
        pre->getParameter(id, &value);
        return value;
    }
    TestEngine engine;
    pre_01* pre = nullptr;
};

TEST_F(Pre01, RegistryFacts) {
    // pre_01 is the catalogue's entry at index 9.
    EXPECT_STREQ(moduleCatalogue()[9].name, "pre_01");
    EXPECT_EQ(moduleCatalogue()[9].category, 0);
    std::unique_ptr<qwxModuleCore> made(moduleCreatorFor("pre_01")(&engine));
    EXPECT_NE(dynamic_cast<pre_01*>(made.get()), nullptr);
    EXPECT_EQ(pre->OnGetDefaultChannels(), 1);
    EXPECT_EQ(pre->OnGetPresetSize(), 832);
}

TEST_F(Pre01, CodedValveWords) {
    const TubeParameters* v1 = pre->record<TubeParameters>(offsetof(Pre01PresetData, stage1));
    const TubeParameters* v3 = pre->record<TubeParameters>(offsetof(Pre01PresetData, stage3));
    ASSERT_NE(v1, nullptr);
    ASSERT_NE(v3, nullptr);
    std::int32_t v3Word31 = 0;
    float v1Word23 = 0.0f;
    // Reads raw words: word 31 as an int32 bit pattern and word 23 as a float.
    std::memcpy(&v3Word31, reinterpret_cast<const std::uint8_t*>(v3) + 31 * 4, 4);
    std::memcpy(&v1Word23, reinterpret_cast<const std::uint8_t*>(v1) + 23 * 4, 4);
    EXPECT_EQ(v3Word31, 2006) << "word 31 is an int";
    EXPECT_EQ(v1Word23, 0.25f);
}

// The gain knob is compensated in the level: 0 and 32 dB give exactly unity, each knob step 1 dB less.
TEST_F(Pre01, GainCompensationInTheLevel) {
    struct Row {
        float gain;
        float level;
        float expected;
    };
    // Parameter 28 is the level and 0 is the gain; the result is level − 32 − gain in dB. Example:
    // gain 3 at level 0 gives 0 − 32 − 3 = −35 dB. Gain 5 at level 37 gives 0 dB, hence exactly 1.
    const Row rows[] = {{0.0f, 32.0f, 1.0f},
                        {1.0f, 32.0f, gainFromDb(-1.0f)},
                        {5.0f, 37.0f, 1.0f},
                        {10.0f, 32.0f, gainFromDb(-10.0f)},
                        {3.0f, 0.0f, gainFromDb(-35.0f)}};
    for (const Row& row : rows) {
        // Every row sets both values, so the rows do not depend on each other's leftovers.
        pre->setParameter(28, row.level);
        pre->setParameter(0, row.gain);
        EXPECT_EQ(pre->outputGainFactor(), row.expected) << row.gain << " / " << row.level;
    }
}

TEST_F(Pre01, ToneControlsWriteTheBlockAndTheToneStacksCopy) {
    const TonestackSettings before = pre->toneStack().settings();
    // Readers for bass, middle and treble, matched to parameter ids 1 to 3 in that order.
    const std::function<float(const TonestackSettings&)> words[] = {
        [](const TonestackSettings& s) { return s.bass; }, [](const TonestackSettings& s) { return s.middle; },
        [](const TonestackSettings& s) { return s.treble; }};
    for (int id = 1; id <= 3; ++id) {
        pre->setParameter(id, 7.5f + static_cast<float>(id));
        EXPECT_EQ(stored(id), 7.5f + static_cast<float>(id));
        EXPECT_EQ(words[id - 1](pre->toneStack().settings()), 7.5f + static_cast<float>(id));
    }
    // Setting the three controls must leave the tone stack's other settings untouched.
    EXPECT_EQ(pre->toneStack().settings().model, before.model);
    EXPECT_EQ(pre->toneStack().settings().ownerWord, before.ownerWord);
}

TEST_F(Pre01, EqualisersFollowTheirRecordsAtPreparationOnly) {
    GenfilterSettings* in = pre->record<GenfilterSettings>(offsetof(Pre01PresetData, inputEqualiser));
    GenfilterSettings* out = pre->record<GenfilterSettings>(offsetof(Pre01PresetData, outputEqualiser));
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(pre->liveFilter(offsetof(Pre01PresetData, inputEqualiser)), &pre->inputEqualiserFilter());
    EXPECT_EQ(pre->liveFilter(offsetof(Pre01PresetData, outputEqualiser)), &pre->outputEqualiserFilter());
    EXPECT_EQ(pre->inputEqualiserFilter().frequency(), 1445.0f);
    EXPECT_EQ(pre->outputEqualiserFilter().gainDb(), -6.0f);
    // Editing the records directly leaves the live filters on their prepared values.
    in->frequency = 500.0f;
    out->gain = -3.0f;
    EXPECT_EQ(pre->inputEqualiserFilter().frequency(), 1445.0f);
    EXPECT_EQ(pre->outputEqualiserFilter().gainDb(), -6.0f);
    // Unpreparing first, then preparing again, is what rebuilds the filters from the edited
    // records.
    pre->unprepare();
    pre->prepare();
    EXPECT_EQ(pre->inputEqualiserFilter().frequency(), 500.0f);
    EXPECT_EQ(pre->outputEqualiserFilter().gainDb(), -3.0f);
}

TEST_F(Pre01, PreparesEveryBlockAtTheModuleRate) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        prepareAt(engine, *pre, rate);
        EXPECT_EQ(pre->gainPot().sampleRate(), rate);
        EXPECT_EQ(pre->inputEqualiserFilter().sampleRate(), rate);
        EXPECT_EQ(pre->outputEqualiserFilter().sampleRate(), rate);
        // Rendered in 64-frame blocks; the output must not be silent at any rate.
        const std::vector<float> out = renderModuleMono(*pre, sine(440.0f, rate, 4096, 0.5f), 64);
        EXPECT_GT(rms(out), 1e-4) << rate;
    }
}

}  // namespace
}  // namespace tmn::test
