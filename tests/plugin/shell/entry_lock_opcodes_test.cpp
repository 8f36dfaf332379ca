// The entry lock is held only by the opcodes that reach the engine or the program store: while another thread holds
// it (a program load), every other opcode answers at once, as hosts ask some of them on their audio thread before
// each block; so does the service the making thread runs first. A program name, which reads the store, and the editor
// process's calls wait.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>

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

// Where the host calls from: a thread of its own (its audio thread), or the thread that made the effect, which first
// serves what was requested for it, here with a request waiting.
enum class EntryLockCaller { hostThread, makingThreadWithARequest };

void PrintTo(EntryLockCaller caller, std::ostream* out) {
    *out << (caller == EntryLockCaller::hostThread ? "a host thread" : "the making thread with a request");
}

// Whether the call returned while another thread held the entry lock; that thread lets go after holdAtMost.
template <typename Call>
bool answeredWhileHeld(qwxVSTWrapper& wrapper, std::chrono::milliseconds holdAtMost, Call call) {
    std::atomic<bool> letGo{false};
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        const auto hold = wrapper.holdEntries();
        held.set_value();
        release.get_future().wait_for(holdAtMost);
        letGo = true;
    });
    held.get_future().wait();
    call();
    const bool answered = !letGo;
    release.set_value();
    holder.join();
    return answered;
}

class EntryLockOpcodes : public PluginFixtureBase,
                         public ::testing::TestWithParam<std::tuple<EntryLockOpcodeCase, EntryLockCaller>> {};

TEST_P(EntryLockOpcodes, OnlyTheEnginesOpcodesWaitForTheEntryLock) {
    const EntryLockOpcodeCase& opcodeCase = std::get<0>(GetParam());
    const EntryLockCaller caller = std::get<1>(GetParam());
    HostedEffect effect;
    effect.start();
    alignas(8) char text[256] = "receiveVstEvents";
    const auto dispatch = [&] {
        effect.record()->dispatcher(effect.record(), opcodeCase.opcode, opcodeCase.index, 0, text, 0.0f);
    };
    const bool answered = answeredWhileHeld(effect.wrapper(), opcodeCase.waits ? 200ms : 60s, [&] {
        if (caller == EntryLockCaller::hostThread) {
            std::thread(dispatch).join();
            return;
        }
        effect.engine().getGuiBridge().requestGuiService();
        dispatch();
    });
    EXPECT_EQ(answered, !opcodeCase.waits);
}

INSTANTIATE_TEST_SUITE_P(
    Opcodes, EntryLockOpcodes,
    ::testing::Combine(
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
        ::testing::Values(EntryLockCaller::hostThread, EntryLockCaller::makingThreadWithARequest)),
    [](const auto& info) {
        const bool fromHostThread = std::get<1>(info.param) == EntryLockCaller::hostThread;
        return std::string(std::get<0>(info.param).name) + (fromHostThread ? "FromAHostThread" : "WithARequest");
    });

}  // namespace
}  // namespace tmn::test
