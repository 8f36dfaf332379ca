// A host that idles plug-in editors from a thread of its own, not the one that made the effect: while the editor runs
// in its own process, the engine's work for the GUI thread (a MIDI program change from the audio thread) is done at
// the editor's idle, not left until the host next calls the effect on the thread that made it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/generic_native.h"
#include "engine/state/bank_file.h"
#include "plugin/editor_process_client.h"
#include "plugin/vst_wrapper.h"
#include "tests/plugin/shell/plugin_host.h"

namespace tmn::test {
namespace {

using Clock = std::chrono::steady_clock;

class EditorIdleService : public PluginFixtureBase, public ::testing::Test {
protected:
    // Bank 0 holding the chain as program id, loaded into the effect's engine.
    void storeProgram(int id, const std::vector<uint8_t>& chain) {
        ProgramBank bank;
        bank.setFormatVersion(kBankFormatVersion);
        bank.slot(0).id = id;
        bank.slot(0).data = chain;
        const std::vector<uint8_t> bytes = writeBankFile(bank);
        std::filesystem::create_directories(installation.file("banks"));
        std::ofstream(installation.file("banks/0.bank"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(effect.engine().loadBank(0));
    }

    HostedEffect effect;
};

TEST_F(EditorIdleService, AMidiProgramChangeLoadsAtTheEditorsIdleOnTheHostsEditorThread) {
    std::vector<uint8_t> amp;
    {
        HostedEffect other;
        ASSERT_TRUE(other.appendModules({"amp_01"}));
        amp = other.chunk();
    }
    storeProgram(3, amp);
    ASSERT_TRUE(
        effect.wrapper().editorProcess().open(reinterpret_cast<void*>(uintptr_t{0x2a00001}), TMN_EDITOR_STANDIN_FILE));

    std::thread audio([&] {
        VstMidiEvent change{kVstMidiType, 32, 0, 0, 0, 0, {static_cast<char>(0xC0), 3, 0, 0}, 0, 0, 0, 0};
        VstEvents list{1, 0, {reinterpret_cast<VstEvent*>(&change), nullptr}};
        effect.dispatch(effProcessEvents, 0, 0, &list);
    });
    audio.join();
    EXPECT_EQ(effect.engine().getCurrentProgram(), -1) << "queued for the GUI thread";

    std::thread editor([&] {
        for (const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
             Clock::now() < end && effect.engine().getCurrentProgram() != 3;) {
            effect.dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    editor.join();
    EXPECT_EQ(effect.engine().getCurrentProgram(), 3);
    std::vector<uint8_t> chain;
    effect.engine().getChunk(chain);
    EXPECT_EQ(chain, amp);
    effect.wrapper().editorProcess().close();
}

}  // namespace
}  // namespace tmn::test
