/*
 * Exercises the engine's GUI bridge in both of its test-visible forms. One is the NullGuiBridge
 * that makeGuiBridge returns by default, which answers fixed headless values. The other is the
 * RecordingGuiBridge that a ScopedGuiBridgeFactory can install, which logs each call with its
 * arguments in order. The tests read that log back by index or count it by kind, including while
 * several threads post at once under allocation guards.
 */
#include "engine/bridge/gui_bridge.h"
#include "tests/support/recording_gui_bridge.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

// An empty panel subclass, used only so the bridge calls have a panel address to record.
class FakeModulePanel : public ModulePanel {};

TEST(GuiBridge, FactoryMakesNullBridgesUnlessTestsInstallAnother) {
    std::unique_ptr<EngineGuiBridge> bridge = makeGuiBridge();
    ASSERT_NE(dynamic_cast<NullGuiBridge*>(bridge.get()), nullptr);
    {
        RecordingGuiBridge* made = nullptr;
        // The factory is replaced only while scope lives; after the block, makeGuiBridge is
        // expected to make null bridges again.
        ScopedGuiBridgeFactory scope([&made] {
            auto recording = std::make_unique<RecordingGuiBridge>();
            made = recording.get();
            return recording;
        });
        std::unique_ptr<EngineGuiBridge> recorded = makeGuiBridge();
        EXPECT_EQ(recorded.get(), made);
    }
    EXPECT_NE(dynamic_cast<NullGuiBridge*>(makeGuiBridge().get()), nullptr);
}

TEST(GuiBridge, NullBridgeAnswersTheHeadlessValues) {
    NullGuiBridge bridge;
    FakeModulePanel panel;
    EXPECT_FALSE(bridge.isShiftKeyDown());
    EXPECT_EQ(bridge.createMainPanel(nullptr), nullptr);
    EXPECT_EQ(bridge.verticalScrollbarWidth(), 16);
    EXPECT_EQ(bridge.chooseFile("Load", "*.wav", 0), "");
    EXPECT_EQ(bridge.createMidiMapDialog(nullptr, "MIDI", 512, 300), nullptr);
    EXPECT_TRUE(bridge.isGuiThread());
    EXPECT_FALSE(bridge.toolkitVersionText().empty());
    bridge.showTweakDialog(&panel, "Module Tweak GUI", 400, 300);
    // The guard fails on any heap use inside it, so posting a reflect must not allocate.
    ASSERT_NO_ALLOCATION(bridge.postReflect(&panel, true));
}

TEST(GuiBridge, RecordingBridgeKeepsEveryCallInOrder) {
    RecordingGuiBridge bridge;
    FakeModulePanel panel;
    // Each queued file answers one chooseFile call; once the list is used up, chooseFile returns
    // an empty string.
    bridge.chosenFiles = {"/tmp/impulse.wav"};
    MainPanel* main = bridge.createMainPanel(nullptr);
    EXPECT_EQ(main, bridge.mainPanel());
    bridge.postReflect(&panel, true);
    bridge.selectProgramAndBank(5, 2);
    bridge.showTweakDialog(&panel, "Module Tweak GUI", 400, 300);
    EXPECT_EQ(bridge.chooseFile("Open impulse", "*.wav", 1), "/tmp/impulse.wav");
    EXPECT_EQ(bridge.chooseFile("Open impulse", "*.wav", 1), "");
    bridge.destroyMainPanel();
    EXPECT_EQ(bridge.mainPanel(), nullptr);

    // Seven calls: createMainPanel, postReflect, selectProgramAndBank, showTweakDialog, two
    // chooseFile and destroyMainPanel, each logged even when it only returns a value.
    ASSERT_EQ(bridge.callCount(), 7u);
    EXPECT_EQ(bridge.call(0).kind, GuiCallKind::createMainPanel);
    EXPECT_EQ(bridge.call(1).kind, GuiCallKind::postReflect);
    EXPECT_EQ(bridge.call(1).panel, &panel);
    EXPECT_TRUE(bridge.call(1).flag);
    EXPECT_EQ(bridge.call(2).first, 5);
    EXPECT_EQ(bridge.call(2).second, 2);
    EXPECT_STREQ(bridge.call(3).text.data(), "Module Tweak GUI");
    EXPECT_EQ(bridge.call(3).first, 400);
    EXPECT_EQ(bridge.count(GuiCallKind::chooseFile), 2u);
    EXPECT_EQ(bridge.call(6).kind, GuiCallKind::destroyMainPanel);
}

// The synchronous reflect beside the posted one: the null bridge does nothing, the recording one records it.
TEST(GuiBridge, SynchronousReflectIsRecordedApartFromThePostedOne) {
    FakeModulePanel panel;
    NullGuiBridge null;
    null.reflect(&panel, true);
    RecordingGuiBridge bridge;
    bridge.reflect(&panel, false);
    bridge.postReflect(&panel, true);
    ASSERT_EQ(bridge.callCount(), 2u);
    EXPECT_EQ(bridge.call(0).kind, GuiCallKind::reflect);
    EXPECT_EQ(bridge.call(0).panel, &panel);
    EXPECT_FALSE(bridge.call(0).flag);
    EXPECT_EQ(bridge.count(GuiCallKind::postReflect), 1u);
}

TEST(GuiBridge, PostingFromManyThreadsNeitherAllocatesNorLosesCalls) {
    RecordingGuiBridge bridge;
    FakeModulePanel panel;
    std::vector<std::thread> threads;
    std::atomic<std::size_t> violations{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // Each thread has its own guard, and adds its violation count to the shared atomic
            // before the thread ends.
            AllocationGuard guard;
            for (int i = 0; i < 100; ++i) {
                bridge.postReflect(&panel, false);
                bridge.postReflectChainHeader();
                bridge.requestGuiService();
                bridge.refreshModuleConfiguration(false);
            }
            violations += guard.violations();
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(violations.load(), 0u);
    // Four threads each make 100 rounds of four posts, 4 * 100 * 4 = 1600 calls, 400 of them
    // requestGuiService; an overflow count of zero means the log held them all.
    EXPECT_EQ(bridge.callCount(), 1600u);
    EXPECT_EQ(bridge.count(GuiCallKind::requestGuiService), 400u);
    EXPECT_EQ(bridge.overflowCount(), 0u);
}

TEST(GuiBridge, FakeMidiMapDialogRunsTheTestScript) {
    RecordingGuiBridge bridge;
    bridge.midiMapScript = [](FakeMidiMapDialog& dialog) {
        EXPECT_TRUE(dialog.isWaiting());
        EXPECT_TRUE(dialog.postMidiEvent(0xB0, 7));
        EXPECT_FALSE(dialog.isWaiting());
    };
    std::unique_ptr<MidiMapDialog> dialog = bridge.createMidiMapDialog(nullptr, "MIDI map", 512, 300);
    ASSERT_TRUE(dialog);
    // populate records the parameter and showModal is expected to run midiMapScript, whose posted
    // event is read back below. call(0) is the dialog's creation, with its width as first.
    dialog->populate(nullptr, 3, 23);
    dialog->showModal();
    EXPECT_EQ(bridge.lastMidiMapDialog->postedType, 0xB0);
    EXPECT_EQ(bridge.lastMidiMapDialog->postedData1, 7);
    EXPECT_EQ(bridge.lastMidiMapDialog->populatedParameter, 23);
    EXPECT_EQ(bridge.call(0).first, 512);
}

}  // namespace
}  // namespace tmn::test
