// The host's side of the editor window: parameter texts read by the name rule, the window telling its host it was
// closed, and an unload off the GUI thread that leaves the window, the effect and the library to the GUI thread.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "modules/hosting/vst_host.h"
#include "tests/support/hosted_fixture_access.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_vst_host_ui.h"

namespace tmn::test {
namespace {

using Text = qwxVSThost::ParameterText;

// Each case sets at most one fixture setting; the fixture's other texts keep their defaults.
struct ParameterTextCase {
    const char* what;
    const char* variable;  // the setting that shapes the text, or "" for the defaults
    const char* value;
    Text kind;
    int index;
    std::string expected;
};

TEST(VstHostParameterTexts, AreReadByTheNameRuleForTheParametersThePlugInHas) {
    const ParameterTextCase cases[] = {
        {"the default label", "", "", Text::Label, 0, "%"},
        {"the default display, in per cent", "", "", Text::Display, 1, "25 %"},
        {"the default name", "", "", Text::Name, 1, "Param 1"},
        {"a per-cent sign kept as written", "TMN_HOSTED_PARAM_DISPLAY", "100% %s %d", Text::Display, 0, "100% %s %d"},
        {"a label of 300 bytes without a zero is cut at 255", "TMN_HOSTED_PARAM_LABEL", "fill", Text::Label, 0,
         std::string(255, 'x')},
        {"a display of 300 bytes", "TMN_HOSTED_PARAM_DISPLAY", "fill", Text::Display, 1, std::string(255, 'x')},
        {"a name of 300 bytes", "TMN_HOSTED_PARAM_NAME", "fill", Text::Name, 0, std::string(255, 'x')},
        {"an index past the parameters", "", "", Text::Name, 2, ""},
        {"a negative index", "", "", Text::Label, -1, ""},
    };
    for (const ParameterTextCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty variable is replaced by a name the fixture does not read, so the settings scope
        // always has one pair and clears it when the iteration ends.
        HostedFixtureSettings shape({{*c.variable ? c.variable : "TMN_HOSTED_UNUSED", c.value}});
        qwxVSThost host;
        ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
        // "fill" makes the fixture write 300 bytes without a zero, so every such case must come
        // back as exactly 255 bytes.
        EXPECT_EQ(qwxVSThost::parameterText(host.effectRecord(), c.kind, c.index), c.expected);
    }
    // A null effect answers an empty text, as an out-of-range index does.
    EXPECT_EQ(qwxVSThost::parameterText(nullptr, Text::Name, 0), "");
}

TEST(VstHostEditor, AWindowClosedByItsUserOpensAgainAtTheNextOpen) {
    ScriptedVstHostUi ui;
    qwxVSThost host;
    ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
    host.openGUI(nullptr);
    // A second open while the window is up must not open another.
    host.openGUI(nullptr);
    EXPECT_EQ(ui.editorOpens, 1) << "one window while it is open";
    // The window's own close reaches the host through the link and marks the editor closed, so the
    // next open creates a window again.
    host.editorLink()->editorClosed();
    EXPECT_FALSE(host.isEditorOpen());
    host.openGUI(nullptr);
    EXPECT_EQ(ui.editorOpens, 2);
    EXPECT_TRUE(host.isEditorOpen());
    host.closeGUI();
    // Closing from the host hands the effect to the UI exactly once.
    EXPECT_EQ(ui.closedEffects, std::vector<AEffect*>{host.effectRecord()});
}

TEST(VstHostEditor, ACutLinkReachesNothing) {
    ScriptedVstHostUi ui;
    std::shared_ptr<VstEditorLink> link;
    {
        qwxVSThost host;
        ASSERT_TRUE(host.loadPlugin(kHostedFixturePath));
        host.openGUI(nullptr);
        // The link is shared and outlives the host that handed it out.
        link = host.editorLink();
    }
    // Closing through the link after the host is gone does nothing further; the one close counted
    // is the one made when the host was destroyed.
    link->editorClosed();
    EXPECT_EQ(ui.editorCloses, 1) << "the host closed its window when it went";
}

// A host deleted on another thread with its editor open touches no window there: the GUI thread closes the window,
// then the effect, then frees the library, at its next service.
TEST(VstHostEditor, AnUnloadOffTheGuiThreadLeavesWindowEffectAndLibraryToTheGuiThread) {
    HostedFixtureLog log;
    // These settings make the fixture show a 200 by 100 editor and log the thread of each call.
    HostedFixtureSettings shape({{"TMN_HOSTED_EDITOR", "200x100"}, {"TMN_HOSTED_THREADS", "1"}});
    ScriptedVstHostUi ui;
    RecordingGuiBridge bridge;
    auto host = std::make_unique<qwxVSThost>(&bridge);
    ASSERT_TRUE(host->loadPlugin(kHostedFixturePath));
    AEffect* effect = host->effectRecord();
    host->openGUI(nullptr);
    ASSERT_TRUE(host->isEditorOpen());
    std::shared_ptr<VstEditorLink> link = host->editorLink();
    // Only what the unload does afterwards is counted.
    log.clear();
    std::thread chunkThread([&] {
        // The bridge reports the calling thread as off the GUI thread, so the host is destroyed
        // there as it would be from a thread that loads a chunk.
        bridge.guiThread = false;
        host.reset();
    });
    chunkThread.join();
    // The main thread plays the GUI thread again before it runs the posted work.
    bridge.guiThread = true;
    EXPECT_EQ(ui.editorCloses, 0);
    EXPECT_EQ(log.count("close"), 0) << "the effect stays open until the GUI thread closes it";
    EXPECT_GE(bridge.count(GuiCallKind::requestGuiService), 1u);
    // The window's close reaches the link only after the host is gone, and the posted work must
    // still close the window's effect.
    link->editorClosed();
    bridge.runPostedTasks();
    EXPECT_EQ(ui.closedEffects, std::vector<AEffect*>{effect});
    const std::string here = " @" + std::to_string(gettid());
    // The effect is closed on this thread, the one that ran the posted work, not on the thread
    // that destroyed the host.
    EXPECT_EQ(log.lines().back(), "close" + here);
    // Running the posted work a second time must not close the effect again.
    bridge.runPostedTasks();
    EXPECT_EQ(log.count("close"), 1);
}

TEST(VstHostEditor, AnUnloadOffTheGuiThreadWithTheEditorClosedClosesTheEffectAtOnce) {
    HostedFixtureLog log;
    ScriptedVstHostUi ui;
    RecordingGuiBridge bridge;
    auto host = std::make_unique<qwxVSThost>(&bridge);
    ASSERT_TRUE(host->loadPlugin(kHostedFixturePath));
    log.clear();
    std::thread chunkThread([&] {
        bridge.guiThread = false;
        host.reset();
    });
    chunkThread.join();
    // With no window open nothing is left for the GUI thread, so the effect is closed on the
    // destroying thread before the join returns.
    EXPECT_EQ(log.count("close"), 1);
    EXPECT_EQ(ui.editorCloses, 0);
}

}  // namespace
}  // namespace tmn::test
