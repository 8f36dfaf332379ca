// The plug-in's editor in this process: effects made through the plug-in's entry work after its wx start-up (the
// harness's wxWidgets plays a host that runs wxWidgets), editors opened in plain X11 windows of the toolkit's display.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>

#include "engine/generic_native.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/main_panel.h"
#include "plugin/gui_service_flag.h"
#include "plugin/plugin_gui_bridge.h"
#include "plugin/vst_wrapper.h"
#include "plugin/wx/gui_library_table.h"
#include "plugin/wx/wx_startup.h"
#include "plugin/wx/wx_vst_editor.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/plugin/editor/editor_host.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

class EditorInProcess : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(startLinkedPluginGui()); }
    void TearDown() override { pumpUntilIdle(); }

    // The editor rectangle as a window size.
    static std::vector<int> editorSize(EditorEffect& effect) {
        const std::vector<int> rect = effect.rectSize();
        return rect.size() == 4 ? std::vector<int>{rect[3], rect[2]} : std::vector<int>{};
    }
    static std::vector<std::vector<int>> oneChildOfEditorSize(EditorEffect& effect) {
        const std::vector<int> size = editorSize(effect);
        return {{0, 0, size[0], size[1]}};
    }
};

// With the GUI running, an effect gets its session at once: the wx bridge attached to its engine's plug-in bridge,
// which stays the service flag, and the wx editor; the rectangle is the engine's editor size before any open.
TEST_F(EditorInProcess, EffectGetsTheWxBridgeAndEditorWithTheEnginesRectangle) {
    EditorEffect effect;
    ASSERT_NE(effect.record(), nullptr);
    EXPECT_EQ(effect.record()->flags, 0x31);
    EngineGuiBridge& bridge = effect.wrapper().getEngine()->getGuiBridge();
    EXPECT_NE(dynamic_cast<PluginServiceFlag*>(&bridge), nullptr);
    ASSERT_NE(effect.wxBridge(), nullptr);
    EXPECT_EQ(effect.wxBridge()->mainPanel(), nullptr);
    ASSERT_NE(effect.editor(), nullptr);
    const std::vector<int> expected = {0, 0, 512, 750 + effect.wxBridge()->verticalScrollbarWidth()};
    EXPECT_EQ(effect.rectSize(), expected);
}

// The open embeds exactly one window at the parent's origin with the rectangle's size, logs the host's identity and
// the parent's geometry in order, and builds the main panel in the frame, all without raising the skip counter.
TEST_F(EditorInProcess, OpenEmbedsOneFrameAndLogsTheHostWithoutSkippingTheAudio) {
    EditorEffect effect;
    const std::vector<int> size = editorSize(effect);
    ASSERT_EQ(size.size(), 2u);
    HostWindow parent(size[0], size[1]);
    LogCapture log;
    ASSERT_EQ(effect.dispatch(effEditOpen, 0, parent.handle()), 1);
    pumpUntilIdle();
    EXPECT_EQ(parent.children(), oneChildOfEditorSize(effect));
    EXPECT_EQ(parent.size(), size) << "the host's window keeps its size";
    wxWindow* frame = effect.editor()->wrappingWindow();
    ASSERT_NE(frame, nullptr);
    WxGuiBridge* bridge = effect.wxBridge();
    ASSERT_NE(bridge->mainPanel(), nullptr);
    EXPECT_EQ(wxGetTopLevelParent(bridge->mainPanel()), frame);
    EXPECT_EQ(wxTheApp->GetTopWindow(), frame);

    const std::vector<std::string> texts = log.texts();
    const std::vector<int> scope = rowsContaining(texts, "scope \"wxVstEditor::open\"");
    ASSERT_EQ(scope.size(), 2u);
    EXPECT_TRUE(rowsContaining(texts, "doSkipProcessing = ").empty());
    const std::string inOrder[] = {"VST host Vendor: \"Brightwater Sound\"",
                                   "VST host Product: \"editor test host\"",
                                   "VST host Product version: 7",
                                   "VST host version, 2400",
                                   "GetSize of parent window " + std::to_string(size[0]) + "x512",
                                   "GetPosition of parent window 0x0"};
    int previous = scope.front();
    for (const std::string& line : inOrder) {
        const std::vector<int> rows = rowsContaining(texts, line);
        ASSERT_EQ(rows.size(), 1u) << line;
        EXPECT_GT(rows.front(), previous) << line;
        EXPECT_LT(rows.front(), scope.back()) << line;
        previous = rows.front();
    }
    effect.dispatch(effEditClose);
    EXPECT_TRUE(parent.children().empty());
}

