#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/scrolbar.h>

#include "engine/bridge/scoped_panel_creator.h"
#include "engine/module/module_core.h"
#include "engine/setup/process_folders.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/chain_header_panel.h"
#include "gui/chain/main_panel.h"
#include "gui/chain/module_panel.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/product/test_product_engine.h"

namespace tmn::test {
namespace {

constexpr int kColumnEdgeHeaderHeight = 96;
constexpr int kColumnEdgeEmptyHeight = 64;

// The file of a plain background picture of that height, in the installation folder.
std::string chosenHeightFile(int height) { return dataFolder() + "/chosen_height_" + std::to_string(height) + ".png"; }

// A module panel as high as the caller chooses: its background is a plain picture of that height in the installation
// folder, named relative to the real skin folder (the installation's "skins" is a link to the generated skin).
class ChosenHeightPanel : public qwxModulePanel {
public:
    ChosenHeightPanel(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine, PanelPosition position,
                      int height)
        : qwxModulePanel(owner, module, engine, position), height(height) {}

    std::string backgroundImageName() override {
        std::error_code ignored;
        const std::filesystem::path skins = std::filesystem::canonical(dataFolder() + "/skins", ignored);
        return std::filesystem::relative(chosenHeightFile(height), skins, ignored).string();
    }
    bool OnCreatePanelAndControls() override {
        Create(dynamic_cast<wxWindow*>(owner()), wxID_ANY, wxPoint(constructionPosition().x, constructionPosition().y));
        return true;
    }

private:
    int height;  // the background's height
};

void writeChosenHeightBackground(int height) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxImage image(750, height);
    image.SetRGB(wxRect(0, 0, 750, height), 90, 70, 60);
    image.SaveFile(wxString::FromUTF8(chosenHeightFile(height)), wxBITMAP_TYPE_PNG);
}

// A column whose "test_gain" panels take the heights the test queues.
class ColumnEdgeTest : public ::testing::Test {
protected:
    void SetUp() override { bridge().serveEngine(engine.get()); }
    void TearDown() override {
        engine->OnDestroyGUI();
        if (frame) frame->Destroy();
        pumpUntilIdle();
        bridge().serveEngine(nullptr);
    }

    WxGuiBridge& bridge() { return dynamic_cast<WxGuiBridge&>(engine->getGuiBridge()); }
    // Builds the column over modules whose panels have these heights.
    TMNGUI* showColumn(const std::vector<int>& heights) {
        for (int height : heights) {
            writeChosenHeightBackground(height);
            pendingHeights.push_back(height);
            engine->insertModuleLast(TestProductEngine::kGainRow);
        }
        int width = 0;
        int viewHeight = 0;
        engine->OnGetEditorSize(width, viewHeight);
        frame = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(0, 0), wxDefaultSize, wxBORDER_NONE);
        frame->SetClientSize(width, viewHeight);
        frame->Show();
        engine->createGUI(frame);
        pumpUntilIdle();
        return bridge().mainPanel();
    }
    // Moves the bar's thumb as a user drag does.
    static void scrollTo(TMNGUI& column, int position) {
        wxScrollBar* bar = column.scrollBar();
        bar->SetThumbPosition(position);
        wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, bar->GetId(), position, wxVERTICAL);
        event.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(event);
        pumpUntilIdle();
    }

    std::vector<int> pendingHeights;  // heights of the panels not made yet, in chain order
    ScopedPanelCreator heightCreator{
        "test_gain", [this](qwxModuleCore* module, MainPanel* owner, PanelPosition position) -> ModulePanel* {
            const int height = pendingHeights.empty() ? 100 : pendingHeights.front();
            if (!pendingHeights.empty()) pendingHeights.erase(pendingHeights.begin());
            return new ChosenHeightPanel(owner, module, module->getEngine(), position, height);
        }};
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    wxFrame* frame = nullptr;
};

