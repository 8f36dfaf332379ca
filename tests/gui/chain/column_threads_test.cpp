#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "engine/bridge/message.h"
#include "engine/log/deferred_log.h"
#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/main_panel.h"
#include "gui/chain/module_panel.h"
#include "platform/locks.h"
#include "tests/gui/harness/editor_frame.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/test_panels.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/log_capture.h"
#include "tests/support/product/test_product_engine.h"

namespace tmn::test {
namespace {

// Records the work the bridge's drain hands to the column, and the thread it runs on.
class ThreadPostRecorder : public GuiPendingWorkHandler {
public:
    void destroyDetachedPanel(ModulePanel*) override { record("destroy"); }
    void freezeOnce() override { record("freeze"); }
    void postRefreshModules() override { record("refresh"); }
    void reflectPanel(ModulePanel*, bool updateControlsEnabled) override {
        record(updateControlsEnabled ? "reflect enabled" : "reflect");
    }
    void reflectEveryPanel(bool) override { record("reflect all"); }
    void reflectChainHeader() override { record("header"); }
    void serviceGui() override { record("service"); }

    std::vector<std::string> calls;  // in drain order
    bool offGuiThread = false;       // some work ran on another thread

private:
    void record(const char* call) {
        calls.push_back(call);
        offGuiThread = offGuiThread || !wxIsMainThread();
    }
};

// A product engine with three "test_gain" modules and its column in a frame of the editor size.
class ColumnThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge().serveEngine(engine.get());
        for (int k = 0; k < 3; ++k) engine->insertModuleLast(TestProductEngine::kGainRow);
        frame = showEditorFrame(*engine);
        column = bridge().mainPanel();
    }
    void TearDown() override {
        bridge().setColumnHandler(column);
        engine->OnDestroyGUI();
        frame->Destroy();
        pumpUntilIdle();
        bridge().serveEngine(nullptr);
    }

    WxGuiBridge& bridge() { return dynamic_cast<WxGuiBridge&>(engine->getGuiBridge()); }
    // The modules the column's panels show, top to bottom.
    std::vector<qwxModuleCore*> shownModules() const {
        std::vector<qwxModuleCore*> shown;
        for (wxWindow* window : column->columnPanels())
            if (auto* panel = dynamic_cast<qwxModulePanel*>(window); panel && panel->module())
                shown.push_back(panel->module());
        return shown;
    }

    ScopedPanelCreator gainCreator = installTestPanel<TestGainPanel>("test_gain");
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    wxFrame* frame = nullptr;
    TMNGUI* column = nullptr;
};

struct ThreadPostCase {
    const char* name;
    std::function<void(WxGuiBridge&, ModulePanel*)> post;
    std::vector<std::string> drained;
};

// Each post from a host thread allocates nothing there and reaches the GUI thread's drain exactly once.
TEST_F(ColumnThreadsTest, PostsFromAHostThreadAllocateNothingAndDrainOnce) {
    ASSERT_NE(column, nullptr);
    ModulePanel* panel = engine->chainModules().front()->getPanel();
    const ThreadPostCase cases[] = {
        {"reflect", [](WxGuiBridge& b, ModulePanel* p) { b.postReflect(p, false); }, {"reflect"}},
        {"reflect enabled", [](WxGuiBridge& b, ModulePanel* p) { b.postReflect(p, true); }, {"reflect enabled"}},
        {"chain header", [](WxGuiBridge& b, ModulePanel*) { b.postReflectChainHeader(); }, {"header"}},
        {"rebuild", [](WxGuiBridge& b, ModulePanel*) { b.refreshModuleConfiguration(false); }, {"refresh"}},
        {"freeze", [](WxGuiBridge& b, ModulePanel*) { b.freezeMainPanelOnce(); }, {"freeze"}},
    };
    for (const ThreadPostCase& test : cases) {
        SCOPED_TRACE(test.name);
        ThreadPostRecorder recorder;
        bridge().setColumnHandler(&recorder);
        std::size_t violations = 1;
        std::thread host([&] {
            AllocationGuard guard;
            for (int k = 0; k < 10; ++k) test.post(bridge(), panel);
            violations = guard.violations();
        });
        host.join();
        EXPECT_EQ(violations, 0u);
        ASSERT_TRUE(pumpUntil([&] { return !recorder.calls.empty(); }));
        pumpUntilIdle();
        EXPECT_EQ(recorder.calls, test.drained);
        EXPECT_FALSE(recorder.offGuiThread);
        bridge().setColumnHandler(column);
    }
}

