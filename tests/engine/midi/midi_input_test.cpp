/*
 * Tests MIDI handling in TestProductEngine: how mapping entries drive module parameters, program
 * changes and their timing, queueing off the GUI thread and while processing is skipped, MIDI
 * learn through the map dialog, GUI posts to panels, and a stress run across threads. The fixture
 * makes a temporary installation, a recording GUI bridge factory, scripted message boxes and a
 * fake clock before the engine. The tests then inspect the engine through its modules and the
 * bridge's recorded calls.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/panel_factory.h"
#include "engine/chain/mappable_parameter.h"
#include "engine/module/module_core.h"
#include "platform/locks.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

using Engine = TestProductEngine;

// Starts at -1 so a failed read shows up as a wrong value.
float gainOf(Engine& engine, int position) {
    float value = -1.0f;
    engine.getModuleAt(position)->getParameter(GainModule::kFactorId, &value);
    return value;
}

bool switchOf(Engine& engine, int position) {
    bool on = false;
    engine.getModuleAt(position)->getSwitchParameter(SwitchAndIntModule::kSwitchId, &on);
    return on;
}

// [gain, gain, switch-and-int], every factor 1.
std::unique_ptr<Engine> makeMidiEngine() {
    auto engine = Engine::make();
    engine->placeModule(new GainModule(engine.get(), 1.0f), 0);
    engine->placeModule(new GainModule(engine.get(), 1.0f), 1);
    engine->placeModule(new SwitchAndIntModule(engine.get()), 2);
    return engine;
}

class MidiTest : public ::testing::Test {
protected:
    MidiTest() { installation.useAsProcessFolders(); }
    // The cast relies on the engine's bridge being the RecordingGuiBridge from bridgeFactory.
    RecordingGuiBridge& bridge() { return static_cast<RecordingGuiBridge&>(engine->getGuiBridge()); }

    TempInstallation installation;
    // Members are built in declaration order, so this factory, the presenter and the clock are in
    // place before makeMidiEngine runs.
    ScopedGuiBridgeFactory bridgeFactory{[] { return std::make_unique<RecordingGuiBridge>(); }};
    ScriptedMessagePresenter boxes;
    FakeEngineClock clock;
    std::unique_ptr<Engine> engine = makeMidiEngine();
};

struct MidiCase {
    const char* label;
    // Messages are status, data 1, data 2.
    std::vector<std::array<int, 4>> entries;  // module, id, status, data 1
    std::vector<std::array<int, 3>> messages;
    float gain0;
    float gain1;
    bool switchOn;
    int program = -1;            // the current program afterwards; 5: programs 0 to 5 are stored first, gain 0 at 3
    bool unarmedDialog = false;  // the messages arrive while the MIDI map dialog is open but not armed
};

// The expected gains fit value × 10 / 127: 64 gives 5.0393701, 127 gives 10 and 0 gives 0. The
// cases show that status 177 matches a 176 entry, that a data 1 of -1 matches any controller, that
// a note on with velocity 0 changes nothing, and that an entry for a module past the chain is
// ignored.
TEST_F(MidiTest, DispatchTable) {
    const std::vector<MidiCase> cases = {
        {"controller 7 at 64", {{0, 0, 176, 7}}, {{176, 7, 64}}, 5.0393701f, 1.0f, false},
        {"channel 2", {{0, 0, 176, 7}}, {{177, 7, 64}}, 5.0393701f, 1.0f, false},
        {"controller 8 does nothing", {{0, 0, 176, 7}}, {{176, 8, 64}}, 1.0f, 1.0f, false},
        {"data 1 of -1 takes every controller", {{0, 0, 176, -1}}, {{176, 99, 127}}, 10.0f, 1.0f, false},
        {"two entries on one controller", {{0, 0, 176, 7}, {1, 0, 176, 7}}, {{176, 7, 0}}, 0.0f, 0.0f, false},
        {"note on with velocity 0", {{0, 0, 144, 60}}, {{144, 60, 0}}, 1.0f, 1.0f, false},
        {"note on with velocity", {{0, 0, 144, 60}}, {{144, 60, 127}}, 10.0f, 1.0f, false},
        {"192/5 loads program 5 with a 192 entry present", {{0, 0, 192, -1}}, {{192, 5, 0}}, 3.0f, 1.0f, false, 5},
        {"switch toggles on each message", {{2, 19, 176, 9}}, {{176, 9, 127}, {176, 9, 0}}, 1.0f, 1.0f, false},
        {"switch toggles once", {{2, 19, 176, 9}}, {{176, 9, 127}}, 1.0f, 1.0f, true},
        {"entry beyond the chain", {{7, 0, 176, 7}}, {{176, 7, 64}}, 1.0f, 1.0f, false},
        {"dialog open but not armed", {{0, 0, 176, 7}}, {{176, 7, 64}}, 1.0f, 1.0f, false, -1, true},
    };
    for (const MidiCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh engine per case keeps one case's mappings and programs from reaching the next.
        auto caseEngine = makeMidiEngine();
        Engine& e = *caseEngine;
        // Starts from an empty map so only the case's entries apply.
        e.clearParamMap(-1);
        for (const auto& entry : c.entries) e.setMidiMapping(entry[0], entry[1], entry[2], entry[3]);
        if (c.program >= 0) {
            // Programs are saved with gain 3 and then the live gain is set back to 1, so a gain of
            // 3 afterwards shows that a program was loaded.
            e.getModuleAt(0)->setParameter(0, 3.0f);
            for (int id = 0; id <= c.program; ++id) ASSERT_TRUE(e.saveAsNewProgram());
            e.getModuleAt(0)->setParameter(0, 1.0f);
        }
        const auto send = [&] {
            // Every message is reported as handled, except while the map dialog is open but not
            // armed.
            for (const auto& m : c.messages) EXPECT_EQ(e.processMidiMessage(m[0], m[1], m[2]), !c.unarmedDialog);
        };
        if (c.unarmedDialog) {
            // The script runs while showMidiMapDialog has the dialog open, so the messages arrive
            // during it.
            static_cast<RecordingGuiBridge&>(e.getGuiBridge()).midiMapScript = [&](FakeMidiMapDialog&) { send(); };
            EXPECT_TRUE(e.showMidiMapDialog(nullptr, -1, -1));
        } else {
            send();
        }
        EXPECT_FLOAT_EQ(gainOf(e, 0), c.gain0);
        EXPECT_FLOAT_EQ(gainOf(e, 1), c.gain1);
        EXPECT_EQ(switchOf(e, 2), c.switchOn);
        EXPECT_EQ(e.getCurrentProgram(), c.program);
        const int seen = static_cast<RecordingModule*>(e.getModuleAt(1))->midiCount;
        // Module 1 counts the messages that reach it: all of them, except with the unarmed dialog
        // open or in the program-change case.
        EXPECT_EQ(seen, c.unarmedDialog || c.program >= 0 ? 0 : static_cast<int>(c.messages.size()));
    }
}

// Right after a chunk load a program change is ignored: 500 clock units later it is not loaded, at
// 1000 it is. Program 5 was never saved, yet a mapped 192 entry still makes it current, and the
// chain it leaves is empty.
TEST_F(MidiTest, ProgramChangeLoadsProgramAndHonoursTheWindow) {
    engine->setCurrentProgramName("Five");
    engine->saveAsNewProgram();
    std::vector<uint8_t> chunk;
    engine->getChunk(chunk);
    engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false);
    clock.advance(500);
    engine->processMidiMessage(192, 0, 0);
    EXPECT_EQ(engine->getCurrentProgram(), -1);
    clock.advance(500);
    engine->processMidiMessage(192, 0, 0);
    EXPECT_EQ(engine->getCurrentProgram(), 0);

    clock.advance(1000);
    engine->setMidiMapping(0, 0, 192, -1);
    engine->processMidiMessage(192, 5, 0);
    EXPECT_EQ(engine->getCurrentProgram(), 5);
    EXPECT_EQ(engine->getModuleCount(), 0);
}

TEST_F(MidiTest, OffTheGuiThreadProgramChangeWaitsForService) {
    engine->saveAsNewProgram();
    std::vector<uint8_t> chunk;
    engine->getChunk(chunk);
    engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false);
    clock.advance(2000);
    // Off the GUI thread a program change is not loaded at once; the engine asks the bridge for
    // service and loads it when serviceGuiRequests runs on the GUI thread.
    bridge().guiThread = false;
    engine->setMidiMapping(0, 0, 176, 7);
    // Both the controller and the program change must take the off-thread path without allocating.
    ASSERT_NO_ALLOCATION({
        engine->processMidiMessage(176, 7, 64);
        engine->processMidiMessage(192, 0, 0);
    });
    EXPECT_EQ(engine->getCurrentProgram(), -1);
    EXPECT_GE(bridge().count(GuiCallKind::requestGuiService), 1u);
    bridge().guiThread = true;
    engine->serviceGuiRequests();
    EXPECT_EQ(engine->getCurrentProgram(), 0);
}

TEST_F(MidiTest, RaisedSkipCounterQueuesInOrderAndCountsOverflow) {
    bridge().guiThread = false;
    engine->setMidiMapping(0, 0, 176, 7);
    // While skipping, each mapped message is queued unapplied and asks for service, three times
    // here.
    engine->doSkipProcessing();
    for (int v : {10, 20, 127}) engine->processMidiMessage(176, 7, v);
    EXPECT_FLOAT_EQ(gainOf(*engine, 0), 1.0f);
    EXPECT_EQ(bridge().count(GuiCallKind::requestGuiService), 3u);
    engine->dontSkipProcessing();
    // The first message after dontSkipProcessing applies the queue in order, so the last value,
    // 127, wins and gives gain 10.
    engine->processMidiMessage(176, 8, 0);
    EXPECT_FLOAT_EQ(gainOf(*engine, 0), 10.0f);

    engine->doSkipProcessing();
    // The queue takes 256 messages; the other 44 are refused and counted as dropped, and servicing
    // applies the value 64.
    for (int i = 0; i < 300; ++i) EXPECT_EQ(engine->processMidiMessage(176, 7, 64), i < 256) << i;
    EXPECT_EQ(engine->getDroppedMidiCount(), 300u - 256u);
    engine->dontSkipProcessing();
    engine->serviceGuiRequests();
    EXPECT_FLOAT_EQ(gainOf(*engine, 0), 5.0393701f);
}

// The holder thread keeps the engine lock for up to 10 seconds. If serviceGuiRequests took the
// lock with nothing queued, it would block until that deadline and timedOut would become true.
TEST_F(MidiTest, ServiceWithNothingQueuedLeavesTheEngineLockAlone) {
    std::atomic<bool> held{false};
    std::atomic<bool> serviced{false};
    bool timedOut = false;
    std::thread holder([&] {
        LockGuard lock(engine->engineLock());
        held = true;
        // Only bounds a failure: the service returns at once when it leaves the lock alone.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!serviced && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        timedOut = !serviced;
    });
    while (!held) std::this_thread::yield();
    engine->serviceGuiRequests();
    serviced = true;
    holder.join();
    EXPECT_FALSE(timedOut);
}

TEST_F(MidiTest, LearnFromTheMidiThreadThroughTheDialog) {
    bridge().guiThread = false;
    // The script runs while the learn dialog is open and waiting; it plays the MIDI thread, then
    // maps the posted message to the module and parameter the dialog was populated with.
    bridge().midiMapScript = [this](FakeMidiMapDialog& dialog) {
        EXPECT_TRUE(dialog.isWaiting());
        std::thread midi([this] {
            // The first message is posted to the waiting dialog with the channel removed, 178
            // becoming 176, and counts as handled. The second is not handled, so exactly one post
            // arrives.
            EXPECT_TRUE(engine->processMidiMessage(178, 21, 100));
            EXPECT_FALSE(engine->processMidiMessage(176, 22, 100));
        });
        midi.join();
        EXPECT_EQ(dialog.postedCount.load(), 1);
        EXPECT_EQ(dialog.postedType.load(), 176);
        EXPECT_EQ(dialog.postedData1.load(), 21);
        engine->setMidiMapping(dialog.populatedModule, dialog.populatedParameter, dialog.postedType,
                               dialog.postedData1);
    };
    EXPECT_TRUE(engine->showMidiMapDialog(nullptr, 1, 0));
    EXPECT_EQ(bridge().count(GuiCallKind::createMidiMapDialog), 1u);
    EXPECT_FLOAT_EQ(gainOf(*engine, 1), 1.0f);
    // Messages sent while learning do not reach module 1 as MIDI.
    EXPECT_EQ(static_cast<RecordingModule*>(engine->getModuleAt(1))->midiCount, 0);
    std::thread([this] { engine->processMidiMessage(176, 21, 127); }).join();
    // The learned mapping then drives module 1 from any thread, and module 0 is left alone.
    EXPECT_FLOAT_EQ(gainOf(*engine, 1), 10.0f);
    EXPECT_FLOAT_EQ(gainOf(*engine, 0), 1.0f);
}

// Panels hear of a change only through posts: an integer-choice entry sets nothing and posts, a switch entry posts
// with the enabled state to update, an engine entry posts to the chain header.
TEST_F(MidiTest, PanelsAreToldThroughPosts) {
    ASSERT_EQ(engine->getParameterRow(SwitchAndIntModule::kIntId).kind, kParameterIntChoice);
    std::vector<std::unique_ptr<ModulePanel>> panels;
    // The created panels live in a vector owned by the test, and the creator is unregistered right
    // after getGUI so later tests do not use it.
    PanelFactory::instance().registerCreator("test_stereo", [&](qwxModuleCore*, MainPanel*, PanelPosition) {
        panels.push_back(std::make_unique<ModulePanel>());
        return panels.back().get();
    });
    auto* module = static_cast<SwitchAndIntModule*>(engine->getModuleAt(2));
    ModulePanel* panel = module->getGUI(nullptr, {0, 0});
    PanelFactory::instance().unregisterCreator("test_stereo");
    ASSERT_NE(panel, nullptr);
    engine->createGUI(nullptr);
    engine->setMidiMapping(2, SwitchAndIntModule::kIntId, 176, 10);
    engine->setMidiMapping(2, SwitchAndIntModule::kSwitchId, 176, 11);
    // Module -2 with kOutputLevelId addresses the engine's own output level, whose panel is the
    // chain header.
    engine->setMidiMapping(-2, kOutputLevelId, 176, 12);
    // Records set calls made so far, so that only those made by the messages below are counted.
    const int setCalls = module->setCalls;

    struct Case {
        int controller;
        const ModulePanel* panel;  // null: the chain header
        bool updateControlsEnabled;
    };
    for (const Case& c : {Case{10, panel, false}, Case{11, panel, true}, Case{12, nullptr, false}}) {
        SCOPED_TRACE(c.controller);
        bridge().clear();
        bridge().guiThread = false;
        // Each message off the GUI thread must make exactly one GUI call, a post, without
        // allocating.
        ASSERT_NO_ALLOCATION(engine->processMidiMessage(176, c.controller, 127));
        ASSERT_EQ(bridge().callCount(), 1u);
        EXPECT_EQ(bridge().call(0).kind, c.panel ? GuiCallKind::postReflect : GuiCallKind::postReflectChainHeader);
        EXPECT_EQ(bridge().call(0).panel, c.panel);
        EXPECT_EQ(bridge().call(0).flag, c.updateControlsEnabled);
    }
    // The integer-choice entry left the value at 0, the switch entry turned it on with one set
    // call, and 127 drove the output level to its maximum.
    EXPECT_EQ(module->intValue, 0);
    EXPECT_TRUE(module->switchValue);
    EXPECT_EQ(module->setCalls, setCalls + 1);
    EXPECT_FLOAT_EQ(engine->getOutputLevel(), engine->getParameterRow(kOutputLevelId).maximum);
    engine->OnDestroyGUI();
}

// An audio thread processes blocks and a MIDI thread sends 2000 messages, every 50th a program
// change. Meanwhile this thread reloads chunks 30 times, saves every 10th time, moves the clock
// past the chunk window and services requests. Afterwards processing must not be skipped, the
// chain must still hold three modules, and no message box may have been shown.
TEST_F(MidiTest, ThreadsStress) {
    engine->setMidiMapping(0, 0, 176, 7);
    engine->saveAsNewProgram();
    bridge().guiThread = false;
    // Prepares processing before the audio thread starts calling processInterleaved.
    engine->prepareProcessing();
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> block(2 * 64, 0.1f);
        while (!stop.load()) engine->processInterleaved(block.data(), 64, 2);
    });
    std::thread midi([&] {
        for (int i = 0; i < 2000; ++i)
            engine->processMidiMessage(i % 50 == 0 ? 192 : 176, i % 50 == 0 ? 0 : 7, i % 128);
    });
    std::vector<uint8_t> chunk;
    for (int i = 0; i < 30; ++i) {
        engine->getChunk(chunk);
        engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false);
        if (i % 10 == 0) {
            EXPECT_TRUE(engine->saveProgram());
        }
        clock.advance(1500);
        engine->serviceGuiRequests();
    }
    midi.join();
    stop = true;
    audio.join();
    engine->serviceGuiRequests();
    EXPECT_EQ(engine->getSkipCount(), 0);
    EXPECT_EQ(engine->getModuleCount(), 3);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace tmn::test
