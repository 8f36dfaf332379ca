// The entry lock is held only by the opcodes that reach the engine or the program store: while another thread holds
// it (a program load), every other opcode answers at once, as hosts ask some of them on their audio thread before
// each block. A program name, which reads the store, and the editor process's calls wait.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <thread>

#include "plugin/editor_process_calls.h"
#include "plugin/vst_wrapper.h"
#include "tests/plugin/shell/plugin_host.h"

namespace tmn::test {
namespace {

using namespace std::chrono_literals;

// Opcodes of the interface that this plug-in does not answer, as hosts send them.
constexpr int32_t kEffSetBypass = 44;
constexpr int32_t kEffGetTailSize = 52;
constexpr int32_t kEffIdle = 53;
constexpr int32_t kEffStartProcess = 71;
constexpr int32_t kEffStopProcess = 72;

struct EntryLockOpcodeCase {
    const char* name;
    int32_t opcode;
    int32_t index;
    bool waits;  // the answer touches the engine: it waits for the lock
};

void PrintTo(const EntryLockOpcodeCase& opcodeCase, std::ostream* out) { *out << opcodeCase.name; }

class EntryLockOpcodes : public PluginFixtureBase, public ::testing::TestWithParam<EntryLockOpcodeCase> {};

TEST_P(EntryLockOpcodes, OnlyTheEnginesOpcodesWaitForTheEntryLock) {
    const EntryLockOpcodeCase& opcodeCase = GetParam();
    HostedEffect effect;
    effect.start();

    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        const auto hold = effect.wrapper().holdEntries();
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();

    // A thread of the host's other than the one that made the effect, as its audio thread.
    alignas(8) char text[256] = "receiveVstEvents";
    std::future<void> answered = std::async(std::launch::async, [&] {
        effect.record()->dispatcher(effect.record(), opcodeCase.opcode, opcodeCase.index, 0, text, 0.0f);
    });
    const bool answeredWhileHeld = answered.wait_for(opcodeCase.waits ? 200ms : 5s) == std::future_status::ready;
    release.set_value();
    holder.join();
    answered.wait();
    EXPECT_EQ(answeredWhileHeld, !opcodeCase.waits);
}

INSTANTIATE_TEST_SUITE_P(
    Opcodes, EntryLockOpcodes,
    ::testing::Values(EntryLockOpcodeCase{"GetProgram", effGetProgram, 0, false},
                      EntryLockOpcodeCase{"GetParamName", effGetParamName, 0, false},
                      EntryLockOpcodeCase{"GetParamDisplay", effGetParamDisplay, 0, false},
                      EntryLockOpcodeCase{"EditGetRect", effEditGetRect, 0, false},
                      EntryLockOpcodeCase{"GetEffectName", effGetEffectName, 0, false},
                      EntryLockOpcodeCase{"GetVendorString", effGetVendorString, 0, false},
                      EntryLockOpcodeCase{"GetProductString", effGetProductString, 0, false},
                      EntryLockOpcodeCase{"GetVendorVersion", effGetVendorVersion, 0, false},
                      EntryLockOpcodeCase{"GetPlugCategory", effGetPlugCategory, 0, false},
                      EntryLockOpcodeCase{"CanDo", effCanDo, 0, false},
                      EntryLockOpcodeCase{"GetVstVersion", effGetVstVersion, 0, false},
                      EntryLockOpcodeCase{"ForeignVendorSpecific", effVendorSpecific, 0x12345678, false},
                      EntryLockOpcodeCase{"SetBypass", kEffSetBypass, 0, false},
                      EntryLockOpcodeCase{"GetTailSize", kEffGetTailSize, 0, false},
                      EntryLockOpcodeCase{"Idle", kEffIdle, 0, false},
                      EntryLockOpcodeCase{"StartProcess", kEffStartProcess, 0, false},
                      EntryLockOpcodeCase{"StopProcess", kEffStopProcess, 0, false},
                      EntryLockOpcodeCase{"GetProgramName", effGetProgramName, 0, true},
                      EntryLockOpcodeCase{"EditorProcessCall", effVendorSpecific, editor_calls::kIndex, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tmn::test
