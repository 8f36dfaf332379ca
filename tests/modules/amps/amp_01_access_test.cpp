/*
 * Checks how amp_01 exposes its preset block and live processing objects to panels and tweak
 * dialogs. Records are looked up by byte offset and type, live tubes and filters are found by the
 * same offsets, a change to the live character filter is heard on the next render, and the panel
 * comes from the PanelFactory creator registered under "amp_01".
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/bridge/panel_factory.h"
#include "modules/amps/amp_01.h"
#include "tests/modules/amps/amp_01_records.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// Records that the panels and tweak dialogs reach, with the field type each offset must hold.
TEST(Amp01Access, RecordsAtTheirOffsets) {
    TestEngine engine;
    amp_01 amp(&engine);
    // The block start is found from the input-filter record minus its own offset, so every other
    // record's offset is measured against that same base.
    auto* base =
        reinterpret_cast<const std::uint8_t*>(amp.record<GenfilterSettings>(kAmp01InputFilter)) - kAmp01InputFilter;
    const struct {
        int offset;
        FieldType type;
        const void* pointer;
    } rows[] = {
        {kAmp01Preamp1, FieldType::Tube, amp.record<TubeParameters>(kAmp01Preamp1)},
        {kAmp01Preamp2, FieldType::Tube, amp.record<TubeParameters>(kAmp01Preamp2)},
        {kAmp01Power, FieldType::Tube, amp.record<TubeParameters>(kAmp01Power)},
        {kAmp01Tonestack, FieldType::Tonestack, amp.record<TonestackSettings>(kAmp01Tonestack)},
        {kAmp01Character, FieldType::Genfilter, amp.record<GenfilterSettings>(kAmp01Character)},
        {kAmp01Supply, FieldType::PowerSupply, amp.record<PowerSupplySettings>(kAmp01Supply)},
        {kAmp01Transformer, FieldType::Transformer, amp.record<TransformerSettings>(kAmp01Transformer)},
    };
    for (const auto& row : rows) {
        ASSERT_NE(row.pointer, nullptr) << row.offset;
        EXPECT_EQ(static_cast<const std::uint8_t*>(row.pointer) - base, row.offset);
        // Each record must also appear in the preset layout under that offset with the matching
        // field type.
        EXPECT_NE(findRecord(amp.presetLayout(), row.offset, row.type), nullptr);
    }
    // Lookups return null for a type that does not match, for an offset inside a record rather
    // than at its start, and for an offset past the block.
    EXPECT_EQ(amp.record<TubeParameters>(kAmp01Tonestack), nullptr) << "a record of another type";
    EXPECT_EQ(amp.record<GenfilterSettings>(kAmp01Character + 1), nullptr) << "an offset inside a record";
    EXPECT_EQ(amp.record<TonestackSettings>(5000), nullptr);
}

// The live-object answers the panel frame and the tweak dialog use.
TEST(Amp01Access, LiveObjectSourceAnswersByOffset) {
    TestEngine engine;
    auto* amp = new amp_01(&engine);
    engine.insertModule(amp);
    LiveObjectSource& source = *amp;
    // Each of the three tube stages answers with exactly one tube, the same object liveTube
    // returns, and with no filters or level gain.
    for (int offset : {kAmp01Preamp1, kAmp01Preamp2, kAmp01Power}) {
        const LiveObjects objects = source.liveObjects(offset);
        EXPECT_EQ(objects.tubes, amp->liveTube(offset)) << offset;
        EXPECT_NE(objects.tubes, nullptr) << offset;
        EXPECT_EQ(objects.tubeCount, 1) << offset;
        EXPECT_EQ(objects.filters, nullptr) << offset;
        EXPECT_EQ(objects.levelGain, nullptr) << offset;
    }
    const LiveObjects character = source.liveObjects(kAmp01Character);
    EXPECT_EQ(character.filters, amp->liveFilter(kAmp01Character));
    EXPECT_NE(character.filters, nullptr);
    EXPECT_EQ(character.filterCount, 1);
    EXPECT_EQ(character.tubes, nullptr);
    // Offsets with no live object give an empty answer with zero counts: negatives, zero, records
    // with no live tube or filter, an offset inside a stage, the block size itself and beyond.
    for (int offset : {-4, 0, kAmp01InputFilter, kAmp01OutputEqualiser, kAmp01Tonestack, kAmp01Preamp1 + 1,
                       kAmp01Supply, kAmp01Transformer, kAmp01BlockBytes, 5000}) {
        EXPECT_TRUE(source.liveObjects(offset).empty()) << offset;
        EXPECT_EQ(source.liveObjects(offset).tubeCount, 0) << offset;
        EXPECT_EQ(source.liveObjects(offset).filterCount, 0) << offset;
    }
}

TEST(Amp01Access, LiveObjectsBehindTheRecords) {
    TestEngine engine;
    auto* amp = new amp_01(&engine);
    // This is set on the record before insertModule. The power stage's live tube then reports -3
    // dB, while the second preamp keeps its -16 dB.
    amp->record<TubeParameters>(kAmp01Power)->outputLevelDb = -3.0f;
    engine.insertModule(amp);
    qwxTube* stages[] = {amp->liveTube(kAmp01Preamp1), amp->liveTube(kAmp01Preamp2), amp->liveTube(kAmp01Power)};
    for (qwxTube* stage : stages) {
        ASSERT_NE(stage, nullptr);
    }
    EXPECT_NE(stages[0], stages[1]);
    EXPECT_NE(stages[1], stages[2]);
    EXPECT_EQ(stages[1]->parameters().outputLevelDb, -16.0f);
    EXPECT_EQ(stages[2]->parameters().outputLevelDb, -3.0f);
    EXPECT_EQ(stages[2]->parameters().type, kTubeEL84);
    EXPECT_EQ(amp->liveTube(kAmp01Tonestack), nullptr);
    EXPECT_EQ(amp->liveFilter(kAmp01OutputEqualiser), nullptr);
    ASSERT_NE(amp->liveFilter(kAmp01Character), nullptr);
    EXPECT_EQ(amp->liveFilter(kAmp01Character)->frequency(), 120.0f);
}

// The tweak dialog changes the live character filter; the next block already hears it.
TEST(Amp01Access, LiveCharacterFilterActsWithoutPreparation) {
    // Two identical amplifiers on separate engines first render identical output, so the later
    // difference comes only from the gain change on b.
    TestEngine engineA, engineB;
    auto* a = new amp_01(&engineA);
    auto* b = new amp_01(&engineB);
    engineA.insertModule(a);
    engineB.insertModule(b);
    const std::vector<float> x = sine(100.0f, 44100.0f, 4410, 0.1f);
    EXPECT_EQ(renderModuleMono(*a, x, 256), renderModuleMono(*b, x, 256));
    b->liveFilter(kAmp01Character)->setGainDb(-12.0f);
    const std::vector<float> outA = renderModuleMono(*a, x, 256);
    const std::vector<float> outB = renderModuleMono(*b, x, 256);
    // A -12 dB cut on the character filter must lower the RMS below 80% of the untouched
    // amplifier's, with no preparation step between the change and the render.
    EXPECT_LT(rms(outB), 0.8 * rms(outA));
}

class HoldingPanel : public ModulePanel {
public:
    explicit HoldingPanel(qwxModuleCore* module) : module(module) {}
    qwxModuleCore* module;
};

TEST(Amp01Access, PanelComesFromTheFactoryByRegistryName) {
    TestEngine engine;
    amp_01 amp(&engine);
    // With no creator registered for "amp_01", getGUI yields no panel.
    EXPECT_EQ(amp.getGUI(nullptr, {}), nullptr) << "headless: nothing registered";

    std::unique_ptr<HoldingPanel> made;
    PanelFactory::instance().registerCreator("amp_01", [&made](qwxModuleCore* module, MainPanel*, PanelPosition) {
        made = std::make_unique<HoldingPanel>(module);
        return made.get();
    });
    ModulePanel* panel = amp.getGUI(nullptr, {10, 20});
    // The creator is unregistered straight after use, so it does not leak into other tests that
    // share the factory singleton.
    PanelFactory::instance().unregisterCreator("amp_01");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, made.get());
    EXPECT_EQ(made->module, &amp);
    EXPECT_EQ(amp.getPanel(), panel);
    // After destroyGUI, getPanel no longer returns the panel.
    amp.destroyGUI();
    EXPECT_EQ(amp.getPanel(), nullptr);
}

}  // namespace
}  // namespace tmn::test