// The audio goes on through the open: no silent sample and no fade after it.
TEST_F(EditorInProcess, AudioPlaysOnThroughTheOpen) {
    EditorEffect effect;
    const std::vector<int> size = editorSize(effect);
    HostWindow parent(size[0], size[1]);
    effect.process(30000, 0.5f);
    ASSERT_EQ(effect.dispatch(effEditOpen, 0, parent.handle()), 1);
    std::vector<float> output;
    for (int block = 0; block < 120; ++block) {
        const std::vector<float> part = effect.process(256, 0.5f);
        output.insert(output.end(), part.begin(), part.end());
    }
    const auto [quietest, loudest] = std::minmax_element(output.begin(), output.end());
    EXPECT_NEAR(*quietest, 0.5f, 1e-3f);
    EXPECT_NEAR(*loudest, 0.5f, 1e-3f);
    effect.dispatch(effEditClose);
}

// Lifetimes: close without open and twice, three open/close rounds each with a new main panel, a second open without
// close, the effect closed with its editor open; no window is left in the host's.
TEST_F(EditorInProcess, OpenCloseInAnyOrderLeavesOneOrNoWindow) {
    EditorEffect effect;
    const std::vector<int> size = editorSize(effect);
    HostWindow parent(size[0], size[1]);
    EXPECT_EQ(effect.dispatch(effEditClose), 0);
    EXPECT_EQ(effect.dispatch(effEditClose), 0);
    EXPECT_TRUE(parent.children().empty());
    {
        LogCapture log;
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            ASSERT_EQ(effect.dispatch(effEditOpen, 0, parent.handle()), 1);
            pumpUntilIdle();
            EXPECT_EQ(parent.children(), oneChildOfEditorSize(effect));
            effect.dispatch(effEditClose);
            EXPECT_TRUE(parent.children().empty());
            EXPECT_EQ(effect.editor()->wrappingWindow(), nullptr);
        }
        EXPECT_EQ(rowsContaining(log.texts(), "-> Entering scope \"ctor TMNGUI\"").size(), 3u);
        EXPECT_EQ(rowsContaining(log.texts(), "-> Entering scope \"dtor TMNGUI\"").size(), 3u);
    }
    ASSERT_EQ(effect.dispatch(effEditOpen, 0, parent.handle()), 1);
    ASSERT_EQ(effect.dispatch(effEditOpen, 0, parent.handle()), 1);
    pumpUntilIdle();
    EXPECT_EQ(parent.children(), oneChildOfEditorSize(effect)) << "a second open replaces the first";
    effect.close();
    pumpUntilIdle();
    EXPECT_TRUE(parent.children().empty()) << "closing the effect closes its open editor";
    EXPECT_EQ(parent.size(), size);
}

// Two instances with editors open at once, closed in either order: each host window holds its own editor only.
TEST_F(EditorInProcess, TwoInstancesOpenAtOnceCloseInEitherOrder) {
    for (const bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst);
        EditorEffect first;
        EditorEffect second;
        const std::vector<int> size = editorSize(first);
        HostWindow firstParent(size[0], size[1]);
        HostWindow secondParent(size[0], size[1], 0, size[1] + 4);
        ASSERT_EQ(first.dispatch(effEditOpen, 0, firstParent.handle()), 1);
        ASSERT_EQ(second.dispatch(effEditOpen, 0, secondParent.handle()), 1);
        pumpUntilIdle();
        EXPECT_EQ(firstParent.children().size(), 1u);
        EXPECT_EQ(secondParent.children().size(), 1u);
        EditorEffect& early = firstClosesFirst ? first : second;
        EditorEffect& late = firstClosesFirst ? second : first;
        HostWindow& earlyParent = firstClosesFirst ? firstParent : secondParent;
        HostWindow& lateParent = firstClosesFirst ? secondParent : firstParent;
        early.dispatch(effEditClose);
        pumpUntilIdle();
        EXPECT_TRUE(earlyParent.children().empty());
        EXPECT_EQ(lateParent.children().size(), 1u);
        late.close();
        EXPECT_TRUE(lateParent.children().empty());
    }
}

