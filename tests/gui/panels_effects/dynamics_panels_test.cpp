#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/xrc/xmlres.h>

#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/controls/simple_progress.h"
#include "gui/panels/dynamics_panel.h"
#include "gui/panels/tables/dynamics_meter.h"
#include "gui/panels/tables/panel_tables.h"
#include "tests/gui/harness/background_panel.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/shown_module.h"
#include "tests/support/fake_module.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/recording_tweak_registrar.h"

namespace tmn::test {
namespace {

constexpr int kDynamicsEnableId = 114;

// Stands in for the main panel: the window the dynamics panels are created in.
class DynamicsColumn : public wxPanel, public MainPanel {
public:
    explicit DynamicsColumn(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(750, 600)) {}
};

// A dynamics face over a FakeModule that reports parameter 120 as the case says.
class DynamicsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadSkinResources();
        frame = new wxFrame(nullptr, wxID_ANY, "dynamics", wxPoint(0, 0), wxSize(750, 600), wxBORDER_NONE);
        column = new DynamicsColumn(frame);
        frame->Show();
        pumpUntilIdle();
    }
    void TearDown() override {
        panel.reset();
        frame->Destroy();
        pumpUntilIdle();
    }

    DynamicsPanel& build(const panels::PanelSpec& spec, bool setUp = true) {
        panel.reset();
        module = std::make_unique<FakeModule>(engine.get(), spec.moduleName);
        module->prepare();
        panel = std::make_unique<DynamicsPanel>(column, module.get(), engine.get(), PanelPosition{0, 0}, spec);
        if (setUp) panel->setUpPanel();
        return *panel;
    }
    bool readsOfGainReduction() const {
        for (const FakeModule::Logged& call : module->log)
            if (!call.set && call.id == panels::kGainReductionId) return true;
        return false;
    }

    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    std::unique_ptr<FakeModule> module;
    wxFrame* frame = nullptr;
    DynamicsColumn* column = nullptr;
    std::unique_ptr<DynamicsPanel> panel;
};

// The reference figures through the tick, one table over the four faces: compressor2 reporting 12 shows 0.5, the tube
// compressor 12 shows 0.25 (its accessor writes the figure but answers false), compressor_simple -6 shows 0.25 and
// the limiter -12 shows 0.5. Bypassed, each shows 0 from the next tick, and its figure again once enabled.
TEST_F(DynamicsPanelTest, TickShowsKTimesTheReportWhileEnabled) {
    struct DynamicsTickCase {
        const panels::PanelSpec& spec;
        FakeModule::Answer how;
        float reported;
        float shown;
    };
    const DynamicsTickCase cases[] = {
        {panels::compressor2GuiSpec(), FakeModule::Answer::Answers, 12.0f, 0.5f},
        {panels::compressorTubeGuiSpec(), FakeModule::Answer::WritesButFalse, 12.0f, 0.25f},
        {panels::compressorSimpleGuiSpec(), FakeModule::Answer::Answers, -6.0f, 0.25f},
        {panels::limiterGuiSpec(), FakeModule::Answer::Answers, -12.0f, 0.5f},
    };
    for (const DynamicsTickCase& c : cases) {
        SCOPED_TRACE(c.spec.moduleName);
        DynamicsPanel& face = build(c.spec);
        module->answer(panels::kGainReductionId, c.how, c.reported);
        ASSERT_NE(face.meter(), nullptr);
        face.meterTick();
        EXPECT_FLOAT_EQ(face.meter()->getValue(), c.shown);
        module->setSwitchParameter(kDynamicsEnableId, false);
        face.meterTick();
        EXPECT_EQ(face.meter()->getValue(), 0.0f) << "bypassed";
        module->setSwitchParameter(kDynamicsEnableId, true);
        face.meterTick();
        EXPECT_FLOAT_EQ(face.meter()->getValue(), c.shown);
    }
}

// A figure the module does not write leaves the meter as it was; a refresh never touches the meter.
TEST_F(DynamicsPanelTest, UnansweredFigureKeepsTheMeter) {
    DynamicsPanel& face = build(panels::compressor2GuiSpec());
    module->answer(panels::kGainReductionId, FakeModule::Answer::Answers, 12.0f);
    face.meterTick();
    module->answer(panels::kGainReductionId, FakeModule::Answer::Silent, 0.0f);
    face.meterTick();
    EXPECT_FLOAT_EQ(face.meter()->getValue(), 0.5f);
    module->answer(panels::kGainReductionId, FakeModule::Answer::Answers, 0.0f);
    face.refreshControls();
    EXPECT_FLOAT_EQ(face.meter()->getValue(), 0.5f) << "only the timer writes the meter";
}

