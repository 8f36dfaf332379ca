// The effect object across the host's threads: each instance's bridge and engine lock, the skip counter, main-thread
// service.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "engine/audio/bounded_engine_lock.h"
#include "engine/bridge/gui_bridge.h"
#include "engine/generic_native.h"
#include "platform/locks.h"
#include "plugin/plugin_gui_bridge.h"
#include "tests/plugin/shell/plugin_host.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

using namespace std::chrono_literals;

// How long a block may take to return past a held lock: long enough for a busy machine, so only a hang reaches it.
constexpr std::chrono::milliseconds kReturnDeadline = 60s;

class PluginThreads : public PluginFixtureBase, public ::testing::Test {};

// Effects made and closed on several host threads at once: each engine has the plug-in's bridge (the one that serves
// MIDI program changes and takes the editor), and no bridge factory is left installed for the process.
TEST_F(PluginThreads, EffectsMadeOnSeveralThreadsAtOnceEachTakeThePluginBridge) {
    constexpr int kHostThreads = 4;
    constexpr int kEffectsPerThread = 200;
    std::atomic<int> withoutPluginBridge{0};
    std::latch allStarted(kHostThreads);
    std::vector<std::thread> hosts;
    for (int t = 0; t < kHostThreads; ++t)
        hosts.emplace_back([&withoutPluginBridge, &allStarted] {
            allStarted.arrive_and_wait();
            for (int i = 0; i < kEffectsPerThread; ++i) {
                const HostedEffect effect;
                if (!dynamic_cast<PluginGuiBridge*>(&effect.engine().getGuiBridge())) withoutPluginBridge.fetch_add(1);
            }
        });
    for (std::thread& host : hosts) host.join();
    EXPECT_EQ(withoutPluginBridge.load(), 0);
    EXPECT_FALSE(setGuiBridgeFactory({})) << "a bridge factory was left installed";
}