// Bad calls answer 0 without an X error and leave nothing: a null window, an id that names no window, a call from a
// second thread (one log line each), an exception inside the open (logged); the next good open works.
TEST_F(EditorInProcess, BadOpensAnswerZeroAndLeaveNothing) {
    EditorEffect effect;
    const std::vector<int> size = editorSize(effect);
    HostWindow parent(size[0], size[1]);
    LogCapture log;
    EXPECT_EQ(effect.dispatch(effEditOpen, 0, nullptr), 0);
    const uint64_t stale = staleWindowId();
    EXPECT_EQ(effect.dispatch(effEditOpen, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(stale))), 0);
    EXPECT_EQ(rowsContaining(log.texts(), "is no X11 window: no editor").size(), 2u);
    intptr_t fromThread = -1;
    intptr_t idleFromThread = -1;
    std::thread other([&] {
        fromThread = effect.dispatch(effEditOpen, 0, parent.handle());
        idleFromThread = effect.dispatch(effEditIdle);
    });
    other.join();
    EXPECT_EQ(fromThread, 0);
    EXPECT_EQ(idleFromThread, 0);
    EXPECT_EQ(rowsContaining(log.texts(), "wxVstEditor::open called off the GUI thread: ignored").size(), 1u);
    EXPECT_EQ(rowsContaining(log.texts(), "wxVstEditor::idle called off the GUI thread: ignored").size(), 1u);
    armEditorThrowOnce();
    EXPECT_EQ(effect.dispatch(effEditOpen, 0, parent.handle()), 0);
    EXPECT_EQ(rowsContaining(log.texts(), "wxVstEditor::open failed: editor test hook").size(), 1u);
    pumpUntilIdle();
    EXPECT_TRUE(parent.children().empty());
    EXPECT_EQ(effect.editor()->wrappingWindow(), nullptr);
    ASSERT_EQ(effect.dispatch(effEditOpen, 0, parent.handle()), 1);
    pumpUntilIdle();
    EXPECT_EQ(parent.children(), oneChildOfEditorSize(effect));
}

// A preset chunk of another format raises a message box while the editor is open: the wx message box shows it with
// the editor's frame as parent.
TEST_F(EditorInProcess, MessageBoxWhileOpenHasTheEditorFrameAsParent) {
    EditorEffect effect;
    void* data = nullptr;
    const intptr_t bytes = effect.dispatch(effGetChunk, 0, &data);
    ASSERT_GT(bytes, 8);
    std::string chunk(static_cast<const char*>(data), static_cast<std::size_t>(bytes));
    chunk[4] = static_cast<char>(chunk[4] + 1);  // the format version

    const std::vector<int> size = editorSize(effect);
    HostWindow parent(size[0], size[1]);
    ASSERT_EQ(effect.dispatch(effEditOpen, 0, parent.handle()), 1);
    pumpUntilIdle();
    wxWindow* boxParent = nullptr;
    ExpectModal modal([&](wxDialog& dialog) {
        boxParent = dialog.GetParent();
        return wxID_OK;
    });
    effect.dispatch(effSetChunk, static_cast<intptr_t>(chunk.size()), chunk.data());
    effect.dispatch(effEditIdle);
    pumpUntil([&] { return modal.count() > 0; });
    EXPECT_GE(modal.count(), 1);
    EXPECT_EQ(boxParent, effect.editor()->wrappingWindow());
}

}  // namespace
}  // namespace tmn::test
