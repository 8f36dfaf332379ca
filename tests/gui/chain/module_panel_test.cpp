#include "gui/chain/module_panel.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/xrc/xmlres.h>

#include "engine/bridge/panel_factory.h"
#include "engine/module/module_core.h"
#include "engine/setup/process_folders.h"
#include "gui/controls/compose.h"
#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/start_gui_layer.h"
#include "modules/product/module_catalogue.h"
#include "platform/locks.h"
#include "tests/gui/harness/background_panel.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/test_panels.h"
#include "tests/support/product/test_product_engine.h"

namespace tmn::test {
namespace {

constexpr int kModulePanelLevelId = 202;

// Stands in for the main panel: the window panels are created in.
class ColumnStandIn : public wxPanel, public MainPanel {
public:
    explicit ColumnStandIn(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(750, 600)) {}
};

// A panel whose background file does not exist.
class MissingBackgroundPanel : public qwxModulePanel {
public:
    using qwxModulePanel::qwxModulePanel;
    std::string backgroundImageName() override { return "no_such_background.jpg"; }
};

class ModulePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadSkinResources();
        frame = new wxFrame(nullptr, wxID_ANY, "panels", wxPoint(0, 0), wxSize(750, 600), wxBORDER_NONE);
        column = new ColumnStandIn(frame);
        frame->Show();
        pumpUntilIdle();
    }
    void TearDown() override {
        for (qwxModuleCore* module : made) {
            module->destroyGUI();
            delete module;
        }
        pumpUntilIdle();
        frame->Destroy();
        pumpUntilIdle();
    }

    qwxModuleCore* makeModule(const std::string& name) {
        qwxModuleCore* module = engine->createNewModule(name);
        EXPECT_NE(module, nullptr) << name;
        if (!module) return nullptr;
        made.push_back(module);
        module->prepare();
        return module;
    }
    // The module's panel from the factory, set up at (0, y).
    qwxModulePanel* panelOf(qwxModuleCore* module, int y = 0) {
        auto* panel = dynamic_cast<qwxModulePanel*>(module->getGUI(column, {0, y}));
        EXPECT_NE(panel, nullptr);
        return panel;
    }

    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    ScopedPanelCreator gainCreator = installTestPanel<TestGainPanel>("test_gain");
    ScopedPanelCreator bareCreator = installTestPanel<qwxModulePanel>("test_stereo");
    ScopedPanelCreator splitterACreator = installTestPanel<SplitterTestPanel>("utl_splitter_a");
    ScopedPanelCreator splitterBCreator = installTestPanel<SplitterTestPanel>("utl_splitter_b");
    ScopedPanelCreator mergeCreator = installTestPanel<SplitterTestPanel>("utl_splitter_merge");
    wxFrame* frame = nullptr;
    ColumnStandIn* column = nullptr;
    std::vector<qwxModuleCore*> made;
};

struct PanelSetUpCase {
    const char* module;
    bool answer;        // setUpPanel's answer
    wxSize size;        // the panel's size afterwards
    bool enableButton;  // the panel carries the enable lamp
};

// Panels with a background get their size from it and the enable lamp when they are no splitter part; a panel without
// a background falls back to the empty panel without a message box.
TEST_F(ModulePanelTest, SetUpFollowsTheBackgroundAndTheSplitterKind) {
    const PanelSetUpCase cases[] = {
        {"test_gain", true, wxSize(750, 100), true},          {"test_stereo", false, wxSize(750, 64), false},
        {"utl_splitter_a", true, wxSize(750, 64), false},     {"utl_splitter_b", true, wxSize(750, 64), false},
        {"utl_splitter_merge", true, wxSize(750, 64), false},
    };
    MessageAnswers answers;
    for (const PanelSetUpCase& test : cases) {
        SCOPED_TRACE(test.module);
        qwxModuleCore* module = makeModule(test.module);
        ASSERT_NE(module, nullptr);
        qwxModulePanel* panel = panelOf(module);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->setUpPanel(), test.answer);
        EXPECT_EQ(panel->GetSize(), test.size);
        EXPECT_EQ(panel->enableButton() != nullptr, test.enableButton);
        EXPECT_EQ(panel->tweakButton(), nullptr);
        if (test.enableButton) {
            const wxRect lamp = panel->enableButton()->GetRect();
            EXPECT_EQ(lamp.GetRight() + 1, test.size.x - 42);
            EXPECT_EQ(lamp.y, 8);
            EXPECT_TRUE(panel->enableButton()->state());
        }
        EXPECT_TRUE(panel->setUpPanel()) << "a second set-up answers true at once";
        int lamps = 0;
        for (wxWindow* child : panel->GetChildren()) lamps += child->GetId() == XRCID("IDS_ENABLE_MODULE");
        EXPECT_EQ(lamps, test.enableButton ? 1 : 0);
    }
    engine->serviceGuiRequests();
    EXPECT_TRUE(answers.calls.empty());
}

