/*
 * Tests pre_07 and pre_08, two modules built on FourStageCore, mostly side by side through
 * PreparedPreamp. The tests check catalogue entries and preset sizes, the third stage's stored
 * words, pre_08's rule from presence knob to high shelf, that the divider and the other core
 * blocks are set up at each preparation rate, that gain moves the pot but not the output factor,
 * that preparation copies the stored tone-stack record over earlier knob sets, that pre_07's
 * reserved slots survive a load and re-preparation, and that presence tilts the response.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "modules/family/four_stage_core.h"
#include "modules/preamps/pre_07.h"
#include "modules/preamps/pre_08.h"
#include "modules/product/module_catalogue.h"
#include "platform/decibels.h"
#include "tests/modules/preamps/preamp_test_support.h"
#include "tests/support/module_structure.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

TEST(Pre07And08, RegistryFactsAndThirdStages) {
    PreparedPreamp<pre_07> seven("pre_07");
    PreparedPreamp<pre_08> eight("pre_08");
    ASSERT_NE(seven.module, nullptr);
    ASSERT_NE(eight.module, nullptr);
    EXPECT_STREQ(moduleCatalogue()[15].name, "pre_07");
    EXPECT_STREQ(moduleCatalogue()[16].name, "pre_08");
    EXPECT_EQ(moduleCatalogue()[15].category, 0);
    EXPECT_EQ(moduleCatalogue()[16].category, 0);
    EXPECT_EQ(seven.module->OnGetPresetSize(), 1548);
    EXPECT_EQ(eight.module->OnGetPresetSize(), 1008);

    const TubeParameters* v3Seven = seven.module->record<TubeParameters>(offsetof(Pre07PresetData, stage3));
    const TubeParameters* v3Eight = eight.module->record<TubeParameters>(offsetof(Pre08PresetData, stage3));
    ASSERT_NE(v3Seven, nullptr);
    ASSERT_NE(v3Eight, nullptr);
    // The third stage's word 29 is −12 in pre_07 and −18 in pre_08; only pre_08 sets word 23 to
    // 10.
    EXPECT_EQ(tubeWord(v3Seven, 29), -12.0f);
    EXPECT_EQ(tubeWord(v3Eight, 29), -18.0f);
    EXPECT_EQ(tubeWord(v3Eight, 23), 10.0f);
    EXPECT_NE(tubeWord(v3Seven, 23), 10.0f) << "pre_07's third stage keeps the type's word 23";
    // record<TubeParameters> gives null at a reserved slot's offset.
    EXPECT_EQ(seven.module->record<TubeParameters>(offsetof(Pre07PresetData, reservedStage1)), nullptr)
        << "reserved slots are not valve records";
}

TEST(Pre07And08, PresenceRule) {
    struct Row {
        float knob;
        float gainDb;
        float hz;
    };
    // The gains agree with −10 + 0.6 × knob dB: knob 5 gives −7 and knob 10 gives −4.
    const Row rows[] = {{5.0f, -7.0f, 1537.7f}, {0.0f, -10.0f, 2411.4f}, {10.0f, -4.0f, 1128.8f}};
    PreparedPreamp<pre_08> p("pre_08");
    for (const Row& row : rows) {
        const PresenceFilter rule = presenceToFilter(row.knob);
        EXPECT_NEAR(rule.gainDb, row.gainDb, 1e-5f) << row.knob;
        EXPECT_NEAR(rule.hz, row.hz, 0.05f) << row.knob;
        p.module->setParameter(199, row.knob);
        // Exact equality: setting parameter 199 hands presenceToFilter's result straight to the
        // last shelf.
        EXPECT_EQ(p.module->core().lastShelf().gainDb(), rule.gainDb) << row.knob;
        EXPECT_EQ(p.module->core().lastShelf().frequency(), rule.hz) << row.knob;
        EXPECT_EQ(p.module->core().lastShelf().type(), qwxGenfilter::kHighShelf);
    }
}

// The fixed divider's corner is a property of its parts, not of the rate.
TEST(Pre07And08, FixedDividerCornerAtEveryRate) {
    PreparedPreamp<pre_07> seven("pre_07");
    PreparedPreamp<pre_08> eight("pre_08");
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        prepareAt(seven.engine, *seven.module, rate);
        prepareAt(eight.engine, *eight.module, rate);
        for (const FourStageCore* core : {&seven.module->core(), &eight.module->core()}) {
            // The divider's corner stays near 2029.3 Hz and its ratio at 0.24 at every rate, while
            // its filter runs at the prepared rate.
            EXPECT_NEAR(core->divider().networkFilter().frequency(), 2029.3f, 0.1f) << rate;
            EXPECT_EQ(core->divider().networkFilter().sampleRate(), rate);
            EXPECT_EQ(core->divider().ratio(), 0.24f);
            EXPECT_EQ(core->gainPot().sampleRate(), rate);
            EXPECT_EQ(core->highCut().frequency(), 17000.0f);
            EXPECT_EQ(core->inputShelf().frequency(), 147.0f);
            EXPECT_EQ(core->inputShelf().gainDb(), -3.6f);
            EXPECT_EQ(core->lastShelf().sampleRate(), rate);
        }
        // pre_07's last shelf is the same 434.84958 Hz, −1 dB shelf at every rate.
        EXPECT_EQ(seven.module->core().lastShelf().frequency(), 434.84958f);
        EXPECT_EQ(seven.module->core().lastShelf().gainDb(), -1.0f);
    }
}

TEST(Pre07And08, GainMovesThePotAndLeavesTheOutputGain) {
    PreparedPreamp<pre_07> seven("pre_07");
    PreparedPreamp<pre_08> eight("pre_08");
    for (qwxModuleCore* module :
         {static_cast<qwxModuleCore*>(seven.module), static_cast<qwxModuleCore*>(eight.module)}) {
        // outputGainFactor is called on the concrete type, so the lambda picks the module under
        // test by comparing pointers.
        const auto gainOf = [&] {
            return module == seven.module ? seven.module->outputGainFactor() : eight.module->outputGainFactor();
        };
        // The pot is bound once by reference; the reads after each set see the same object updated
        // in place.
        const auto& pot = module == seven.module ? seven.module->core().gainPot() : eight.module->core().gainPot();
        // The default factor is −34 dB, about 0.0197, and gain leaves it there; level 10 raises it
        // by 10 dB.
        EXPECT_EQ(gainOf(), gainFromDb(-34.0f));
        EXPECT_NEAR(gainOf(), 0.0197f, 5e-5f);
        module->setParameter(106, 0.0f);
        EXPECT_EQ(pot.ratio(), 0.0f);
        EXPECT_EQ(gainOf(), gainFromDb(-34.0f));
        module->setParameter(106, 10.0f);
        EXPECT_EQ(pot.ratio(), 1.0f);
        EXPECT_EQ(gainOf(), gainFromDb(-34.0f));
        module->setParameter(28, 10.0f);
        EXPECT_EQ(gainOf(), gainFromDb(-24.0f));
    }
}

TEST(Pre07And08, ToneSetBeforePreparationReachesBothCopies) {
    TestEngine engine;
    auto* seven = new pre_07(&engine);
    // Before insertion, setting the bass updates both the core's tone stack and the stored record,
    // as the getter shows.
    seven->setParameter(1, 8.0f);
    EXPECT_EQ(seven->core().toneStack().settings().bass, 8.0f);
    float stored = 0.0f;
    seven->getParameter(1, &stored);
    EXPECT_EQ(stored, 8.0f);
    // Only the stored record is changed here, so the value the core ends with shows which copy
    // preparation reads.
    seven->record<TonestackSettings>(offsetof(Pre07PresetData, tonestack))->bass = 2.0f;
    engine.insertModule(seven);
    EXPECT_EQ(seven->core().toneStack().settings().bass, 2.0f) << "preparation copies the block's record again";
}

TEST(Pre07And08, Pre07ReservedSlotsRoundTrip) {
    PreparedPreamp<pre_07> p("pre_07");
    std::vector<std::uint8_t> block = p.module->OnGetPreset();
    for (std::size_t offset : {offsetof(Pre07PresetData, reservedStage1), offsetof(Pre07PresetData, reservedStage2),
                               offsetof(Pre07PresetData, reservedStage3)}) {
        for (std::size_t k = 0; k < 180; ++k) {
            // Each slot gets the pattern k × 13 + offset truncated to a byte, so any byte lost or
            // shifted would fail the comparison.
            block[offset + k] = static_cast<std::uint8_t>(k * 13 + offset);
        }
    }
    p.module->OnSetPreset(block.data(), static_cast<int>(block.size()));
    p.module->unprepare();
    p.module->prepare();
    // The whole block, reserved slots included, must come back byte for byte after load and
    // re-preparation.
    EXPECT_EQ(p.module->OnGetPreset(), block);
}

TEST(Pre07And08, Pre08PresenceRaisesTheHighs) {
    const auto tilt = [](float presence) {
        const double high = ModuleUnderTest("pre_08", {{199, presence}}).toneMagnitude(5000.0f, 0.01f);
        const double low = ModuleUnderTest("pre_08", {{199, presence}}).toneMagnitude(200.0f, 0.01f);
        // Tilt in dB between a 5 kHz and a 200 Hz tone, each measured on a fresh module.
        return 20.0 * std::log10(high / low);
    };
    // Presence 10 must tilt the response more than 3 dB further towards the highs than presence 0.
    EXPECT_GT(tilt(10.0f), tilt(0.0f) + 3.0);
}

}  // namespace
}  // namespace tmn::test