struct ColumnHeightCase {
    const char* name;
    std::vector<int> heights;  // module panels
    bool barEnabled;
    int range;  // the bar's range while enabled
};

// Up to the first empty panel the column is header + modules + 64; the bar is enabled only from 513 pixels, with a
// thumb of the 512-pixel view.
TEST_F(ColumnEdgeTest, ScrollBarIsEnabledFrom513Pixels) {
    const int exact = 512 - kColumnEdgeHeaderHeight - kColumnEdgeEmptyHeight;
    const ColumnHeightCase cases[] = {
        {"one panel, 512", {exact}, false, 0},
        {"two panels, 512", {exact / 2, exact / 2}, false, 0},
        {"one panel, 513", {exact + 1}, true, 513},
        {"two panels, 600", {200, exact - 200 + 88}, true, 600},
    };
    for (const ColumnHeightCase& test : cases) {
        SCOPED_TRACE(test.name);
        TMNGUI* column = showColumn(test.heights);
        ASSERT_NE(column, nullptr);
        ASSERT_EQ(column->columnPanels().size(), 1 + test.heights.size() + 1)
            << "the header, the modules, empty slot 0";
        EXPECT_EQ(column->scrollBar()->IsEnabled(), test.barEnabled);
        if (test.barEnabled) {
            EXPECT_EQ(column->scrollBar()->GetRange(), test.range);
            EXPECT_EQ(column->scrollBar()->GetThumbSize(), 512);
        }
        int y = 0;
        for (wxWindow* panel : column->columnPanels()) {
            EXPECT_EQ(panel->GetPosition().y, y);
            y += panel->GetSize().y;
        }
        engine->OnDestroyGUI();
        frame->Destroy();
        frame = nullptr;
        pumpUntilIdle();
        for (qwxModuleCore* module : engine->chainModules()) engine->deleteModule(module);
        pumpUntilIdle();
    }
}

// Scrolled to the bottom, a delete that makes the column shorter than the view brings it back to the top.
TEST_F(ColumnEdgeTest, DeleteAfterScrollingToTheEndReturnsToTheTop) {
    TMNGUI* column = showColumn({300, 300});
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(column->scrollBar()->IsEnabled());
    const int bottom = kColumnEdgeHeaderHeight + 600 + kColumnEdgeEmptyHeight - 512;
    scrollTo(*column, bottom);
    EXPECT_EQ(column->scrollOffset(), -bottom);
    EXPECT_EQ(column->columnPanels().front()->GetPosition().y, -bottom);

    const int rebuilds = column->rebuildCount();
    engine->deleteModule(engine->chainModules().back());
    ASSERT_TRUE(pumpUntil([&] { return column->rebuildCount() > rebuilds; }));
    pumpUntilIdle();
    EXPECT_EQ(column->scrollOffset(), 0);
    EXPECT_FALSE(column->scrollBar()->IsEnabled());
    int y = 0;
    for (wxWindow* panel : column->columnPanels()) {
        EXPECT_EQ(panel->GetPosition().y, y);
        y += panel->GetSize().y;
    }
    EXPECT_GE(y, 512) << "empty panels fill the view again";
}

// Scroll events of other windows (a knob's steps that propagate up) move nothing.
TEST_F(ColumnEdgeTest, OnlyTheBarsOwnScrollEventsMoveTheColumn) {
    TMNGUI* column = showColumn({300, 300});
    ASSERT_NE(column, nullptr);
    wxScrollEvent foreign(wxEVT_SCROLL_THUMBTRACK, wxID_ANY, 100, wxVERTICAL);
    foreign.SetEventObject(column->chainHeader());
    column->scrollBar()->GetEventHandler()->ProcessEvent(foreign);
    pumpUntilIdle();
    EXPECT_EQ(column->scrollOffset(), 0);
    EXPECT_EQ(column->columnPanels().front()->GetPosition().y, 0);
}

}  // namespace
}  // namespace tmn::test
