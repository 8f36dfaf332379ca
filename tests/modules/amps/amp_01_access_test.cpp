#include <gtest/gtest.h>

#include <memory>

#include "engine/bridge/panel_factory.h"
#include "modules/amps/amp_01.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// Records that the panels and tweak dialogs reach, with the field type each offset must hold.
TEST(Amp01Access, RecordsAtTheirOffsets) {
    TestEngine engine;
    amp_01 amp(&engine);
    auto* base = reinterpret_cast<const std::uint8_t*>(amp.record<GenfilterSettings>(32)) - 32;
    const struct {
        int offset;
        FieldType type;
        const void* pointer;
    } rows[] = {
        {548, FieldType::Tube, amp.record<TubeParameters>(548)},
        {728, FieldType::Tube, amp.record<TubeParameters>(728)},
        {908, FieldType::Tube, amp.record<TubeParameters>(908)},
        {212, FieldType::Tonestack, amp.record<TonestackSettings>(212)},
        {360, FieldType::Genfilter, amp.record<GenfilterSettings>(360)},
        {1088, FieldType::PowerSupply, amp.record<PowerSupplySettings>(1088)},
        {1168, FieldType::Transformer, amp.record<TransformerSettings>(1168)},
    };
    for (const auto& row : rows) {
        ASSERT_NE(row.pointer, nullptr) << row.offset;
        EXPECT_EQ(static_cast<const std::uint8_t*>(row.pointer) - base, row.offset);
        EXPECT_NE(findRecord(amp.presetLayout(), row.offset, row.type), nullptr);
    }
    EXPECT_EQ(amp.record<TubeParameters>(212), nullptr) << "a record of another type";
    EXPECT_EQ(amp.record<GenfilterSettings>(361), nullptr) << "an offset inside a record";
    EXPECT_EQ(amp.record<TonestackSettings>(5000), nullptr);
}

// The live-object answers the panel frame and the tweak dialog use.
TEST(Amp01Access, LiveObjectSourceAnswersByOffset) {
    TestEngine engine;
    auto* amp = new amp_01(&engine);
    engine.insertModule(amp);
    LiveObjectSource& source = *amp;
    for (int offset : {548, 728, 908}) {
        const LiveObjects objects = source.liveObjects(offset);
        EXPECT_EQ(objects.tubes, amp->liveTube(offset)) << offset;
        EXPECT_NE(objects.tubes, nullptr) << offset;
        EXPECT_EQ(objects.tubeCount, 1) << offset;
        EXPECT_EQ(objects.filters, nullptr) << offset;
        EXPECT_EQ(objects.levelGain, nullptr) << offset;
    }
    const LiveObjects character = source.liveObjects(360);
    EXPECT_EQ(character.filters, amp->liveFilter(360));
    EXPECT_NE(character.filters, nullptr);
    EXPECT_EQ(character.filterCount, 1);
    EXPECT_EQ(character.tubes, nullptr);
    for (int offset : {-4, 0, 32, 176, 212, 549, 1088, 1168, 1300, 5000}) {
        EXPECT_TRUE(source.liveObjects(offset).empty()) << offset;
        EXPECT_EQ(source.liveObjects(offset).tubeCount, 0) << offset;
        EXPECT_EQ(source.liveObjects(offset).filterCount, 0) << offset;
    }
}

TEST(Amp01Access, LiveObjectsBehindTheRecords) {
    TestEngine engine;
    auto* amp = new amp_01(&engine);
    amp->record<TubeParameters>(908)->outputLevelDb = -3.0f;
    engine.insertModule(amp);
    qwxTube* stages[] = {amp->liveTube(548), amp->liveTube(728), amp->liveTube(908)};
    for (qwxTube* stage : stages) {
        ASSERT_NE(stage, nullptr);
    }
    EXPECT_NE(stages[0], stages[1]);
    EXPECT_NE(stages[1], stages[2]);
    EXPECT_EQ(stages[1]->parameters().outputLevelDb, -16.0f);
    EXPECT_EQ(stages[2]->parameters().outputLevelDb, -3.0f);
    EXPECT_EQ(stages[2]->parameters().type, kTubeEL84);
    EXPECT_EQ(amp->liveTube(212), nullptr);
    EXPECT_EQ(amp->liveFilter(176), nullptr);
    ASSERT_NE(amp->liveFilter(360), nullptr);
    EXPECT_EQ(amp->liveFilter(360)->frequency(), 120.0f);
}

// The tweak dialog changes the live character filter; the next block already hears it.
TEST(Amp01Access, LiveCharacterFilterActsWithoutPreparation) {
    TestEngine engineA, engineB;
    auto* a = new amp_01(&engineA);
    auto* b = new amp_01(&engineB);
    engineA.insertModule(a);
    engineB.insertModule(b);
    const std::vector<float> x = sine(100.0f, 44100.0f, 4410, 0.1f);
    EXPECT_EQ(renderModuleMono(*a, x, 256), renderModuleMono(*b, x, 256));
    b->liveFilter(360)->setGainDb(-12.0f);
    const std::vector<float> outA = renderModuleMono(*a, x, 256);
    const std::vector<float> outB = renderModuleMono(*b, x, 256);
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
    EXPECT_EQ(amp.getGUI(nullptr, {}), nullptr) << "headless: nothing registered";

    std::unique_ptr<HoldingPanel> made;
    PanelFactory::instance().registerCreator("amp_01", [&made](qwxModuleCore* module, MainPanel*, PanelPosition) {
        made = std::make_unique<HoldingPanel>(module);
        return made.get();
    });
    ModulePanel* panel = amp.getGUI(nullptr, {10, 20});
    PanelFactory::instance().unregisterCreator("amp_01");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, made.get());
    EXPECT_EQ(made->module, &amp);
    EXPECT_EQ(amp.getPanel(), panel);
    amp.destroyGUI();
    EXPECT_EQ(amp.getPanel(), nullptr);
}

}  // namespace
}  // namespace tmn::test