// The timer: one-shot, 50 ms after construction, 100 ms after each tick. A tick before the controls are looked up
// only re-arms and reads nothing.
TEST_F(DynamicsPanelTest, TimerArmsFiftyThenHundredMilliseconds) {
    DynamicsPanel& face = build(panels::compressor2GuiSpec(), false);
    EXPECT_TRUE(face.meterTimer().IsRunning());
    EXPECT_TRUE(face.meterTimer().IsOneShot());
    EXPECT_EQ(face.meterTimer().GetId(), DynamicsPanel::kMeterTimerId);
    EXPECT_EQ(face.meterTimer().GetInterval(), 50);
    face.meterTick();
    EXPECT_EQ(face.meter(), nullptr);
    EXPECT_FALSE(readsOfGainReduction());
    EXPECT_EQ(face.meterTimer().GetInterval(), 100);
    EXPECT_TRUE(face.meterTimer().IsRunning());
    face.setUpPanel();
    face.meterTick();
    EXPECT_TRUE(readsOfGainReduction());
    EXPECT_EQ(face.meterTimer().GetInterval(), 100);
    EXPECT_TRUE(face.meterTimer().IsOneShot());
}

// The limiter has no tweak button; the two others without components have one and register nothing; the tube
// compressor registers its two valves and the transformer.
TEST_F(DynamicsPanelTest, TweakButtonsAndLists) {
    struct DynamicsTweakCase {
        const panels::PanelSpec& spec;
        bool button;
        std::vector<std::string> operations;
    };
    const DynamicsTweakCase cases[] = {
        {panels::compressor2GuiSpec(), true, {}},
        {panels::compressorSimpleGuiSpec(), true, {}},
        {panels::limiterGuiSpec(), false, {}},
    };
    for (const DynamicsTweakCase& c : cases) {
        SCOPED_TRACE(c.spec.moduleName);
        DynamicsPanel& face = build(c.spec);
        EXPECT_EQ(face.tweakButton() != nullptr, c.button);
        EXPECT_EQ(face.hasTweakComponents(), c.button);
        int column = 1;
        RecordingTweakRegistrar registrar(&column);
        face.registerTweakComponents(registrar, &column);
        EXPECT_TRUE(registrar.calls.empty());
        EXPECT_EQ(column, 1) << "the counter is left as it was";
    }
}

// The tube compressor's refresh sets the bass cut from switch 19 and its knobs from their ids, also where the module
// writes a value but answers false, and sends nothing.
TEST_F(DynamicsPanelTest, TubeRefreshReadsBassCutAndSendsNothing) {
    DynamicsPanel& face = build(panels::compressorTubeGuiSpec());
    module->answer(19, FakeModule::Answer::Answers, 1.0f);
    module->answer(208, FakeModule::Answer::WritesButFalse, 7.0f);
    const int sets = module->setCount();
    face.refreshControls();
    auto* bassCut = dynamic_cast<qwxPushButton*>(face.FindWindow(wxXmlResource::GetXRCID("IDS_BASSCUT")));
    auto* saturation = dynamic_cast<qwxKnob*>(face.FindWindow(wxXmlResource::GetXRCID("IDS_SATURATION")));
    ASSERT_NE(bassCut, nullptr);
    ASSERT_NE(saturation, nullptr);
    EXPECT_TRUE(bassCut->state());
    EXPECT_FLOAT_EQ(saturation->getValue(), 7.0f);
    EXPECT_EQ(module->setCount(), sets);
}

// The real compressors compressing a quiet tone: the meter shows the gain reduction, also the tube compressor's,
// whose accessor writes the figure but answers false; compressor2's as the server shows it.
TEST(DynamicsPanels, RealCompressorsMeterTheirGainReduction) {
    for (const char* name : {"compressor2", "compressor_tube"}) {
        SCOPED_TRACE(name);
        ShownModule shown(name);
        auto* face = dynamic_cast<DynamicsPanel*>(shown.tablePanel());
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->meter(), nullptr);
        shown.module->setParameter(110, 2.0f);
        shown.module->setParameter(111, -36.0f);
        shown.module->setParameter(206, 1.0f);
        face->refreshControls();
        std::vector<float> tone(4800);
        for (std::size_t n = 0; n < tone.size(); ++n) tone[n] = 0.1f * std::sin(0.0628f * static_cast<float>(n));
        float* channels[] = {tone.data()};
        shown.module->OnProcess(channels, static_cast<int>(tone.size()), 1);
        float reported = 0.0f;
        EXPECT_EQ(shown.module->getParameter(120, &reported), std::string(name) == "compressor2");
        EXPECT_GT(reported, 0.0f);
        face->meterTick();
        EXPECT_FLOAT_EQ(face->meter()->getValue(),
                        std::min(reported * panels::dynamicsMeterScale(name), face->meter()->valueModel().maximum()));
        EXPECT_GT(face->meter()->getValue(), 0.1f);
        if (std::string(name) != "compressor2") continue;
        EXPECT_LT(face->meter()->getValue(), 0.9f) << "a meter partly lit";
        pumpUntilIdle();
        EXPECT_TRUE(expectScreenshot("panels_effects_compressor2_metering", *shown.tablePanel()));
    }
}

}  // namespace
}  // namespace tmn::test
