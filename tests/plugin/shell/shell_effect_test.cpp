// The effect object through the binary interface, in the host's main thread.

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/generic_native.h"
#include "tests/plugin/effect_record_values.h"
#include "tests/plugin/shell/plugin_host.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

class PluginShell : public PluginFixtureBase, public ::testing::Test {
protected:
    // Fills capacity plus 16 bytes with '#', lets the opcode write into the buffer, then checks
    // that the 16 bytes past capacity still hold '#' and that a terminating zero lies within
    // capacity. It returns the text up to that zero, so a name of 15 characters needs a capacity
    // of at least 16.
    std::string text(int32_t opcode, std::size_t capacity) {
        std::vector<char> buffer(capacity + 16, '#');
        plugin.dispatch(opcode, 0, 0, buffer.data());
        for (std::size_t i = capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << "canary overwritten";
        EXPECT_NE(std::memchr(buffer.data(), '\0', capacity), nullptr) << "no terminating zero";
        return buffer.data();
    }
    HostedEffect plugin;
};

// The second argument false states that no GUI library sits beside the test program. A null
// processDoubleReplacing means the record offers only single-precision processing.
TEST_F(PluginShell, RecordCarriesTheEffectsValues) {
    const AEffect* effect = plugin.record();
    expectEffectRecordValues(effect, false);  // no GUI library beside the test program
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->processDoubleReplacing, nullptr);
}

