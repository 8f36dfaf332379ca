#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/defs.h>
#include <wx/frame.h>
#include <wx/scrolbar.h>

#include "gui/bridge/wx_gui_bridge.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// A module panel that reports its destruction and the thread it died on.
class DyingPanel : public ModulePanel {
public:
    explicit DyingPanel(std::atomic<int>& destroyedOnGuiThread) : destroyed(destroyedOnGuiThread) {}
    ~DyingPanel() override {
        if (wxIsMainThread()) ++destroyed;
    }

private:
    std::atomic<int>& destroyed;  // raised by each destruction on the GUI thread
};

// Stands in for the main panel's side of the drain and records what reached it.
class ColumnRecorder : public GuiPendingWorkHandler {
public:
    void destroyDetachedPanel(ModulePanel*) override { calls.push_back("destroy"); }
    void freezeOnce() override { calls.push_back("freeze"); }
    void postRefreshModules() override { calls.push_back("refresh"); }
    void reflectPanel(ModulePanel*, bool updateControlsEnabled) override {
        calls.push_back(updateControlsEnabled ? "reflect enabled" : "reflect");
        EXPECT_TRUE(wxIsMainThread());
    }
    void reflectEveryPanel(bool) override { calls.push_back("reflect all"); }
    void reflectChainHeader() override { calls.push_back("header"); }
    void serviceGui() override { calls.push_back("service"); }

    std::vector<std::string> calls;  // in drain order
};

class WxGuiBridgeTest : public ::testing::Test {
protected:
    WxGuiBridge& bridge() { return dynamic_cast<WxGuiBridge&>(engine.getGuiBridge()); }

    TestEngine engine;
};

// Another thread posts a message box; the bridge's timer asks the engine for service on the GUI thread, which shows it
// once the poster is gone.
TEST_F(WxGuiBridgeTest, MessagePostedOffTheGuiThreadIsShownByTheGuiThread) {
    MessageAnswers answers;
    bridge().serveEngine(&engine);
    std::thread poster([&] { bridge().postMessage(wxOK, "Posted from a host thread"); });
    poster.join();
    EXPECT_TRUE(answers.calls.empty());
    ASSERT_TRUE(pumpUntil([&] { return !answers.calls.empty(); }));
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_EQ(answers.calls[0].text, "Posted from a host thread");
    bridge().serveEngine(nullptr);
}

TEST_F(WxGuiBridgeTest, PanelDestroyedOffTheGuiThreadDiesOnTheGuiThread) {
    std::atomic<int> destroyed{0};
    bridge().destroyPanel(new DyingPanel(destroyed));
    EXPECT_EQ(destroyed.load(), 1);

    std::thread host([&] { bridge().destroyPanel(new DyingPanel(destroyed)); });
    host.join();
    EXPECT_EQ(destroyed.load(), 1);
    ASSERT_TRUE(pumpUntil([&] { return destroyed.load() == 2; }));
}

TEST_F(WxGuiBridgeTest, ReflectsPostedFromAnotherThreadReachTheColumnOnceEach) {
    ColumnRecorder column;
    bridge().setColumnHandler(&column);
    std::atomic<int> unused{0};
    DyingPanel panel(unused);
    std::thread midi([&] {
        for (int k = 0; k < 100; ++k) bridge().postReflect(&panel, k == 50);
        bridge().postReflectChainHeader();
    });
    midi.join();
    ASSERT_TRUE(pumpUntil([&] { return column.calls.size() >= 2; }));
    pumpUntilIdle();
    EXPECT_EQ(column.calls, (std::vector<std::string>{"reflect enabled", "header"}));
    bridge().setColumnHandler(nullptr);
}

// The scroll-bar width is what a vertical bar shown in a window takes, so the editor size leaves it room beside the
// 750-pixel column.
TEST_F(WxGuiBridgeTest, ScrollBarWidthIsWhatAShownBarTakes) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bar", wxPoint(0, 0), wxSize(200, 200), wxBORDER_NONE);
    auto* bar = new wxScrollBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    frame->Show();
    pumpUntilIdle();
    const int width = bridge().verticalScrollbarWidth();
    EXPECT_GT(width, 0);
    EXPECT_EQ(width, bar->GetBestSize().x);
    EXPECT_EQ(bridge().verticalScrollbarWidth(), width);
    std::unique_ptr<TestProductEngine> product = TestProductEngine::make();
    int editorWidth = 0;
    int editorHeight = 0;
    product->OnGetEditorSize(editorWidth, editorHeight);
    EXPECT_EQ(editorWidth, 750 + width);
    EXPECT_EQ(editorHeight, 512);
    frame->Destroy();
    pumpUntilIdle();
}

}  // namespace
}  // namespace tmn::test
