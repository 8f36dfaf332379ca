/*
 * Runs the engine's state path end to end with the product engine. One engine builds a split chain
 * with two test gains and a controller mapping and saves it to bank 0. A second engine made on the
 * same installation then opens that bank and loads the program through a program change sent off
 * the GUI thread. The loaded chain's audio is checked value for value against the merge formula,
 * then a controller message changes one gain and the output must follow it. No message box is
 * expected along the way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/module/module_core.h"
#include "modules/product/create_native.h"
#include "modules/product/extra_module_rows.h"
#include "tests/engine/audio/audio_helpers.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/engine/state/thread_aware_bridge.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/temp_installation.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

// Registry factory for the test row; every gain it makes starts at a factor of 1.
qwxModuleCore* createUnityGain(tmn::ModuleHost* engine) { return new GainModule(engine, 1.0f); }

// Adds the test gain module to the registry of every product engine made while it lives.
class ScopedTestGainRow {
public:
    ScopedTestGainRow() { extraModuleRows().push_back({"test_gain", 6, &createUnityGain, true}); }
    // Empties extraModuleRows entirely, so any row added by others while this object lives goes
    // with it.
    ~ScopedTestGainRow() { extraModuleRows().clear(); }
    ScopedTestGainRow(const ScopedTestGainRow&) = delete;
    ScopedTestGainRow& operator=(const ScopedTestGainRow&) = delete;
};

// Linear search of the engine's registry for the first row with that name; -1 when none matches,
// which the caller asserts against.
int registryRow(const qwxGenericNative& engine, const std::string& name) {
    const std::vector<moduleCoreEntry>& registry = engine.getModuleRegistry();
    for (std::size_t row = 0; row < registry.size(); ++row)
        if (registry[row].name == name) return static_cast<int>(row);
    return -1;
}

float gainAt(qwxGenericNative& engine, int position) {
    float value = -1.0f;
    engine.getModuleAt(position)->getParameter(GainModule::kFactorId, &value);
    return value;
}

// The merge at its defaults after branch gains a and b, evaluated in float in the engine's order.
float mergedValue(float x, float a, float b) { return x * a * 0.5f + x * b * 0.5f; }

// Sends one message from a thread of its own, as a host's MIDI thread would.
void sendFromMidiThread(qwxGenericNative& engine, int status, int data1, int data2) {
    // Joined at once, so the call has finished before the caller checks anything; only the thread
    // it ran on differs.
    std::thread midi([&] { engine.processMidiMessage(status, data1, data2); });
    midi.join();
}

TEST(EngineStateEndToEnd, BankProgramChangeAudioAndController) {
    TempInstallation installation;
    ScopedGuiBridgeFactory bridges{[] { return std::make_unique<ThreadAwareBridge>(); }};
    ScriptedMessagePresenter boxes;
    FakeEngineClock clock;
    ScopedTestGainRow gainRow;

    {
        std::unique_ptr<qwxGenericNative> first(createNative());
        const int gain = registryRow(*first, "test_gain");
        ASSERT_GE(gain, 0);
        // Inserting the merge row brings a chain of three: splitter_a, splitter_b and the merge.
        first->insertModuleLast(registryRow(*first, "utl_splitter_merge"));
        ASSERT_EQ(first->getModuleCount(), 3);
        // The gains go after splitter_a at position 0 and then after splitter_b, which has moved
        // to position 2, giving a, gain, b, gain, merge.
        first->insertModuleAfter(first->getModuleAt(0), gain);
        first->insertModuleAfter(first->getModuleAt(2), gain);
        first->getModuleAt(1)->setParameter(GainModule::kFactorId, 0.5f);
        first->getModuleAt(3)->setParameter(GainModule::kFactorId, 2.0f);
        // Controller 7 on status 176 drives the second gain, the one at position 3.
        first->setMidiMapping(3, GainModule::kFactorId, 176, 7);
        first->setCurrentProgramName("Split");
        ASSERT_TRUE(first->saveProgram());
        EXPECT_TRUE(std::filesystem::exists(installation.file("banks/0.bank")));
    }

    std::unique_ptr<qwxGenericNative> engine(createNative());
    // Opening bank 0 fills the slot list but loads no program, so the chain is still empty.
    EXPECT_EQ(engine->getBankId(), 0);
    ASSERT_TRUE(engine->getProgramSlot(0).used());
    EXPECT_EQ(engine->getProgramSlot(0).id, 0);
    EXPECT_EQ(engine->getModuleCount(), 0);

    engine->setSampleRate(48000.0f);
    engine->setChannels(2);
    engine->prepareProcessing();
    engine->setChunk(nullptr, 0, false);
    // setChunk starts a period in which a program change is not taken. Moving the fake clock 1001
    // ms passes it; in midi_input_test, 500 ms is too soon and 1000 ms enough.
    clock.advance(1001);
    auto& bridge = static_cast<ThreadAwareBridge&>(engine->getGuiBridge());
    // From another thread the program change is only queued with a GUI service request;
    // serviceGuiRequests then loads the program.
    sendFromMidiThread(*engine, 192, 0, 0);
    EXPECT_EQ(engine->getModuleCount(), 0);
    EXPECT_GE(bridge.count(GuiCallKind::requestGuiService), 1u);
    engine->serviceGuiRequests();
    ASSERT_EQ(engine->getCurrentProgram(), 0);
    EXPECT_EQ(engine->getCurrentProgramName(), "Split");
    ASSERT_EQ(engine->getModuleCount(), 5);
    EXPECT_EQ(engine->getModuleAt(0)->OnGetName(), "utl_splitter_a");
    EXPECT_EQ(engine->getModuleAt(2)->OnGetName(), "utl_splitter_b");
    EXPECT_EQ(engine->getModuleAt(4)->OnGetName(), "utl_splitter_merge");
    EXPECT_EQ(gainAt(*engine, 1), 0.5f);
    EXPECT_EQ(gainAt(*engine, 3), 2.0f);

    const int channels = 2;
    const int frames = 256;
    const std::vector<float> input = testSignal(kFadedOutputValues + 12001);
    const std::vector<float> before = runInterleaved(*engine, input, frames, channels);
    // Values before kFadedOutputValues are skipped because of the fade after the program load. The
    // rest must equal mergedValue exactly, since both compute in the same float order.
    for (std::size_t i = kFadedOutputValues; i < input.size(); ++i)
        ASSERT_EQ(before[i], mergedValue(input[i], 0.5f, 2.0f)) << "value " << i;

    sendFromMidiThread(*engine, 176, 7, 64);
    // A value of 64 gives 5.0393701, the same gain the dispatch table in midi_input_test expects
    // for controller 7 at 64.
    EXPECT_FLOAT_EQ(gainAt(*engine, 3), 5.0393701f);
    const float changed = gainAt(*engine, 3);
    const std::vector<float> after = runInterleaved(*engine, input, frames, channels);
    // This time every value is compared from the first, so the controller change must take effect
    // with no fade.
    for (std::size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(after[i], mergedValue(input[i], 0.5f, changed)) << "value " << i;
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace tmn::test