// The three texts must fit kVstMax*Len bytes with their zero, which text() checks through its
// canaries.
TEST_F(PluginShell, NamesAreTheEnginesInBoundedCopies) {
    EXPECT_EQ(text(effGetEffectName, kVstMaxEffectNameLen), "Tormalin Mk II");
    EXPECT_EQ(text(effGetVendorString, kVstMaxVendorStrLen), "Brightwater Sound");
    EXPECT_EQ(text(effGetProductString, kVstMaxProductStrLen), "Brightwater Sound Tormalin Mk II");
    EXPECT_EQ(plugin.dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(plugin.dispatch(effGetPlugCategory), 0);
    // Each of these opcodes called with a null buffer answers 0 rather than writing through the
    // pointer.
    for (int32_t opcode : {effGetEffectName, effGetVendorString, effGetProductString})
        EXPECT_EQ(plugin.dispatch(opcode), 0) << "null buffer, opcode " << opcode;
}

TEST_F(PluginShell, CanDoAnswersYesOnlyToReceivingEvents) {
    struct Case {
        const char* capability;
        intptr_t answer;
    };
    // Only the two exact receive names answer 1. The empty string and "receiveVstEventsAndMore",
    // which starts with an accepted name, both answer 0, so the match is exact and not by prefix.
    const Case cases[] = {{"receiveVstEvents", 1},       {"receiveVstMidiEvent", 1}, {"sendVstEvents", 0},
                          {"sendVstMidiEvent", 0},       {"receiveVstTimeInfo", 0},  {"", 0},
                          {"receiveVstEventsAndMore", 0}};
    for (const Case& c : cases) {
        // Copied into a std::string because data() on a non-const string gives the mutable char*
        // that dispatch takes.
        std::string capability = c.capability;
        EXPECT_EQ(plugin.dispatch(effCanDo, 0, 0, capability.data()), c.answer) << c.capability;
    }
    // 4096 bytes with no zero anywhere still answer 0. The last call passes no pointer at all and
    // also answers 0.
    std::vector<char> unterminated(4096, 'r');
    EXPECT_EQ(plugin.dispatch(effCanDo, 0, 0, unterminated.data()), 0);
    EXPECT_EQ(plugin.dispatch(effCanDo), 0);
}

TEST_F(PluginShell, EntryAsksForEventsAndRefusesNullOrVersionlessHosts) {
    // By the time the fixture's effect exists, the host callback has seen audioMasterWantMidi at
    // least once.
    EXPECT_GT(TestHost::calls[audioMasterWantMidi].load(), 0);
    EXPECT_EQ(createPluginEffect(nullptr), nullptr);
    TestHost::versionAnswer = 0;
    EXPECT_EQ(createPluginEffect(TestHost::callback), nullptr);
    // With a host version of 1 the entry accepts. The answer goes back to 2400 before the ASSERT,
    // so an early return cannot leave the changed version to later tests.
    TestHost::versionAnswer = 1;
    AEffect* accepted = createPluginEffect(TestHost::callback);
    TestHost::versionAnswer = 2400;
    ASSERT_NE(accepted, nullptr);
    // This effect is not wrapped in a HostedEffect, so the test closes it through the dispatcher
    // itself.
    accepted->dispatcher(accepted, effClose, 0, 0, nullptr, 0.0f);
}

// effSetProgram(5) is ignored and the program stays -1. The announced block size of 64 leaves the
// wrapper's block size at 1024.
TEST_F(PluginShell, ProgramStaysMinusOneAndBlockSizeIs1024) {
    plugin.dispatch(effSetProgram, 0, 5);
    EXPECT_EQ(plugin.dispatch(effGetProgram), -1);
    plugin.dispatch(effSetBlockSize, 0, 64);
    EXPECT_EQ(plugin.wrapper().getBlockSize(), 1024);
}

// effOpen gives the AudioEffect base the host's 48000 while the engine keeps 44100.
TEST_F(PluginShell, OpenTakesTheHostRateIntoTheBaseOnly) {
    plugin.dispatch(effOpen);
    EXPECT_EQ(plugin.wrapper().AudioEffect::getSampleRate(), 48000.0f);
    EXPECT_EQ(plugin.engine().getSampleRate(), 44100.0f);
}

// Sets 96000 first, then checks that zero, negative, NaN and both infinities each leave both the
// engine's rate and the base's rate at 96000.
TEST_F(PluginShell, UnusableSampleRatesAreIgnored) {
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    for (float rate : {0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()}) {
        plugin.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        EXPECT_EQ(plugin.engine().getSampleRate(), 96000.0f) << rate;
        EXPECT_EQ(plugin.wrapper().AudioEffect::getSampleRate(), 96000.0f) << rate;
    }
}

TEST_F(PluginShell, EditorAnswersTheEngineSizeAndCannotOpen) {
    ERect* rect = nullptr;
    EXPECT_EQ(plugin.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 512);
    // 750 wide plus 16 for the headless bridge's vertical scroll bar gives 766.
    EXPECT_EQ(rect->right, 16 + 750);
    int window = 0;
    EXPECT_EQ(plugin.dispatch(effEditOpen, 0, 0, &window), 0);
    EXPECT_EQ(plugin.dispatch(effEditClose), 0);
    EXPECT_EQ(plugin.dispatch(effEditIdle), 0);
    // effEditGetRect without a place to store the pointer answers 0.
    EXPECT_EQ(plugin.dispatch(effEditGetRect), 0);
}

TEST_F(PluginShell, ChunkCallsWithoutDataAnswerZeroAndTheEffectKeepsProcessing) {
    std::vector<uint8_t> bytes(64, 0x5A);
    // A null pointer, a size of 0 and a negative size each answer 0, and none of them disturbs the
    // later processing.
    EXPECT_EQ(plugin.dispatch(effSetChunk, 0, 64, nullptr), 0);
    EXPECT_EQ(plugin.dispatch(effSetChunk, 0, 0, bytes.data()), 0);
    EXPECT_EQ(plugin.dispatch(effSetChunk, 0, -5, bytes.data()), 0);
    void* first = nullptr;
    const intptr_t size = plugin.dispatch(effGetChunk, 0, 0, &first);
    void* second = nullptr;
    // Index 1 (the program chunk) answers the same size as index 0 (the bank chunk). A call with
    // no out pointer answers 0.
    EXPECT_EQ(plugin.dispatch(effGetChunk, 1, 0, &second), size);
    EXPECT_EQ(plugin.dispatch(effGetChunk), 0);
    auto out = plugin.process(std::vector<float>(256, 0.5f), 256);
    EXPECT_TRUE(std::isfinite(out[0][255]));
}

// Any call order a host may use: nothing crashes and the output stays finite.
TEST_F(PluginShell, CallOrdersAreTolerated) {
    struct Step {
        int32_t opcode;
        intptr_t value;
        float opt;
    };
    // The negative opcode marks a step that sends one note-on event and processes 128 frames
    // instead of dispatching an opcode.
    constexpr Step kProcess{-1, 0, 0.0f};
    const std::vector<std::vector<Step>> orders = {
        {kProcess, {effMainsChanged, 1, 0}, kProcess},
        {{effMainsChanged, 1, 0}, kProcess, {effSetSampleRate, 0, 48000.0f}, kProcess},
        {{effSetSampleRate, 0, 48000.0f}, {effMainsChanged, 1, 0}, kProcess, {effMainsChanged, 0, 0}, kProcess},
        {{effSetBlockSize, 0, 0}, kProcess, {effSetBlockSize, -64, 0}, kProcess},
        {{effMainsChanged, 0, 0}, {effMainsChanged, 0, 0}, kProcess},
    };
    for (const auto& order : orders) {
        HostedEffect effect;
        for (const Step& step : order) {
            if (step.opcode < 0) {
                // Status 0x90 is a MIDI note-on: key 60 at velocity 100, with a byteSize of 24.
                VstMidiEvent note{kVstMidiType, 24, 0, 0, 0, 0, {static_cast<char>(0x90), 60, 100, 0}, 0, 0, 0, 0};
                // VstEvents declares room for two pointers. The count of 1 makes the trailing null
                // unused.
                VstEvents list{1, 0, {reinterpret_cast<VstEvent*>(&note), nullptr}};
                EXPECT_EQ(effect.dispatch(effProcessEvents, 0, 0, &list), 1);
                auto out = effect.process(std::vector<float>(128, 0.25f), 128);
                EXPECT_TRUE(std::isfinite(out[0][127]) && std::isfinite(out[1][127]));
            } else {
                effect.dispatch(step.opcode, 0, step.value, nullptr, step.opt);
            }
        }
    }
    // An effect closed straight after creation, with no call in between, must also be torn down
    // without fault.
    AEffect* closedAtOnce = createPluginEffect(TestHost::callback);
    ASSERT_NE(closedAtOnce, nullptr);
    closedAtOnce->dispatcher(closedAtOnce, effClose, 0, 0, nullptr, 0.0f);
}

TEST_F(PluginShell, EventListsOfEverySizeAnswerOne) {
    VstMidiEvent events[4] = {};
    // The byte sizes vary, including 0. The six-slot list adds a null entry and an event of type
    // 6, and each list still answers 1.
    const int32_t sizes[4] = {24, 32, 16, 0};
    for (int i = 0; i < 4; ++i) {
        events[i].type = kVstMidiType;
        events[i].byteSize = sizes[i];
        events[i].midiData[0] = static_cast<char>(0x90);
        events[i].midiData[1] = 60;
        events[i].midiData[2] = 100;
    }
    struct List {
        int32_t numEvents;
        intptr_t reserved;
        VstEvent* events[6];
    } list{6, 0, {}};
    for (int i = 0; i < 4; ++i) list.events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    list.events[4] = nullptr;
    VstEvent other{};
    other.type = 6;
    other.byteSize = 24;
    list.events[5] = &other;
    EXPECT_EQ(plugin.dispatch(effProcessEvents, 0, 0, &list), 1);
    // A count of 0, a negative count and a missing list each answer 1 as well.
    list.numEvents = 0;
    EXPECT_EQ(plugin.dispatch(effProcessEvents, 0, 0, &list), 1);
    list.numEvents = -3;
    EXPECT_EQ(plugin.dispatch(effProcessEvents, 0, 0, &list), 1);
    EXPECT_EQ(plugin.dispatch(effProcessEvents), 1);
}

TEST_F(PluginShell, AudioEntriesLeaveTheCallersFloatingPointControl) {
    // _mm_getcsr reads the SSE control and status register, which holds the rounding and denormal
    // modes. Both processing and event delivery must leave it as the caller had it.
    const unsigned before = _mm_getcsr();
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    plugin.dispatch(effMainsChanged, 0, 1);
    plugin.process(std::vector<float>(512, 0.5f), 512);
    EXPECT_EQ(_mm_getcsr(), before);
    VstMidiEvent note{kVstMidiType, 32, 0, 0, 0, 0, {static_cast<char>(0x90), 60, 100, 0}, 0, 0, 0, 0};
    VstEvents list{1, 0, {reinterpret_cast<VstEvent*>(&note), nullptr}};
    plugin.dispatch(effProcessEvents, 0, 0, &list);
    EXPECT_EQ(_mm_getcsr(), before);
}

TEST_F(PluginShell, DeletingOneInstanceLeavesTheOtherWorking) {
    HostedEffect second;
    // theEngine names the engine of the most recently built instance. Closing the other instance
    // must not clear it, and closing the last one leaves it null.
    ASSERT_EQ(theEngine.load(), &second.engine());
    plugin.close();
    EXPECT_EQ(theEngine.load(), &second.engine()) << "the process-wide engine named the other instance's engine";
    second.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    std::vector<float> input(30000, 0.5f);
    auto out = second.process(input, 30000);
    // After 30000 frames the second instance passes the 0.5 input through to both channels.
    EXPECT_NEAR(out[0][29999], 0.5f, 1e-6f);
    EXPECT_NEAR(out[1][29999], 0.5f, 1e-6f);
    second.close();
    EXPECT_EQ(theEngine.load(), nullptr);
}

TEST_F(PluginShell, InstancesApplyTheirOwnOutputLevel) {
    HostedEffect second;
    plugin.engine().setLevel(-6.0f, false, false);
    second.engine().setLevel(3.0f, false, false);
    std::vector<float> input(30000, 0.25f);
    auto first = plugin.process(input, 30000);
    auto other = second.process(input, 30000);
    // A level of -6 gives 0.25 × exp(-0.6932), about 0.125, and +3 gives 0.25 × exp(0.3466), about
    // 0.354. The last frame of each run is checked.
    EXPECT_NEAR(first[0][29999], 0.25f * std::exp(-6.0f * 0.1155268f), 1e-6f);
    EXPECT_NEAR(other[1][29999], 0.25f * std::exp(3.0f * 0.1155268f), 1e-6f);
}

// Blocks of any length after effSetBlockSize(256) are processed in full without allocating, events included, and an
// empty chain gives what steady 256-frame blocks give, within the denormal noise.
TEST_F(PluginShell, BlocksLongerThanAnnouncedAreProcessedInFullWithoutAllocation) {
    constexpr int kTotal = 60000;
    // The tolerance is 4.4e-17, the denormal-scale noise allowed between block sizes.
    constexpr float kNoise = 4 * 1.1e-17f;
    auto run = [](HostedEffect& effect, int blockFrames) {
        effect.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        effect.dispatch(effSetBlockSize, 0, 256);
        effect.dispatch(effMainsChanged, 0, 1);
        // Each output holds one extra frame of 7.0 as a canary, so a write past the last block
        // shows up at index kTotal.
        std::vector<float> in(kTotal),
            out[2] = {std::vector<float>(kTotal + 1, 7.0f), std::vector<float>(kTotal + 1, 7.0f)};
        for (int j = 0; j < kTotal; ++j) in[j] = 0.3f * std::sin(0.01f * static_cast<float>(j));
        VstMidiEvent note{kVstMidiType, 32, 0, 0, 0, 0, {static_cast<char>(0x90), 60, 100, 0}, 0, 0, 0, 0};
        VstEvents list{1, 0, {reinterpret_cast<VstEvent*>(&note), nullptr}};
        AEffect* record = effect.record();
        // The guard counts allocations made while it lives, so the count covers only the
        // processing loop.
        AllocationGuard guard;
        for (int done = 0; done < kTotal; done += blockFrames) {
            float* inputs[2] = {in.data() + done, in.data() + done};
            float* outputs[2] = {out[0].data() + done, out[1].data() + done};
            record->dispatcher(record, effProcessEvents, 0, 0, &list, 0.0f);
            // The last block is shortened to what is left. With 257-frame blocks, for example, 233
            // blocks cover 59881 frames and a final block of 119 follows.
            record->processReplacing(record, inputs, outputs, std::min(blockFrames, kTotal - done));
        }
        EXPECT_EQ(guard.violations(), 0u) << "blocks of " << blockFrames;
        EXPECT_EQ(out[0][kTotal], 7.0f) << "written past the block";
        return std::vector<std::vector<float>>{out[0], out[1]};
    };
    // The fixture's effect run in steady 256-frame blocks is the reference. Each other size runs
    // on a fresh effect and is compared frame by frame on both channels.
    const auto reference = run(plugin, 256);
    for (int blockFrames : {1, 7, 255, 256, 257, 4096, 20000}) {
        HostedEffect effect;
        const auto out = run(effect, blockFrames);
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < kTotal; ++j)
                ASSERT_NEAR(out[c][j], reference[c][j], kNoise) << "blocks of " << blockFrames << " frame " << j;
        // The last output frame equals the last input sample, so the chain only passes the signal
        // through.
        EXPECT_NEAR(out[0][kTotal - 1], 0.3f * std::sin(0.01f * (kTotal - 1)), kNoise);
    }
}

TEST_F(PluginShell, SampleRateChangesBetweenBlocksPrepareTheChainAgain) {
    auto* module = new StereoPassThrough(&plugin.engine());
    plugin.engine().insertModuleAt(module, 0);
    const int prepared = module->prepareCount;
    int expected = prepared;
    for (float rate : {48000.0f, 96000.0f, 96000.0f, 44100.0f}) {
        // A rate equal to the engine's current one does not prepare the chain again. For 48000,
        // 96000, 96000 and 44100 only the repeated 96000 is skipped, which makes three prepares,
        // as the check after the loop states.
        const bool changes = rate != plugin.engine().getSampleRate();
        plugin.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        if (changes) ++expected;
        EXPECT_EQ(module->prepareCount, expected) << rate;
        EXPECT_TRUE(std::isfinite(plugin.process(std::vector<float>(256, 0.5f), 256)[0][255]));
    }
    EXPECT_EQ(module->prepareCount, prepared + 3);
}

}  // namespace
}  // namespace tmn::test
