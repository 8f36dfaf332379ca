/*
 * Checks pre_02's catalogue entry, its clean and distortion level factors, and its output gain. It
 * traces the sign handling of the two chained clippers and checks their prepared settings. It also
 * checks that editing inert or muted parts of the preset block leaves the output bit-identical.
 * renderAfter builds a fresh module, applies parameters, edits the raw block through a preset
 * round trip and then inserts it, so every edit takes effect through preparation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/foundation/tapers.h"
#include "modules/preamps/pre_02.h"
#include "modules/product/module_catalogue.h"
#include "platform/decibels.h"
#include "tests/modules/preamps/preamp_test_support.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

class Pre02 : public ::testing::Test {
protected:
    void SetUp() override {
        pre = new pre_02(&engine);
        engine.insertModule(pre);  // prepares at 44100 Hz
    }
    TestEngine engine;
    pre_02* pre = nullptr;
};

TEST_F(Pre02, RegistryFacts) {
    // pre_02 is the catalogue's entry at index 10.
    EXPECT_STREQ(moduleCatalogue()[10].name, "pre_02");
    EXPECT_EQ(moduleCatalogue()[10].category, 0);
    std::unique_ptr<qwxModuleCore> made(moduleCreatorFor("pre_02")(&engine));
    EXPECT_NE(dynamic_cast<pre_02*>(made.get()), nullptr);
    EXPECT_EQ(pre->OnGetDefaultChannels(), 1);
    EXPECT_EQ(pre->OnGetPresetSize(), 1404);
}

TEST_F(Pre02, LevelFactorsAndOutputGain) {
    struct Row {
        float clean;
        float drive;
        float level;
        float cleanFactor;
        float driveFactor;
        float outputGain;
    };
    // Each factor is reverseLogTaperSoft of a tenth of its knob, and 0 gives exactly 0. Level 16
    // with both knobs at 0 gives unity output gain.
    const Row rows[] = {
        {0.0f, 0.0f, 16.0f, 0.0f, 0.0f, 1.0f},
        {6.0f, 0.0f, 16.0f, reverseLogTaperSoft(6.0f * 0.1f), 0.0f, gainFromDb(-1.0f)},
        {3.0f, 9.0f, 0.0f, reverseLogTaperSoft(3.0f * 0.1f), reverseLogTaperSoft(9.0f * 0.1f), gainFromDb(-18.0f)},
        {10.0f, 2.0f, 18.0f, reverseLogTaperSoft(10.0f * 0.1f), reverseLogTaperSoft(2.0f * 0.1f), 1.0f},
    };
    for (const Row& row : rows) {
        // Parameter 28 is the level, 106 the clean level and 107 the distortion drive; each row
        // sets all three.
        pre->setParameter(28, row.level);
        pre->setParameter(106, row.clean);
        pre->setParameter(107, row.drive);
        EXPECT_EQ(pre->cleanLevelFactor(), row.cleanFactor) << row.clean;
        EXPECT_EQ(pre->distortionLevelFactor(), row.driveFactor) << row.drive;
        EXPECT_EQ(pre->outputGainFactor(), row.outputGain) << row.clean << " " << row.drive << " " << row.level;
    }
}

// Each clipper takes the sign of its own input; exactly 0 takes the positive branch.
TEST_F(Pre02, ClipperPairSigns) {
    // The clipping tables are looked up by magnitude only; the sign is applied by the expected
    // expressions.
    const auto first = [&](float v) { return pre->firstClipper().clippingTable().lookup(std::fabs(v)); };
    const auto second = [&](float v) { return pre->secondClipper().clippingTable().lookup(std::fabs(v)); };
    struct Row {
        const char* what;
        float u;
        std::function<float()> expected;
    };
    // The second clipper acts on u + 0.4 and the first on its output minus 0.4, each with its own
    // input's sign. The last two rows choose the branch from h at run time, so no table value is
    // assumed. Example: u = -0.4 makes the second clipper's input exactly 0, and that takes the
    // positive branch.
    const Row rows[] = {
        {"offset input below 0", -1.0f, [&] { return -first(-second(0.6f) - 0.4f); }},
        {"offset input exactly 0", -0.4f,
         [&] {
             const float h = second(0.0f) - 0.4f;
             return h >= 0.0f ? first(h) : -first(h);
         }},
        {"offset input above 0, second output below the offset", 0.0f,
         [&] {
             const float h = second(0.4f) - 0.4f;
             return h >= 0.0f ? first(h) : -first(h);
         }},
        {"large positive input", 5.0f, [&] { return first(second(5.4f) - 0.4f); }},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(pre->clipDistortion(row.u), row.expected()) << row.what;
    }
    // A clearly negative input must keep a negative output.
    EXPECT_LT(pre->clipDistortion(-1.0f), 0.0f);
}

TEST_F(Pre02, ClippersAreBuiltAtPreparation) {
    // These settings are the ones built during the fixture's preparation.
    EXPECT_EQ(pre->firstClipper().settings().threshold, 0.8f);
    EXPECT_EQ(pre->firstClipper().settings().k, 0.4f);
    EXPECT_EQ(pre->firstClipper().settings().type, 7);
    EXPECT_EQ(pre->secondClipper().settings().threshold, 0.4f);
    EXPECT_EQ(pre->secondClipper().settings().k, 0.02f);
    EXPECT_EQ(pre->secondClipper().settings().type, 6);
    EXPECT_EQ(pre->secondClipper().settings().normalise, 0);
}

// A render of a fresh module after the settings and an edit of its block, prepared again.
std::vector<float> renderAfter(std::initializer_list<std::pair<int, float>> settings,
                               const std::function<void(std::vector<std::uint8_t>&)>& edit) {
    TestEngine engine;
    auto* pre = new pre_02(&engine);
    for (const auto& [id, value] : settings) {
        pre->setParameter(id, value);
    }
    // Parameters are set first, then the preset is read out, edited as raw bytes and written back.
    // Insertion prepares the module from the edited block.
    std::vector<std::uint8_t> block = pre->OnGetPreset();
    edit(block);
    pre->OnSetPreset(block.data(), static_cast<int>(block.size()));
    engine.insertModule(pre);
    // Renders 8192 samples of a 330 Hz tone in 256-frame blocks.
    return renderModuleMono(*pre, sine(330.0f, kPreampTestRate, 8192, 0.3f), 256);
}

void setFrequency(std::vector<std::uint8_t>& block, std::size_t record, float hz) {
    // Writes the float at the record's offset plus the frequency field's offset within
    // GenfilterSettings.
    std::memcpy(block.data() + record + offsetof(GenfilterSettings, frequency), &hz, sizeof hz);
}

TEST(Pre02Paths, InertAndMutedPartsLeaveTheOutputBitIdentical) {
    struct Row {
        const char* what;
        std::initializer_list<std::pair<int, float>> settings;
        std::function<void(std::vector<std::uint8_t>&)> edit;
    };
    const Row rows[] = {
        {"clean level 0: its high pass",
         {{106, 0.0f}},
         [](auto& b) { setFrequency(b, offsetof(Pre02PresetData, cleanHighPass), 1500.0f); }},
        {"distortion drive 0: its high pass",
         {{107, 0.0f}},
         [](auto& b) { setFrequency(b, offsetof(Pre02PresetData, distortionHighPass), 2500.0f); }},
        {"the spare filter", {}, [](auto& b) { setFrequency(b, offsetof(Pre02PresetData, spareFilter), 3000.0f); }},
        {"the reserved valve slots",
         {},
         [](auto& b) {
             // Fills the 360 reserved bytes with a non-zero pattern that wraps modulo 256. For
             // example k = 40 gives 281, stored as 25.
             for (std::size_t k = 0; k < 360; ++k) {
                 b[offsetof(Pre02PresetData, reservedStages) + k] = static_cast<std::uint8_t>(k * 7 + 1);
             }
         }},
    };
    for (const Row& row : rows) {
        // The reference run uses an empty edit, so only the listed edit differs between the two
        // renders.
        const std::vector<float> reference = renderAfter(row.settings, [](auto&) {});
        // A non-silent reference keeps the equality from passing on two all-zero renders.
        EXPECT_GT(rms(reference), 1e-4) << row.what;
        EXPECT_EQ(renderAfter(row.settings, row.edit), reference) << row.what;
    }
    const std::vector<float> clean = renderAfter({}, [](auto&) {});
    // Counter-check: with default settings the same clean high-pass edit must change the output.
    EXPECT_NE(renderAfter({}, [](auto& b) { setFrequency(b, offsetof(Pre02PresetData, cleanHighPass), 1500.0f); }),
              clean)
        << "the clean high pass acts when the clean level is up";
}

TEST_F(Pre02, SpareFilterIsPreparedAtTheModuleRate) {
    for (float rate : {48000.0f, 96000.0f}) {
        prepareAt(engine, *pre, rate);
        EXPECT_EQ(pre->spareFilterBlock().sampleRate(), rate);
        EXPECT_EQ(pre->spareFilterBlock().frequency(), 245.0f);
        EXPECT_GT(rms(renderModuleMono(*pre, sine(440.0f, rate, 4096, 0.5f), 64)), 1e-4) << rate;
    }
    // The spare filter is prepared at the module rate yet answers no live-filter lookup, unlike
    // the distortion shelf.
    EXPECT_EQ(pre->liveFilter(offsetof(Pre02PresetData, spareFilter)), nullptr);
    EXPECT_NE(pre->liveFilter(offsetof(Pre02PresetData, distortionShelf)), nullptr);
}

}  // namespace
}  // namespace tmn::test
