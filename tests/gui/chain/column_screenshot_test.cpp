#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/xrc/xmlres.h>

#include "engine/bridge/panel_factory.h"
#include "engine/module/module_core.h"
#include "engine/setup/process_folders.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/chain_edit_event.h"
#include "gui/chain/chain_header_panel.h"
#include "gui/chain/main_panel.h"
#include "gui/chain/module_panel.h"
#include "gui/controls/compose.h"
#include "gui/controls/knob.h"
#include "gui/start_gui_layer.h"
#include "modules/product/module_catalogue.h"
#include "tests/gui/harness/editor_frame.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/test_panels.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/stereo_audio_thread.h"

namespace tmn::test {
namespace {

constexpr int kScreenshotColumnWidth = 750;
constexpr int kScreenshotViewHeight = 512;

// A "test_gain" panel whose background file is missing.
class MissingGainBackgroundPanel : public TestGainPanel {
public:
    using TestGainPanel::TestGainPanel;
    std::string backgroundImageName() override { return "test_gain_missing_background.jpg"; }
};

// The column's view (the scroll bar excluded) composed from the panels' buffers at their places.
qwxBitmap composedColumnView(TMNGUI& column) {
    qwxBitmap picture(kScreenshotColumnWidth, kScreenshotViewHeight);
    for (wxWindow* panel : column.columnPanels()) {
        const qwxBitmap part = composeFromBuffers(*panel);
        const wxPoint at = panel->GetPosition();
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width() && x < picture.width(); ++x)
                if (at.y + y >= 0 && at.y + y < picture.height()) picture.at(x, at.y + y) = part.at(x, y);
    }
    return picture;
}

// The server's pixels of the column's view, written as the named screenshot, equal the composed view exactly. GTK
// draws the scroll bar, so its strip is left out.
::testing::AssertionResult columnMatchesServer(const std::string& name, TMNGUI& column) {
    pumpUntilIdle();
    for (wxWindow* panel : column.columnPanels()) waitForPaint(*panel);
    const qwxBitmap grabbed = grabFromServer(column);
    if (grabbed.width() < kScreenshotColumnWidth || grabbed.height() < kScreenshotViewHeight)
        return ::testing::AssertionFailure() << "grab of " << grabbed.width() << " x " << grabbed.height();
    qwxBitmap view(kScreenshotColumnWidth, kScreenshotViewHeight);
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) view.at(x, y) = grabbed.at(x, y);
    writeScreenshot(name, view);
    return samePixels(name, composedColumnView(column), view);
}

// A product engine's column in a frame of the editor size; the chain is made by each test before showColumn.
class ColumnScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        startGuiLayer();
        bridge().serveEngine(engine.get());
    }
    void TearDown() override {
        if (audio) audio->stopAfter(1);
        engine->OnDestroyGUI();
        if (frame) frame->Destroy();
        pumpUntilIdle();
        bridge().serveEngine(nullptr);
    }

    WxGuiBridge& bridge() { return dynamic_cast<WxGuiBridge&>(engine->getGuiBridge()); }
    TMNGUI* showColumn() {
        frame = showEditorFrame(*engine);
        return bridge().mainPanel();
    }

    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    std::unique_ptr<StereoAudioThread> audio;
    wxFrame* frame = nullptr;
};

TEST_F(ColumnScreenshotTest, EmptyChain) {
    TMNGUI* column = showColumn();
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(columnMatchesServer("chain_column_empty", *column));
}

// Three gain panels; the header's meters show what the audio thread's signal left in the engine.
TEST_F(ColumnScreenshotTest, ThreeGainPanelsWithLiveMeters) {
    ScopedPanelCreator gainCreator = installTestPanel<TestGainPanel>("test_gain");
    for (int k = 0; k < 3; ++k) engine->insertModuleLast(TestProductEngine::kGainRow);
    audio = std::make_unique<StereoAudioThread>(*engine);
    TMNGUI* column = showColumn();
    ASSERT_NE(column, nullptr);
    audio->stopAfter(200);
    audio.reset();
    ASSERT_GT(engine->getOutputFollower(), 0.0f);
    column->chainHeader()->OnMeterTimer();
    EXPECT_TRUE(columnMatchesServer("chain_column_three_gain", *column));
}

