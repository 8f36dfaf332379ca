/*
 * Exercises the shared module base through a stereo test module in a test engine. It covers
 * parameter accessors and the enabled switch the base keeps for itself, panels built by a
 * registered creator, bridge calls made only when a panel exists, and idempotent preparation. It
 * also checks the sample helpers and the 2x down- and upsamplers against a fresh half-band pair.
 * Most edge cases are member functions run from one parameterized table, so each one gets a new
 * fixture and its own test name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/halfband_pair.h"
#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/panel_factory.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/test_engine.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

// A module panel that only exists.
class FakePanel : public ModulePanel {};

// An engine with a recording bridge and a panel creator for the switch module, plus one such module in its chain.
class ModuleBaseTest : public ::testing::Test {
protected:
    // Member initializers run before this body, so bridgeFactory is already installed when the
    // engine is created here; bridge() depends on the engine's bridge being a RecordingGuiBridge.
    ModuleBaseTest() {
        // Each creation adds one FakePanel owned by the fixture and returns its raw pointer, so
        // panels.size() counts how often the base asked for a panel.
        PanelFactory::instance().registerCreator("test_stereo", [this](qwxModuleCore*, MainPanel*, PanelPosition) {
            panels.push_back(std::make_unique<FakePanel>());
            return panels.back().get();
        });
        engine = std::make_unique<TestEngine>();
        module = new SwitchAndIntModule(engine.get());
        engine->insertModule(module);
    }
    ~ModuleBaseTest() override {
        // The engine, and with it the module in its chain, goes before the creator is
        // unregistered; the panels member is still alive at this point.
        engine.reset();
        PanelFactory::instance().unregisterCreator("test_stereo");
    }

    RecordingGuiBridge& bridge() { return static_cast<RecordingGuiBridge&>(engine->getGuiBridge()); }

public:
    // The module base's edge cases, run from one table below.
    void enabledSwitchIsHandledByTheBase();
    void guiIsCreatedOnceAndRecreatedAfterDestroy();
    void downsamplerPairsFollowThePendingSample();
    void upsamplerRepeatsBeforeFiltering();

    ScopedGuiBridgeFactory bridgeFactory{[] { return std::make_unique<RecordingGuiBridge>(); }};
    std::vector<std::unique_ptr<FakePanel>> panels;
    std::unique_ptr<TestEngine> engine;
    SwitchAndIntModule* module = nullptr;
};

void ModuleBaseTest::enabledSwitchIsHandledByTheBase() {
    ASSERT_TRUE(module->isActive());
    // Switch 114 is taken by the base: the module's own setter is never called, while isActive and
    // the getter follow the new value.
    EXPECT_TRUE(module->setSwitchParameter(114, false));
    EXPECT_FALSE(module->isActive());
    EXPECT_EQ(module->setCalls, 0);
    bool on = true;
    EXPECT_TRUE(module->getSwitchParameter(114, &on));
    EXPECT_FALSE(on);
    EXPECT_TRUE(module->setSwitchParameter(114, true));
    EXPECT_TRUE(module->getSwitchParameter(114, &on));
    EXPECT_TRUE(on);
    EXPECT_TRUE(module->isActive());
}

// Switch 19 and int 14 are accepted and read back, while float 3 is refused; the string and array
// accessors report false for this module.
TEST_F(ModuleBaseTest, AccessorsPassTheirKindOfValueAndTheModulesAnswer) {
    EXPECT_TRUE(module->setSwitchParameter(19, true));
    EXPECT_TRUE(module->setIntParameter(14, 37));
    EXPECT_FALSE(module->setParameter(3, 1.0f));
    bool on = false;
    int value = 0;
    float unknown = 0.0f;
    EXPECT_TRUE(module->getSwitchParameter(19, &on));
    EXPECT_TRUE(on);
    EXPECT_TRUE(module->getIntParameter(14, &value));
    EXPECT_EQ(value, 37);
    EXPECT_FALSE(module->getParameter(3, &unknown));
    std::string text;
    EXPECT_FALSE(module->setStringParameter("x"));
    EXPECT_FALSE(module->getStringParameter(text));
    std::vector<float> samples(1024);
    EXPECT_FALSE(module->getArrayParameter(samples.data()));
}

void ModuleBaseTest::guiIsCreatedOnceAndRecreatedAfterDestroy() {
    ModulePanel* first = module->getGUI(nullptr, {10, 20});
    ASSERT_NE(first, nullptr);
    // A second call returns the existing panel and ignores the new position, so no second creation
    // happens.
    EXPECT_EQ(module->getGUI(nullptr, {0, 0}), first);
    EXPECT_EQ(panels.size(), 1u);

    // Destroying clears the panel and sends exactly one destroyPanel request through the bridge,
    // so the next getGUI has to build a new panel.
    module->destroyGUI();
    EXPECT_EQ(module->getPanel(), nullptr);
    ASSERT_EQ(bridge().count(GuiCallKind::destroyPanel), 1u);
    ModulePanel* second = module->getGUI(nullptr, {0, 0});
    EXPECT_EQ(panels.size(), 2u);
    EXPECT_NE(second, first);
}

TEST_F(ModuleBaseTest, PanelRequestsGoThroughTheBridgeOnlyWhenAPanelExists) {
    bridge().clear();
    // Without a panel, neither request reaches the bridge.
    module->refreshPanelEnabledState();
    module->savePanelScreenshot();
    EXPECT_EQ(bridge().callCount(), 0u);
    ModulePanel* panel = module->getGUI(nullptr, {0, 0});
    module->refreshPanelEnabledState();
    module->savePanelScreenshot();
    ASSERT_EQ(bridge().callCount(), 2u);
    EXPECT_EQ(bridge().call(0).kind, GuiCallKind::postReflect);
    EXPECT_TRUE(bridge().call(0).flag);
    EXPECT_EQ(bridge().call(0).panel, panel);
    EXPECT_EQ(bridge().call(1).kind, GuiCallKind::saveScreenshot);
    EXPECT_EQ(bridge().call(1).panel, panel);
}

TEST_F(ModuleBaseTest, PreparationIsIdempotentSkipsTheAudioAndReflectsThePanel) {
    // The fixture's setup already prepared the module once, so this prepare changes nothing.
    EXPECT_EQ(module->prepareCount, 1);
    module->prepare();
    EXPECT_EQ(module->prepareCount, 1);

    module->getGUI(nullptr, {0, 0});
    // Unpreparing twice runs the module's own unprepare only once and leaves it inactive; the next
    // prepare reflects the panel created just before, with a false flag.
    module->unprepare();
    module->unprepare();
    EXPECT_EQ(module->unprepareCount, 1);
    EXPECT_FALSE(module->isActive());
    bridge().clear();
    module->prepare();
    EXPECT_EQ(module->prepareCount, 2);
    ASSERT_EQ(bridge().count(GuiCallKind::postReflect), 1u);
    EXPECT_EQ(bridge().call(0).panel, module->getPanel());
    EXPECT_FALSE(bridge().call(0).flag);
    EXPECT_EQ(engine->getSkipCount(), 0);
}

TEST_F(ModuleBaseTest, HelpersAndDerivedSizes) {
    EXPECT_EQ(module->getChannelMode(), 2);
    MonoPassThrough mono(engine.get());
    mono.resetChannelMode();
    EXPECT_EQ(mono.getChannelMode(), 1);
    PresetBlockModule presets(engine.get());
    EXPECT_EQ(presets.getPresetBlockSize(), PresetBlockModule::kPresetBytes + 8);
    engine->setSampleRate(96000.0f);
    EXPECT_EQ(module->getProcessingRate(), 96000.0f);

    float a[3] = {1.0f, -2.0f, 0.5f};
    const float b[3] = {3.0f, 2.0f, 0.25f};
    // mixToMono averages into an output that may alias the first input: (1+3)/2 = 2, (-2+2)/2 = 0,
    // (0.5+0.25)/2 = 0.375.
    qwxModuleCore::mixToMono(a, a, b, 3);
    EXPECT_EQ(std::vector<float>(a, a + 3), (std::vector<float>{2.0f, 0.0f, 0.375f}));
    float right[3] = {};
    qwxModuleCore::duplicateToStereo(a, a, right, 3);
    EXPECT_EQ(std::vector<float>(right, right + 3), (std::vector<float>{2.0f, 0.0f, 0.375f}));
    // Scaling by -2 turns the 0 into -0.0, which compares equal to 0.0 anyway.
    qwxModuleCore::scaleSamples(right, 3, -2.0f);
    EXPECT_EQ(std::vector<float>(right, right + 3), (std::vector<float>{-4.0f, -0.0f, -0.75f}));
}

// Two high-rate values through a fresh reference pair, as the downsampler combines them.
struct ReferenceDownsampler {
    HalfbandPair pair = HalfbandPair::order4();
    // Both values pass through channel 0 of one pair in order, and their filtered results are
    // averaged. One object per case keeps filter state in step with the module's downsampler.
    float operator()(float x1, float x2) {
        const float h1 = processHalfband(0, pair, x1);
        const float h2 = processHalfband(0, pair, x2);
        return (h1 + h2) * 0.5f;
    }
};

// A prepared downsampler starts with a pending zero, so its first pair is (0, first value). An odd
// count leaves the last value pending for the next block. Each call returns how many low-rate
// values it wrote to the front of the block.
void ModuleBaseTest::downsamplerPairsFollowThePendingSample() {
    struct Case {
        const char* name;
        std::vector<std::vector<float>> blocks;                   // high-rate blocks in order
        std::vector<std::vector<std::pair<float, float>>> pairs;  // expected input pairs per block
    };
    const float a = 0.1f, b = -0.2f, c = 0.3f, d = 0.4f, e = -0.5f, f = 0.6f, g = 0.7f, h = -0.8f, i = 0.9f, j = 0.25f;
    const Case cases[] = {
        {"fresh: (0, a), (b, c), d kept", {{a, b, c, d}, {e}}, {{{0.0f, a}, {b, c}}, {{d, e}}}},
        {"not pending: (a, b), (c, d), e kept; then (e, f), (g, h), (i, j)",
         {{0.0f}, {a, b, c, d, e}, {f, g, h, i, j}},
         {{{0.0f, 0.0f}}, {{a, b}, {c, d}}, {{e, f}, {g, h}, {i, j}}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new module per case starts from the fresh state; it is not inserted into the chain, so
        // it is prepared by hand.
        StereoPassThrough fresh(engine.get());
        fresh.prepare();
        ReferenceDownsampler reference;
        for (std::size_t k = 0; k < testCase.blocks.size(); ++k) {
            std::vector<float> block = testCase.blocks[k];
            const int m = fresh.downsample2x(0, block.data(), static_cast<int>(block.size()));
            ASSERT_EQ(m, static_cast<int>(testCase.pairs[k].size()));
            for (int n = 0; n < m; ++n)
                EXPECT_EQ(block[n], reference(testCase.pairs[k][n].first, testCase.pairs[k][n].second));
        }
    }
}

void ModuleBaseTest::upsamplerRepeatsBeforeFiltering() {
    const float a = 0.5f, b = -0.25f;
    std::vector<float> block = {a, b, 0.0f, 0.0f};
    // Two low-rate values fill four high-rate samples on channel 1. The result must equal each
    // value repeated and then filtered through channel 1 of a fresh pair, bit for bit.
    ASSERT_TRUE(module->upsample2x(2, block.data(), 4, 1));
    HalfbandPair reference = HalfbandPair::order4();
    const float repeated[4] = {a, a, b, b};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(block[k], processHalfband(1, reference, repeated[k])) << k;
}

struct BaseCase {
    const char* name;
    void (ModuleBaseTest::*run)();
};

const BaseCase kBaseCases[] = {
    {"EnabledSwitchIsHandledByTheBase", &ModuleBaseTest::enabledSwitchIsHandledByTheBase},
    {"GuiIsCreatedOnceAndRecreatedAfterDestroy", &ModuleBaseTest::guiIsCreatedOnceAndRecreatedAfterDestroy},
    {"DownsamplerPairsFollowThePendingSample", &ModuleBaseTest::downsamplerPairsFollowThePendingSample},
    {"UpsamplerRepeatsBeforeFiltering", &ModuleBaseTest::upsamplerRepeatsBeforeFiltering},
};

class ModuleBaseEdgeCase : public ModuleBaseTest, public ::testing::WithParamInterface<BaseCase> {};

TEST_P(ModuleBaseEdgeCase, OnAStereoModuleInATestEngine) { (this->*GetParam().run)(); }

// The table's names become the test names.
INSTANTIATE_TEST_SUITE_P(Cases, ModuleBaseEdgeCase, ::testing::ValuesIn(kBaseCases),
                         [](const ::testing::TestParamInfo<BaseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tmn::test