// Holds the engine lock while another thread runs one block; reports whether the block returned within the wait.
bool blockReturnsWhileLocked(HostedEffect& effect, bool events, std::chrono::milliseconds wait) {
    std::atomic<bool> done{false};
    effect.engine().engineLock().lock();
    std::thread audio([&] {
        if (events) {
            VstMidiEvent note{kVstMidiType, 24, 0, 0, 0, 0, {static_cast<char>(0x90), 60, 100, 0}, 0, 0, 0, 0};
            VstEvents list{1, 0, {reinterpret_cast<VstEvent*>(&note), nullptr}};
            effect.dispatch(effProcessEvents, 0, 0, &list);
        }
        effect.process(std::vector<float>(256, 0.5f), 256);
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    const bool returned = done;
    effect.engine().engineLock().unlock();
    audio.join();
    return returned;
}

// While another thread holds one instance's engine lock, the other instance's block plays as usual; the held
// instance's block takes the skip path after its bounded wait, silent, and counts as skipped for the lock.
TEST_F(PluginThreads, EachInstanceWaitsOnlyForItsOwnEngineLock) {
    HostedEffect held;
    HostedEffect free;
    std::vector<std::vector<float>> heldOutput;
    std::vector<std::vector<float>> freeOutput;
    std::atomic<bool> done{false};
    held.engine().engineLock().lock();
    std::thread audio([&] {
        freeOutput = free.process(std::vector<float>(256, 0.5f), 256);
        heldOutput = held.process(std::vector<float>(256, 0.5f), 256);
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + kReturnDeadline;
    while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    const bool returnedWhileLocked = done;
    held.engine().engineLock().unlock();
    audio.join();
    EXPECT_TRUE(returnedWhileLocked);
    EXPECT_EQ(free.engine().getLockSkipCount(), 0);
    EXPECT_EQ(free.engine().getSkippedBlockCount(), 0);
    ASSERT_FALSE(freeOutput.empty());
    EXPECT_GT(freeOutput[0][255], 0.0f);
    EXPECT_EQ(held.engine().getLockSkipCount(), 1);
    EXPECT_EQ(held.engine().getSkippedBlockCount(), 1);
    ASSERT_FALSE(heldOutput.empty());
    EXPECT_TRUE(std::all_of(heldOutput[0].begin(), heldOutput[0].end(), [](float v) { return v == 0.0f; }));
    EXPECT_GE(std::chrono::nanoseconds(held.engine().getLongestLockWait()), BoundedEngineLock::kBound);
}

TEST_F(PluginThreads, RaisedSkipCounterLetsTheAudioThreadPassTheHeldLock) {
    HostedEffect effect;
    effect.engine().doSkipProcessing();
    EXPECT_TRUE(blockReturnsWhileLocked(effect, false, kReturnDeadline));
    EXPECT_TRUE(blockReturnsWhileLocked(effect, true, kReturnDeadline));
    effect.engine().dontSkipProcessing();
}

TEST_F(PluginThreads, SkipCounterOfOneInstanceSilencesOnlyThatOne) {
    HostedEffect quiet;
    HostedEffect loud;
    std::vector<float> input(25000, 0.5f);
    quiet.process(input, 25000);
    loud.process(input, 25000);
    quiet.engine().doSkipProcessing();
    auto silent = quiet.process(input, 256);
    auto sounding = loud.process(input, 256);
    quiet.engine().dontSkipProcessing();
    EXPECT_EQ(silent[0][100], 0.0f);
    EXPECT_NEAR(sounding[0][100], 0.5f, 1e-6f);
}

// The audio thread's log rows wait for the next dispatcher call on the main thread.
TEST_F(PluginThreads, AudioThreadLogRowsAreWrittenOnTheMainThread) {
    HostedEffect effect;
    drainDeferredLog();
    LogCapture capture;
    std::thread audio([&] {
        VstMidiEvent odd{kVstMidiType, 16, 0, 0, 0, 0, {static_cast<char>(0x90), 60, 100, 0}, 0, 0, 0, 0};
        VstEvents list{1, 0, {reinterpret_cast<VstEvent*>(&odd), nullptr}};
        effect.dispatch(effProcessEvents, 0, 0, &list);
    });
    audio.join();
    EXPECT_FALSE(capture.containsText("Byte-size of midi event does not match: Expected = 32, Incoming = 16"));
    effect.dispatch(effGetVstVersion);
    EXPECT_TRUE(capture.containsText("Byte-size of midi event does not match: Expected = 32, Incoming = 16"));
}

TEST_F(PluginThreads, SampleRateChangesDuringProcessingAreSafe) {
    HostedEffect effect;
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> input(256, 0.5f);
        while (!stop) {
            auto out = effect.process(input, 256);
            ASSERT_TRUE(std::isfinite(out[0][255]));
        }
    });
    for (int i = 0; i < 200; ++i) effect.dispatch(effSetSampleRate, 0, 0, nullptr, i % 2 ? 48000.0f : 96000.0f);
    stop = true;
    audio.join();
    EXPECT_EQ(effect.engine().getSampleRate(), 48000.0f);
}

// Two audio threads, one per instance, while a third thread takes and sets chunks on both.
TEST_F(PluginThreads, TwoAudioThreadsAndAChunkThreadRunTogether) {
    HostedEffect first;
    HostedEffect second;
    std::atomic<bool> stop{false};
    auto audio = [&stop](HostedEffect& effect) {
        std::vector<float> input(256, 0.5f);
        while (!stop) {
            auto out = effect.process(input, 256);
            ASSERT_TRUE(std::isfinite(out[0][255]) && std::isfinite(out[1][255]));
        }
    };
    std::thread audioOne(audio, std::ref(first));
    std::thread audioTwo(audio, std::ref(second));
    std::thread chunks([&] {
        for (int i = 0; i < 50; ++i)
            for (HostedEffect* effect : {&first, &second}) {
                void* data = nullptr;
                const intptr_t size = effect->dispatch(effGetChunk, 0, 0, &data);
                std::vector<uint8_t> copy(static_cast<const uint8_t*>(data),
                                          static_cast<const uint8_t*>(data) + (data ? size : 0));
                copy.resize(std::max<std::size_t>(copy.size(), 16), 0);
                effect->dispatch(effSetChunk, 0, static_cast<intptr_t>(copy.size()), copy.data());
            }
    });
    chunks.join();
    stop = true;
    audioOne.join();
    audioTwo.join();
}

}  // namespace
}  // namespace tmn::test
