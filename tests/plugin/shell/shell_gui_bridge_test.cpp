// The plug-in's bridge: the headless answers until the GUI library attaches its bridge, that bridge's answers after;
// service requests raise the effect's flag either way, and reach the attached bridge's timer or else wake the
// effect's service thread; posted message boxes wait for the GUI while it may come.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/bridge/message.h"
#include "plugin/plugin_gui_bridge.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_message_presenter.h"

namespace tmn::test {
namespace {

// Counts the chain header posts it gets from any thread.
class HeaderPostCounter : public NullGuiBridge {
public:
    void postReflectChainHeader() override { posts.fetch_add(1); }
    std::atomic<int> posts{0};  // posts received
};

bool guiMayStartInTest() { return true; }
bool guiNeverStartsInTest() { return false; }

std::vector<std::string> shownTexts(const ScriptedMessagePresenter& presenter) {
    std::vector<std::string> texts;
    for (const ScriptedMessagePresenter::Shown& box : presenter.shown) texts.push_back(box.text);
    return texts;
}

std::vector<GuiCallKind> recordedKinds(const RecordingGuiBridge& bridge) {
    std::vector<GuiCallKind> kinds;
    for (std::size_t k = 0; k < bridge.callCount(); ++k) kinds.push_back(bridge.call(k).kind);
    return kinds;
}

TEST(PluginBridgeForwarding, AnswersHeadlessUntilABridgeIsAttached) {
    PluginGuiBridge bridge;
    bridge.attach(nullptr);
    EXPECT_EQ(bridge.attached(), nullptr) << "null is no bridge";
    EXPECT_EQ(bridge.verticalScrollbarWidth(), 16);
    EXPECT_EQ(bridge.toolkitVersionText(), "No GUI toolkit");
    EXPECT_EQ(bridge.chooseFile("Load an impulse", "*.wav", 0), "");
    EXPECT_EQ(bridge.createMainPanel(&bridge), nullptr);
    EXPECT_EQ(bridge.createMidiMapDialog(&bridge, "MIDI map", 512, 300), nullptr);
    EXPECT_FALSE(bridge.isShiftKeyDown());
    EXPECT_FALSE(bridge.isInModalLoop());
    EXPECT_TRUE(bridge.isGuiThread());
    bool otherThreadIsGui = true;
    std::thread([&] { otherThreadIsGui = bridge.isGuiThread(); }).join();
    EXPECT_FALSE(otherThreadIsGui) << "the thread that built the bridge is the GUI thread";
}

TEST(PluginBridgeForwarding, SendsEveryCallToTheAttachedBridge) {
    PluginGuiBridge bridge;
    RecordingGuiBridge gui;
    gui.scrollbarWidth = 13;
    gui.shiftKeyDown = true;
    gui.inModalLoop = true;
    gui.chosenFiles = {"/impulses/room.wav"};
    bridge.attach(&gui);
    EXPECT_EQ(bridge.attached(), &gui);

    EXPECT_EQ(bridge.verticalScrollbarWidth(), 13);
    EXPECT_TRUE(bridge.isShiftKeyDown());
    EXPECT_TRUE(bridge.isInModalLoop());
    EXPECT_EQ(bridge.toolkitVersionText(), "Recording GUI bridge");
    EXPECT_EQ(bridge.chooseFile("Load an impulse", "*.wav", 1), "/impulses/room.wav");
    MainPanel* panel = bridge.createMainPanel(&gui);
    EXPECT_EQ(panel, gui.mainPanel());
    bridge.refreshMainPanel();
    bridge.postReflect(nullptr, true);
    bridge.selectProgramAndBank(3, 4);
    bridge.destroyMainPanel();
    const std::vector<GuiCallKind> expected = {
        GuiCallKind::verticalScrollbarWidth, GuiCallKind::isShiftKeyDown,   GuiCallKind::chooseFile,
        GuiCallKind::createMainPanel,        GuiCallKind::refreshMainPanel, GuiCallKind::postReflect,
        GuiCallKind::selectProgramAndBank,   GuiCallKind::destroyMainPanel};
    EXPECT_EQ(recordedKinds(gui), expected);

    // A dying module panel reaches the bridge that queues its reflects, so none reaches it afterwards.
    auto* dying = reinterpret_cast<ModulePanel*>(&gui);
    bridge.forgetPanel(dying);
    ASSERT_EQ(gui.count(GuiCallKind::forgetPanel), 1u);
    EXPECT_EQ(gui.call(gui.callCount() - 1).panel, dying);

    bridge.requestGuiService();
    EXPECT_EQ(gui.count(GuiCallKind::requestGuiService), 1u) << "the attached bridge's timer serves";
    EXPECT_TRUE(bridge.takeServiceRequest()) << "the effect's flag is raised too";
    EXPECT_FALSE(bridge.takeServiceRequest());

    gui.guiThread = false;
    EXPECT_FALSE(bridge.isGuiThread()) << "the attached bridge names the GUI thread";
    gui.guiThread = true;
    bool otherThreadIsGui = false;
    std::thread([&] { otherThreadIsGui = bridge.isGuiThread(); }).join();
    EXPECT_TRUE(otherThreadIsGui);
}

// The host sizes its window from the rectangle it was given before the toolkit ran: the scroll bar's width answered
// then stays the editor's after the GUI's bridge is attached, so the editor keeps that size.
TEST(PluginBridgeForwarding, ScrollBarWidthFirstAnsweredStaysAfterTheGuiAttaches) {
    PluginGuiBridge bridge;
    EXPECT_EQ(bridge.verticalScrollbarWidth(), 16);
    RecordingGuiBridge gui;
    gui.scrollbarWidth = 14;
    bridge.attach(&gui);
    EXPECT_EQ(bridge.verticalScrollbarWidth(), 16);
    EXPECT_EQ(gui.count(GuiCallKind::verticalScrollbarWidth), 0u);
}

// The audio thread posts while the GUI thread attaches: each post reaches one bridge whole.
TEST(PluginBridgeForwarding, PostsFromAnotherThreadReachTheBridgeOnceAttached) {
    PluginGuiBridge bridge;
    HeaderPostCounter gui;
    std::atomic<bool> stop{false};
    std::atomic<int> posts{0};
    std::thread audio([&] {
        while (!stop.load()) {
            bridge.postReflectChainHeader();
            posts.fetch_add(1);
        }
    });
    while (posts.load() < 100) std::this_thread::yield();
    bridge.attach(&gui);
    while (gui.posts.load() < 100) std::this_thread::yield();
    stop.store(true);
    audio.join();
    EXPECT_LT(gui.posts.load(), posts.load()) << "the posts before the attach got the headless answer";
}

// While the GUI may still start, posted boxes wait here and the service does not show them; the attached bridge gets
// them in order, and every later box at once.
TEST(PluginBridgeMessages, WaitForTheGuiWhileItMayStart) {
    ScriptedMessagePresenter presenter;
    PluginGuiBridge bridge(guiMayStartInTest);
    bridge.postMessage(msg::kOk, "The speaker model you selected could not be loaded.");
    bridge.postMessage(msg::kOk, "Could not find directory");
    EXPECT_TRUE(bridge.takeServiceRequest());
    EXPECT_FALSE(bridge.showsPostedMessagesOnService());

    RecordingGuiBridge gui;
    bridge.attach(&gui);
    EXPECT_FALSE(bridge.showsPostedMessagesOnService()) << "the attached bridge's timer shows them";
    bridge.postMessage(msg::kYesNo, "Save the program?");
    std::vector<std::string> passed;
    for (const RecordingGuiBridge::Message& message : gui.postedMessages()) passed.push_back(message.text);
    const std::vector<std::string> expected = {"The speaker model you selected could not be loaded.",
                                               "Could not find directory", "Save the program?"};
    EXPECT_EQ(passed, expected);
    bridge.showPostedMessages();
    EXPECT_TRUE(presenter.shown.empty()) << "nothing is left here to show";
}

// Where the GUI cannot start, the engine's service shows a posted box through the installed presenter (headless:
// logged and written to the standard error).
TEST(PluginBridgeMessages, ShowOnServiceWhereNoGuiCanCome) {
    ScriptedMessagePresenter presenter;
    PluginGuiBridge bridge(guiNeverStartsInTest);
    bridge.postMessage(msg::kOk, "Could not find directory");
    ASSERT_TRUE(bridge.showsPostedMessagesOnService());
    bridge.showPostedMessages();
    EXPECT_EQ(shownTexts(presenter), std::vector<std::string>{"Could not find directory"});
}

}  // namespace
}  // namespace tmn::test