// A rebuild asked for from another thread freezes the column once and rebuilds it once on the GUI thread.
TEST_F(ColumnThreadsTest, RebuildFromAnotherThreadIsOneFrozenRebuild) {
    ASSERT_NE(column, nullptr);
    const int rebuilds = column->rebuildCount();
    const int freezes = column->freezeCount();
    std::thread host([&] { bridge().refreshModuleConfiguration(false); });
    host.join();
    EXPECT_EQ(column->rebuildCount(), rebuilds);
    ASSERT_TRUE(pumpUntil([&] { return column->rebuildCount() == rebuilds + 1; }));
    pumpUntilIdle();
    EXPECT_EQ(column->rebuildCount(), rebuilds + 1);
    EXPECT_EQ(column->freezeCount(), freezes + 1);
    EXPECT_FALSE(column->IsFrozen());
}

// The GUI service asked for from an audio-like thread allocates nothing there; the GUI thread's service then writes
// the thread's deferred log row once.
TEST_F(ColumnThreadsTest, GuiServiceRequestedFromAnotherThreadRunsOnTheGuiThread) {
    drainDeferredLog();
    LogCapture log;
    std::size_t violations = 1;
    std::thread audio([&] {
        AllocationGuard guard;
        pbLogDeferred(LogLevel::Status, "Deferred row of the service test %d", 36);
        engine->getGuiBridge().requestGuiService();
        violations = guard.violations();
    });
    audio.join();
    EXPECT_EQ(violations, 0u);
    ASSERT_TRUE(pumpUntil([&] { return log.containsText("Deferred row of the service test 36"); }));
    pumpUntilIdle();
    const std::vector<std::string> texts = log.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Deferred row of the service test 36"), 1);
}

// A box posted from a host thread and one posted on the GUI thread under the engine lock are shown once each, in
// posting order, only after the lock is released.
TEST_F(ColumnThreadsTest, PostedMessageBoxesWaitForTheLockAndKeepTheirOrder) {
    MessageAnswers answers;
    std::thread host([&] { engine->getGuiBridge().postMessage(msg::kOk | msg::kIconError, "From the host thread"); });
    host.join();
    {
        LockGuard lock(engine->engineLock());
        engine->getGuiBridge().postMessage(msg::kYesNo, "From the locked walk");
        EXPECT_TRUE(answers.calls.empty());
    }
    ASSERT_TRUE(pumpUntil([&] { return answers.calls.size() == 2; }));
    pumpUntilIdle();
    ASSERT_EQ(answers.calls.size(), 2u);
    EXPECT_EQ(answers.calls[0].text, "From the host thread");
    EXPECT_EQ(answers.calls[0].style & (msg::kOk | msg::kIconError), msg::kOk | msg::kIconError);
    EXPECT_EQ(answers.calls[1].text, "From the locked walk");
    EXPECT_EQ(answers.calls[1].style & msg::kYesNo, msg::kYesNo);
}

// Chunks that replace the chain, loaded on a host thread while the GUI thread keeps rebuilding the column: no crash,
// and the column ends showing the chain the last chunk made.
TEST_F(ColumnThreadsTest, ChunkLoadsOnAnotherThreadDuringRebuilds) {
    ASSERT_NE(column, nullptr);
    std::vector<std::uint8_t> threeModules;
    ASSERT_TRUE(engine->getChunk(threeModules));
    engine->insertModuleLast(TestProductEngine::kGainRow);
    pumpUntilIdle();
    std::vector<std::uint8_t> fourModules;
    ASSERT_TRUE(engine->getChunk(fourModules));

    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int k = 0; k < 12; ++k) {
            const std::vector<std::uint8_t>& chunk = k % 2 == 0 ? threeModules : fourModules;
            engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false);
        }
        done = true;
    });
    while (!done) {
        bridge().refreshMainPanel();
        pumpUntilIdle();
    }
    host.join();
    ASSERT_TRUE(pumpUntil([&] { return shownModules() == engine->chainModules(); }));
    EXPECT_EQ(engine->chainModules().size(), 4u);
}

// A chunk load on a host thread queues the replaced modules' panels for the GUI thread; when the editor closes before
// the queue is drained, they die once, with their column, and the later drain leaves them alone.
TEST_F(ColumnThreadsTest, PanelsQueuedByAChunkLoadDieOnceWhenTheEditorClosesFirst) {
    const std::size_t panels = column->columnPanels().size();
    LogCapture log;
    std::thread host([&] { engine->setChunk(nullptr, 0, false); });
    host.join();
    engine->OnDestroyGUI();
    column = nullptr;
    pumpUntilIdle();
    const std::vector<std::string> texts = log.texts();
    const auto dying = std::count_if(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find("Entering scope \"dtor qwxModulePanel\"") != std::string::npos;
    });
    EXPECT_EQ(static_cast<std::size_t>(dying), panels);
}

}  // namespace
}  // namespace tmn::test
