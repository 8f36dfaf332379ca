#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/module/module_core.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

// While the bridge reports a modal loop on the GUI thread, program loads wait (the latest kept) and chunk loads are
// refused; serviceGuiRequests runs the held load once the loop has ended.
class ModalHoldTest : public ::testing::Test {
protected:
    ModalHoldTest() {
        installation.useAsProcessFolders();
        engine->placeModule(new GainModule(engine.get(), 1.0f), 0);
        for (int id = 0; id < 3; ++id) {
            engine->getModuleAt(0)->setParameter(GainModule::kFactorId, 2.0f + static_cast<float>(id));
            engine->saveAsNewProgram();
        }
        clock.advance(2000);
        engine->loadProgram(0);
        clock.advance(2000);
    }
    RecordingGuiBridge& bridge() { return static_cast<RecordingGuiBridge&>(engine->getGuiBridge()); }
    float modalHoldGain() {
        float value = -1.0f;
        engine->getModuleAt(0)->getParameter(GainModule::kFactorId, &value);
        return value;
    }

    TempInstallation installation;
    ScopedGuiBridgeFactory bridgeFactory{[] { return std::make_unique<RecordingGuiBridge>(); }};
    ScriptedMessagePresenter boxes;
    FakeEngineClock clock;
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
};

TEST_F(ModalHoldTest, ProgramChangeWaitsForTheEndOfTheLoopAndKeepsTheLatest) {
    const int before = engine->getCurrentProgram();
    bridge().inModalLoop = true;
    EXPECT_TRUE(engine->processMidiMessage(0xC0, 0, 0));
    EXPECT_TRUE(engine->loadProgram(1));
    engine->serviceGuiRequests();
    EXPECT_EQ(engine->getCurrentProgram(), before);

    bridge().inModalLoop = false;
    engine->serviceGuiRequests();
    EXPECT_EQ(engine->getCurrentProgram(), 1);
    EXPECT_FLOAT_EQ(modalHoldGain(), 3.0f);
    clock.advance(2000);
    engine->serviceGuiRequests();
    EXPECT_EQ(engine->getCurrentProgram(), 1);
}

TEST_F(ModalHoldTest, ChunkLoadIsRefusedInsideTheLoopOnly) {
    std::vector<std::uint8_t> chunk;
    engine->getChunk(chunk);
    engine->getModuleAt(0)->setParameter(GainModule::kFactorId, 9.0f);

    bridge().inModalLoop = true;
    EXPECT_FALSE(engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false));
    EXPECT_FLOAT_EQ(modalHoldGain(), 9.0f);

    bridge().guiThread = false;
    EXPECT_TRUE(engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false));
    bridge().guiThread = true;
    EXPECT_FLOAT_EQ(modalHoldGain(), 2.0f);

    bridge().inModalLoop = false;
    engine->getModuleAt(0)->setParameter(GainModule::kFactorId, 9.0f);
    EXPECT_TRUE(engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false));
    EXPECT_FLOAT_EQ(modalHoldGain(), 2.0f);
}

// Program changes queued by a MIDI thread during the loop: the latest loads once the loop has ended.
TEST_F(ModalHoldTest, QueuedProgramChangesFromAMidiThread) {
    bridge().inModalLoop = true;
    bridge().guiThread = false;
    std::thread midi([&] {
        for (int i = 0; i < 2000; ++i) engine->processMidiMessage(0xC0, i % 3, 0);
        engine->processMidiMessage(0xC0, 2, 0);
    });
    midi.join();
    bridge().guiThread = true;
    engine->serviceGuiRequests();
    EXPECT_EQ(engine->getCurrentProgram(), 0);
    bridge().inModalLoop = false;
    engine->serviceGuiRequests();
    EXPECT_EQ(engine->getCurrentProgram(), 2);
    EXPECT_FLOAT_EQ(modalHoldGain(), 4.0f);
}

// The engine clears the learn target under the engine lock before the dialog dies, so a thread that keeps sending
// while the dialog closes reaches either the dialog or the map, never a freed dialog.
TEST_F(ModalHoldTest, SenderWhileTheMidiMapDialogCloses) {
    std::atomic<bool> stop{false};
    std::thread midi([&] {
        while (!stop) engine->processMidiMessage(0xB0, 7, 64);
    });
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(engine->showMidiMapDialog(nullptr, -1, -1));
    stop = true;
    midi.join();
}

}  // namespace
}  // namespace tmn::test
