// Every way into the effect at once: the host's making thread sets programs and chunks and takes chunks, a second
// thread idles the editor (in its own process), the effect's service thread and the editor's idles load the MIDI
// program changes the audio thread plays. No load interleaves with another or with a host call: whenever the effect
// names a program, that program's chain plays.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/generic_native.h"
#include "plugin/editor_process_client.h"
#include "plugin/vst_wrapper.h"
#include "tests/plugin/program_change_run.h"
#include "tests/plugin/shell/plugin_host.h"

namespace tmn::test {
namespace {

using namespace std::chrono_literals;

constexpr int kHeavy = 0;  // a long load
constexpr int kLight = 1;  // a short one
constexpr int kEmpty = 2;  // the empty chain
constexpr int kNoChange = -1;

class EntryLockThreads : public PluginFixtureBase, public ::testing::Test {
protected:
    void SetUp() override {
        programs = {chainOf({"amp_01", "amp_03", "amp_04", "amp_05", "amp_06", "amp_07", "amp_08", "amp_09", "amp_10"}),
                    chainOf({"amp_03"}), chainOf({})};
        writeProgramBank(installation.path(), programs);
    }

    // Under the entry lock, as no load can run: the chain that plays is the named program's. A failure says which.
    ::testing::AssertionResult programNamesItsChain(HostedEffect& effect) {
        const auto hold = effect.wrapper().holdEntries();
        const int program = effect.engine().getCurrentProgram();
        if (program < 0) return ::testing::AssertionSuccess();
        std::vector<uint8_t> playing;
        effect.engine().getChunk(playing);
        if (program >= static_cast<int>(programs.size()) || playing != programs[static_cast<std::size_t>(program)])
            return ::testing::AssertionFailure()
                   << "program " << program << " with a chain of " << playing.size() << " bytes";
        return ::testing::AssertionSuccess();
    }

    std::vector<std::vector<uint8_t>> programs;  // the bank's programs, by number
};

// The loader refuses program loads for a second after any chunk load, so each round lets the window pass, then sends
// a MIDI change to the heavy program and, while the effect's threads may be loading it, the host sets the light one.
TEST_F(EntryLockThreads, HostCallsEditorIdlesAndMidiLoadsNeverInterleave) {
    HostedEffect effect;
    effect.start();
    EditorProcessClient& editor = effect.wrapper().editorProcess();
    ASSERT_TRUE(editor.open(reinterpret_cast<void*>(uintptr_t{0x2a00001}), TMN_EDITOR_STANDIN_FILE));

    std::atomic<bool> stop{false};
    std::atomic<int> midiProgram{kNoChange};
    std::thread audio([&] {
        std::vector<float> in(256);
        std::vector<float> left(256);
        std::vector<float> right(256);
        for (long block = 0; !stop; ++block) {
            ProgramChangeRun::fillSine(in, block * 256);
            if (const int program = midiProgram.exchange(kNoChange); program != kNoChange) {
                VstMidiEvent change{kVstMidiType,
                                    32,
                                    0,
                                    0,
                                    0,
                                    0,
                                    {static_cast<char>(0xC0), static_cast<char>(program), 0, 0},
                                    0,
                                    0,
                                    0,
                                    0};
                VstEvents list{1, 0, {reinterpret_cast<VstEvent*>(&change), nullptr}};
                effect.record()->dispatcher(effect.record(), effProcessEvents, 0, 0, &list, 0.0f);
            }
            float* inputs[2] = {in.data(), in.data()};
            float* outputs[2] = {left.data(), right.data()};
            effect.record()->processReplacing(effect.record(), inputs, outputs, 256);
            std::this_thread::sleep_for(2ms);
        }
    });
    std::thread idles([&] {
        while (!stop) {
            effect.dispatch(effEditIdle);
            std::this_thread::sleep_for(3ms);
        }
    });

    int failures = 0;
    for (int round = 0; round < 3; ++round) {
        effect.setChunk(programs[kEmpty]);
        const auto windowEnds = std::chrono::steady_clock::now() + 1s;
        failures += !programNamesItsChain(effect);
        std::this_thread::sleep_until(windowEnds + 2ms);
        midiProgram = kHeavy;
        std::this_thread::sleep_for(8ms);
        effect.dispatch(effSetProgram, 0, kLight);
        failures += !programNamesItsChain(effect);
        effect.chunk();
        std::this_thread::sleep_for(200ms);
        failures += !programNamesItsChain(effect);
    }
    stop = true;
    audio.join();
    idles.join();
    editor.close();
    EXPECT_EQ(failures, 0) << "checks that found another program's chain";
    EXPECT_TRUE(programNamesItsChain(effect));
}

}  // namespace
}  // namespace tmn::test