// A background that cannot be read gives the empty panel and a message box, shown only once the engine serves the
// GUI's requests (after a rebuild walk, outside the engine lock).
TEST_F(ModulePanelTest, MissingBackgroundPostsItsMessageBox) {
    MessageAnswers answers;
    qwxModuleCore* module = makeModule("test_gain");
    ASSERT_NE(module, nullptr);
    MissingBackgroundPanel panel(column, module, engine.get(), {0, 0});
    EXPECT_FALSE(panel.setUpPanel());
    EXPECT_EQ(panel.GetSize(), wxSize(750, 64));
    EXPECT_TRUE(answers.calls.empty());
    engine->serviceGuiRequests();
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_EQ(answers.calls[0].text, "Could not load file:\n\"" + dataFolder() + "/skins/no_such_background.jpg\"");
}

// The knob writes the factor through the module's locked setter and records the id; the module's own changes come
// back through the asynchronous reflect.
TEST_F(ModulePanelTest, KnobWritesAndReflectReadsTheModuleParameter) {
    qwxModuleCore* module = makeModule("test_gain");
    ASSERT_NE(module, nullptr);
    auto* panel = dynamic_cast<TestGainPanel*>(panelOf(module));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->setUpPanel());
    ASSERT_NE(panel->knob(), nullptr);
    panel->knob()->setValue(6.5);
    panel->knob()->fireChangeEvent();
    float factor = 0.0f;
    ASSERT_TRUE(module->getParameter(TestGainPanel::kFactorId, &factor));
    EXPECT_FLOAT_EQ(factor, 6.5f);
    EXPECT_EQ(panel->lastParameterId(), TestGainPanel::kFactorId);

    module->setParameter(TestGainPanel::kFactorId, 2.0f);
    panel->reflectGUI(false);
    EXPECT_FLOAT_EQ(panel->knob()->getValue(), 6.5f) << "the asynchronous reflect waits for the event loop";
    pumpUntilIdle();
    EXPECT_FLOAT_EQ(panel->knob()->getValue(), 2.0f);
}

// The enable lamp switches the module through its locked switch setter and the controls follow; the channel-mode
// commands go through the locked setter.
TEST_F(ModulePanelTest, EnableLampAndChannelModeCommandsChangeTheModule) {
    qwxModuleCore* module = makeModule("test_gain");
    ASSERT_NE(module, nullptr);
    auto* panel = dynamic_cast<TestGainPanel*>(panelOf(module));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->setUpPanel());
    panel->enableButton()->setState(false, true);
    pumpUntilIdle();
    EXPECT_FALSE(module->isEnabled());
    EXPECT_EQ(panel->lastParameterId(), qwxModulePanel::kEnableSwitchId);
    EXPECT_FALSE(panel->knob()->IsThisEnabled());
    EXPECT_TRUE(panel->enableButton()->IsThisEnabled());
    panel->enableButton()->setState(true, true);
    pumpUntilIdle();
    EXPECT_TRUE(module->isEnabled());
    EXPECT_TRUE(panel->knob()->IsThisEnabled());

    struct ChannelCommand {
        const char* id;
        int mode;
    };
    for (const ChannelCommand& command : {ChannelCommand{"IDS_FORCE_MONO", 1}, ChannelCommand{"IDS_FORCE_STEREO", 2}}) {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(command.id));
        panel->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(module->getChannelMode(), command.mode) << command.id;
    }
}

// A panel without a module writes and reads the engine's own levels; the module-only getters leave their value.
TEST_F(ModulePanelTest, PanelWithoutModuleUsesTheEngineLevels) {
    qwxModulePanel panel(column, nullptr, engine.get(), {0, 0});
    panel.setParameter(kModulePanelLevelId, -6.0f);
    EXPECT_EQ(panel.lastParameterId(), kModulePanelLevelId);
    float level = 0.0f;
    ASSERT_TRUE(engine->getParameter(kModulePanelLevelId, &level));
    EXPECT_FLOAT_EQ(level, -6.0f);
    float read = 1.0f;
    panel.getParameter(kModulePanelLevelId, &read);
    EXPECT_FLOAT_EQ(read, -6.0f);
    int untouched = 17;
    panel.getIntParameter(kModulePanelLevelId, &untouched);
    EXPECT_EQ(untouched, 17);
    panel.setStringParameter("ignored");
    EXPECT_EQ(panel.lastParameterId(), qwxModulePanel::kStringParameterId);
}

