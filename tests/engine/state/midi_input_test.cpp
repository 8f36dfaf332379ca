/*
 * Tests how the engine turns MIDI messages into parameter changes and program changes. A fixture
 * engine holds two gain modules and a switch module; cases map controllers or notes to them with
 * setMidiMapping, send messages through processMidiMessage and read the parameters back. Program
 * changes are tested against the fake clock's window after setChunk. Messages arriving off the GUI
 * thread, or while processing is skipped, wait for a later call or for serviceGuiRequests.
 * Learning a mapping through the dialog and use from three threads close the file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/module_core.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/scripted_message_presenter.h"

namespace tmn::test {
namespace {

using Engine = TestProductEngine;

// Reads the gain factor at a position; -1 remains if getParameter leaves the value untouched.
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

class MidiTest : public ::testing::Test {
protected:
    // Positions 0 and 1 hold gains at 1, and position 2 holds the switch module, whose switch
    // parameter id 19 the cases use.
    MidiTest() {
        engine = Engine::make();
        engine->placeModule(new GainModule(engine.get(), 1.0f), 0);
        engine->placeModule(new GainModule(engine.get(), 1.0f), 1);
        engine->placeModule(new SwitchAndIntModule(engine.get()), 2);
    }
    RecordingGuiBridge& bridge() { return static_cast<RecordingGuiBridge&>(engine->getGuiBridge()); }

    // Members are built in order, so the bridge factory and the fake clock are in place before the
    // constructor makes the engine, which then gets a RecordingGuiBridge. The engine is destroyed
    // first.
    ScopedGuiBridgeFactory bridgeFactory{[] { return std::make_unique<RecordingGuiBridge>(); }};
    ScriptedMessagePresenter boxes;
    FakeEngineClock clock;
    std::unique_ptr<Engine> engine;
};

struct MidiCase {
    const char* label;
    std::vector<std::array<int, 4>> entries;   // module, id, status, data 1
    // Status, data 1 and data 2 of each message sent.
    std::vector<std::array<int, 3>> messages;
    float gain0;
    float gain1;
    bool switchOn;
};

TEST_F(MidiTest, DispatchTable) {
    // Status 177 reaches a mapping made on 176, and a data 1 of -1 matches any controller. A note
    // on with velocity 0 changes nothing, a switch flips on each message whatever its value, and
    // an entry naming a module past the chain is ignored. Values of 0, 64 and 127 give gains of 0,
    // 5.0393701 and 10.
    const std::vector<MidiCase> cases = {
        {"controller 7 at 64", {{0, 0, 176, 7}}, {{176, 7, 64}}, 5.0393701f, 1.0f, false},
        {"channel 2", {{0, 0, 176, 7}}, {{177, 7, 64}}, 5.0393701f, 1.0f, false},
        {"controller 8 does nothing", {{0, 0, 176, 7}}, {{176, 8, 64}}, 1.0f, 1.0f, false},
        {"data 1 of -1 takes every controller", {{0, 0, 176, -1}}, {{176, 99, 127}}, 10.0f, 1.0f, false},
        {"two entries on one controller", {{0, 0, 176, 7}, {1, 0, 176, 7}}, {{176, 7, 0}}, 0.0f, 0.0f, false},
        {"note on with velocity 0", {{0, 0, 144, 60}}, {{144, 60, 0}}, 1.0f, 1.0f, false},
        {"note on with velocity", {{0, 0, 144, 60}}, {{144, 60, 127}}, 10.0f, 1.0f, false},
        {"switch toggles on each message", {{2, 19, 176, 9}}, {{176, 9, 127}, {176, 9, 0}}, 1.0f, 1.0f, false},
        {"switch toggles once", {{2, 19, 176, 9}}, {{176, 9, 127}}, 1.0f, 1.0f, true},
        {"entry beyond the chain", {{7, 0, 176, 7}}, {{176, 7, 64}}, 1.0f, 1.0f, false},
    };
    for (const MidiCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from gains of 1, the switch off and no mappings, so earlier cases leave
        // nothing behind.
        engine->getModuleAt(0)->setParameter(0, 1.0f);
        engine->getModuleAt(1)->setParameter(0, 1.0f);
        engine->getModuleAt(2)->setSwitchParameter(19, false);
        engine->clearParamMap(-1);
        for (const auto& e : c.entries) engine->setMidiMapping(e[0], e[1], e[2], e[3]);
        for (const auto& m : c.messages) EXPECT_TRUE(engine->processMidiMessage(m[0], m[1], m[2]));
        EXPECT_FLOAT_EQ(gainOf(*engine, 0), c.gain0);
        EXPECT_FLOAT_EQ(gainOf(*engine, 1), c.gain1);
        EXPECT_EQ(switchOf(*engine, 2), c.switchOn);
    }
}

TEST_F(MidiTest, ProgramChangeLoadsProgramAndHonoursTheWindow) {
    engine->setCurrentProgramName("Five");
    engine->saveAsNewProgram();
    std::vector<uint8_t> chunk;
    engine->getChunk(chunk);
    engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false);
    // 500 ms after setChunk the program change is not taken; at 1000 ms it is, and slot 0 loads.
    clock.advance(500);
    engine->processMidiMessage(192, 0, 0);
    EXPECT_EQ(engine->getCurrentProgram(), -1);
    clock.advance(500);
    engine->processMidiMessage(192, 0, 0);
    EXPECT_EQ(engine->getCurrentProgram(), 0);

    clock.advance(1000);
    // A mapping on status 192 does not stop the program change; slot 5, never saved, loads as an
    // empty chain.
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
    // 2000 ms puts the program change past the window after setChunk.
    clock.advance(2000);
    bridge().guiThread = false;
    engine->setMidiMapping(0, 0, 176, 7);
    // Off the GUI thread both messages must be handled without a heap allocation, and the program
    // change is only queued with a GUI service request.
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
    // While processing is skipped, messages are queued rather than applied. The first message
    // after dontSkipProcessing, here an unmapped controller, applies them in order, so the last
    // value, 127, gives 10.
    engine->doSkipProcessing();
    for (int v : {10, 20, 127}) engine->processMidiMessage(176, 7, v);
    EXPECT_FLOAT_EQ(gainOf(*engine, 0), 1.0f);
    engine->dontSkipProcessing();
    engine->processMidiMessage(176, 8, 0);
    EXPECT_FLOAT_EQ(gainOf(*engine, 0), 10.0f);

    engine->doSkipProcessing();
    // The queue holds 256 messages: of 300 sent, 44 are counted as dropped, and serviceGuiRequests
    // applies the ones kept.
    for (int i = 0; i < 300; ++i) engine->processMidiMessage(176, 7, 64);
    EXPECT_EQ(engine->getDroppedMidiCount(), 300u - 256u);
    engine->dontSkipProcessing();
    engine->serviceGuiRequests();
    EXPECT_FLOAT_EQ(gainOf(*engine, 0), 5.0393701f);
}

TEST_F(MidiTest, LearnThroughTheDialog) {
    // The script runs while the dialog is open. A message on channel 3 is posted to the dialog as
    // status 176 with data 1 of 21, and a second message returns false. The script then stores the
    // mapping from what the dialog was given and what it posted.
    bridge().midiMapScript = [this](FakeMidiMapDialog& dialog) {
        EXPECT_TRUE(engine->processMidiMessage(178, 21, 100));
        EXPECT_EQ(dialog.postedType.load(), 176);
        EXPECT_EQ(dialog.postedData1.load(), 21);
        EXPECT_FALSE(engine->processMidiMessage(176, 21, 100));
        engine->setMidiMapping(dialog.populatedModule, dialog.populatedParameter, dialog.postedType, dialog.postedData1);
    };
    EXPECT_TRUE(engine->showMidiMapDialog(nullptr, 1, 0));
    // Learning leaves the gain alone; only a message after the mapping moves it to 10.
    EXPECT_FLOAT_EQ(gainOf(*engine, 1), 1.0f);
    engine->processMidiMessage(176, 21, 127);
    EXPECT_FLOAT_EQ(gainOf(*engine, 1), 10.0f);
}

// Checks no values and passes by ending. The audio thread runs through all of the MIDI thread's
// messages while the test thread swaps chunks and services queued requests.
TEST_F(MidiTest, ThreadsStress) {
    engine->setMidiMapping(0, 0, 176, 7);
    engine->saveAsNewProgram();
    bridge().guiThread = false;
    engine->prepareProcessing();
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> block(2 * 64, 0.1f);
        while (!stop.load()) engine->processInterleaved(block.data(), 64, 2);
    });
    std::thread midi([&] {
        // Every fiftieth message is a program change to slot 0; the rest are controller 7 with a
        // value cycling through 0 to 127.
        for (int i = 0; i < 2000; ++i) engine->processMidiMessage(i % 50 == 0 ? 192 : 176, i % 50 == 0 ? 0 : 7, i % 128);
    });
    std::vector<uint8_t> chunk;
    for (int i = 0; i < 30; ++i) {
        engine->getChunk(chunk);
        engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false);
        // 1500 ms each round moves past the window after setChunk, so queued program changes can
        // be taken.
        clock.advance(1500);
        engine->serviceGuiRequests();
    }
    midi.join();
    // stop is set only after the MIDI thread joins, so audio runs throughout; the last
    // serviceGuiRequests drains whatever the MIDI thread left queued.
    stop = true;
    audio.join();
    engine->serviceGuiRequests();
    SUCCEED();
}

}  // namespace
}  // namespace tmn::test