// The second knob dragged up, then the first module deleted: the column follows both, pixel for pixel.
TEST_F(ColumnScreenshotTest, AfterDragAndAfterDelete) {
    ScopedPanelCreator gainCreator = installTestPanel<TestGainPanel>("test_gain");
    for (int k = 0; k < 3; ++k) engine->insertModuleLast(TestProductEngine::kGainRow);
    TMNGUI* column = showColumn();
    ASSERT_NE(column, nullptr);
    const std::vector<qwxModuleCore*> chain = engine->chainModules();
    auto* second = dynamic_cast<TestGainPanel*>(chain[1]->getPanel());
    ASSERT_NE(second, nullptr);
    qwxKnob* knob = second->knob();
    const wxPoint centre = knob->GetScreenPosition() + wxPoint(knob->GetSize().x / 2, knob->GetSize().y / 2);
    mouseMoveTo(centre);
    mouseDown();
    for (int step = 1; step <= 5; ++step) mouseMoveTo(centre + wxPoint(0, -10 * step));
    mouseUp();
    mouseMoveTo(wxPoint(5, 300));
    EXPECT_TRUE(columnMatchesServer("chain_column_after_drag", *column));

    wxCommandEvent deletion = chainEditEvent("IDS_DELETE_MODULE_BY_MODULECORE", chain[0], 0);
    column->GetEventHandler()->AddPendingEvent(deletion);
    ASSERT_TRUE(pumpUntil([&] { return second->GetPosition().y == column->chainHeader()->GetSize().y; }));
    EXPECT_TRUE(columnMatchesServer("chain_column_after_delete", *column));
}

// A catalogue module without a face gets the bare panel: the empty panel's look, no message box.
TEST_F(ColumnScreenshotTest, BarePanelFallback) {
    MessageAnswers answers;
    int bareRow = -1;
    for (std::size_t row = 0; row < moduleCatalogue().size() && bareRow < 0; ++row)
        if (!moduleCatalogue()[row].hasFace) bareRow = static_cast<int>(row);
    if (bareRow < 0) {  // every catalogue module has its face: a test module gets the bare panel
        bareRow = TestProductEngine::kWideRow;
        PanelFactory::instance().registerCreator(
            "test_wide", [](qwxModuleCore* module, MainPanel* owner, PanelPosition position) -> ModulePanel* {
                return new qwxModulePanel(owner, module, module ? module->getEngine() : nullptr, position);
            });
    }
    engine->insertModuleLast(bareRow);
    TMNGUI* column = showColumn();
    ASSERT_NE(column, nullptr);
    auto* bare = dynamic_cast<qwxModulePanel*>(engine->chainModules().front()->getPanel());
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetSize(), wxSize(kScreenshotColumnWidth, 64));
    EXPECT_TRUE(columnMatchesServer("chain_column_bare_panel", *column));
    EXPECT_TRUE(answers.calls.empty());
}

// A module background missing from the skin: the column still builds, the panel falls back to the empty panel, and
// the message box comes once the walk is over.
TEST_F(ColumnScreenshotTest, MissingModuleBackground) {
    ScopedPanelCreator missingCreator = installTestPanel<MissingGainBackgroundPanel>("test_gain");
    engine->insertModuleLast(TestProductEngine::kGainRow);
    MessageAnswers answers;
    int skipCountWhileShown = -1;
    answers.whileShown = [&] { skipCountWhileShown = engine->getSkipCount(); };
    TMNGUI* column = showColumn();
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !answers.calls.empty(); }));
    EXPECT_EQ(skipCountWhileShown, 0) << "shown after the walk, with the audio running again";
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_EQ(answers.calls[0].text,
              "Could not load file:\n\"" + dataFolder() + "/skins/test_gain_missing_background.jpg\"");
    auto* panel = dynamic_cast<qwxModulePanel*>(engine->chainModules().front()->getPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSize(), wxSize(kScreenshotColumnWidth, 64));
    EXPECT_EQ(column->columnPanels()[1], static_cast<wxWindow*>(panel));
    EXPECT_TRUE(columnMatchesServer("chain_column_missing_background", *column));
}

}  // namespace
}  // namespace tmn::test