// The panel's destruction clears its module's pointer; a panel the module let go of (destroyGUI) is deleted and
// ignores its controls from the moment it is detached.
TEST_F(ModulePanelTest, DestructionAndDetachLeaveNoDanglingPointer) {
    qwxModuleCore* first = makeModule("test_gain");
    ASSERT_NE(first, nullptr);
    qwxModulePanel* panel = panelOf(first);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->setUpPanel());
    delete panel;
    EXPECT_EQ(first->getPanel(), nullptr);

    auto* detached = dynamic_cast<TestGainPanel*>(panelOf(first));
    ASSERT_NE(detached, nullptr);
    ASSERT_TRUE(detached->setUpPanel());
    {
        LockGuard lock(first->engineLock());
        detached->detach();
    }
    detached->knob()->setValue(9.0);
    detached->knob()->fireChangeEvent();
    float factor = 0.0f;
    first->getParameter(TestGainPanel::kFactorId, &factor);
    EXPECT_NE(factor, 9.0f);
    EXPECT_EQ(detached->lastParameterId(), -1);
    first->destroyGUI();
    EXPECT_EQ(first->getPanel(), nullptr);
}

// The panel on screen is exactly its background with its controls' buffers; the screenshot file appears only where
// the installation has a "docs/skins" folder beside it.
TEST_F(ModulePanelTest, ScreenshotComposesTheBuffersOnlyWithTheDocsFolder) {
    qwxModuleCore* module = makeModule("test_gain");
    ASSERT_NE(module, nullptr);
    qwxModulePanel* panel = panelOf(module);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->setUpPanel());
    frame->SetClientSize(panel->GetSize());
    pumpUntilIdle();
    waitForPaint(*panel);
    EXPECT_TRUE(expectScreenshot("module_panel_test_gain", *panel));

    const std::string installation = installationFolder();
    std::string placeName = (std::filesystem::temp_directory_path() / "tmn-screenshot-XXXXXX").string();
    ASSERT_NE(mkdtemp(placeName.data()), nullptr);
    const std::string docs = placeName + "/docs/skins";
    const std::string shot = docs + "/full_test_gain_background.jpg";
    storeInstallationFolder(placeName + "/install");
    panel->saveScreenshot();
    EXPECT_FALSE(std::filesystem::exists(shot));
    std::filesystem::create_directories(docs);
    panel->saveScreenshot();
    storeInstallationFolder(installation);
    ASSERT_TRUE(std::filesystem::exists(shot));
    const qwxBitmap saved = loadBitmap(shot);
    EXPECT_EQ(saved.width(), 750);
    EXPECT_EQ(saved.height(), 100);
    std::filesystem::remove_all(placeName);
}

// After the GUI's start every registry name has a panel: a module without a panel class of its own gets a bare one,
// which falls back to the empty panel silently.
TEST_F(ModulePanelTest, GuiStartGivesEveryRegistryNameABarePanel) {
    startGuiLayer();
    startGuiLayer();
    const char* bareName = nullptr;
    for (const ModuleCatalogueRow& row : moduleCatalogue()) {
        EXPECT_TRUE(PanelFactory::instance().hasCreator(row.name));
        if (!bareName && !row.hasFace) bareName = row.name;
    }
    if (!bareName) {  // every catalogue module has its face: a test module gets the bare panel
        bareName = "test_wide";
        PanelFactory::instance().registerCreator(
            bareName, [](qwxModuleCore* module, MainPanel* owner, PanelPosition position) -> ModulePanel* {
                return new qwxModulePanel(owner, module, module ? module->getEngine() : nullptr, position);
            });
    }
    MessageAnswers answers;
    qwxModuleCore* module = makeModule(bareName);
    ASSERT_NE(module, nullptr);
    qwxModulePanel* panel = panelOf(module);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->setUpPanel());
    EXPECT_EQ(panel->GetSize(), wxSize(750, 64));
    EXPECT_EQ(panel->enableButton(), nullptr);
    engine->serviceGuiRequests();
    EXPECT_TRUE(answers.calls.empty());
}

}  // namespace
}  // namespace tmn::test
