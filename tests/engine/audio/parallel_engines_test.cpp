// Two engines in one process, each played through the plug-in entry by its own thread at once, as hosts with
// parallel process threads (or a host's export, back to back) play two instances. Each engine has its own lock, so
// neither block waits for the other engine: each plays exactly as it plays alone, and a block skipped for the lock is
// always one that its own engine's GUI-side call held out.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/generic_native.h"
#include "tests/support/nine_amp_engine.h"
#include "tests/support/temp_installation.h"
#include "tests/support/thread_span.h"

namespace tmn::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr float kParallelRate = 48000.0f;
constexpr int kParallelFrames = 256;
constexpr long kMostParallelBlocks = 4000;  // the logs' room: 21 s of audio
constexpr long kLeastParallelBlocks = 20;   // however slowly a sanitized build plays the chain
constexpr auto kParallelPlayTime = 2s;

// One engine's part of the run: its input's frequency and the seed of its denormal-noise pattern, which an engine
// draws from rand() when it is built, so that a second engine built with the same seed adds the same pattern.
struct ParallelVoice {
    float frequency;
    unsigned seed;
};

std::unique_ptr<NineAmpEngine> makeVoiceEngine(const ParallelVoice& voice) {
    std::srand(voice.seed);
    return std::make_unique<NineAmpEngine>(kParallelRate);
}

// What one thread played: both output channels of every block, block after block, and each block's span and
// whether it was skipped because its engine's lock stayed busy.
struct PlayedRun {
    std::vector<float> output;
    std::vector<ThreadSpan> spans;
    std::vector<char> skippedForLock;
    long blocks() const { return static_cast<long>(spans.size()); }
};

// The input of one block: a sine of the voice's frequency at 0.3, continued from block to block, in both channels.
void fillVoiceInput(const ParallelVoice& voice, long block, std::vector<float>& left, std::vector<float>& right) {
    const double step = 2.0 * 3.14159265358979 * voice.frequency / kParallelRate;
    for (int i = 0; i < kParallelFrames; ++i) {
        const double phase = step * static_cast<double>(block * kParallelFrames + i);
        left[i] = right[i] = 0.3f * static_cast<float>(std::sin(phase));
    }
}

// Plays blocks through the plug-in entry back to back until more returns false (asked before each block).
PlayedRun playVoice(qwxGenericNative& engine, const ParallelVoice& voice, const std::function<bool(long)>& more) {
    PlayedRun run;
    run.output.reserve(static_cast<std::size_t>(kMostParallelBlocks * 2 * kParallelFrames));
    run.spans.reserve(kMostParallelBlocks);
    run.skippedForLock.reserve(kMostParallelBlocks);
    std::vector<float> inL(kParallelFrames), inR(kParallelFrames), outL(kParallelFrames), outR(kParallelFrames);
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    ThreadSpanTimer timer;
    for (long block = 0; block < kMostParallelBlocks && more(block); ++block) {
        fillVoiceInput(voice, block, inL, inR);
        const long lockSkips = engine.getLockSkipCount();
        run.spans.push_back(timer.time([&] { engine.processPlugin(inputs, outputs, kParallelFrames); }));
        run.skippedForLock.push_back(engine.getLockSkipCount() != lockSkips);
        run.output.insert(run.output.end(), outL.begin(), outL.end());
        run.output.insert(run.output.end(), outR.begin(), outR.end());
    }
    return run;
}

// Both engines played at once, each by its own thread, from a common start until the play time has passed (and each
// has played the least number of blocks).
std::vector<PlayedRun> playSideBySide(std::vector<qwxGenericNative*> engines,
                                      const std::vector<ParallelVoice>& voices) {
    std::vector<PlayedRun> runs(engines.size());
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < engines.size(); ++k)
        threads.emplace_back([&, k] {
            ++ready;
            while (!go.load()) std::this_thread::yield();
            const Clock::time_point end = Clock::now() + kParallelPlayTime;
            runs[k] = playVoice(*engines[k], voices[k],
                                [&](long block) { return block < kLeastParallelBlocks || Clock::now() < end; });
        });
    while (ready.load() < static_cast<int>(engines.size())) std::this_thread::yield();
    go.store(true);
    for (std::thread& thread : threads) thread.join();
    return runs;
}

// The first value at which two outputs differ, or -1 when they are the same bit for bit.
long firstDifference(const std::vector<float>& played, const std::vector<float>& alone) {
    if (played.size() != alone.size()) return 0;
    const auto differs =
        std::mismatch(played.begin(), played.end(), alone.begin(), [](float a, float b) { return a == b; });
    return differs.first == played.end() ? -1 : static_cast<long>(differs.first - played.begin());
}

const std::vector<ParallelVoice> kParallelVoices = {{110.0f, 17u}, {165.0f, 29u}};

TEST(ParallelEngines, HeavyChainsOnTwoThreadsPlayExactlyAsEachAlone) {
    std::vector<std::unique_ptr<NineAmpEngine>> engines;
    for (const ParallelVoice& voice : kParallelVoices) engines.push_back(makeVoiceEngine(voice));
    const std::vector<PlayedRun> runs = playSideBySide({engines[0].get(), engines[1].get()}, kParallelVoices);

    for (std::size_t k = 0; k < kParallelVoices.size(); ++k) {
        SCOPED_TRACE("engine " + std::to_string(k));
        const PlayedRun& run = runs[k];
        RecordProperty("blocks_" + std::to_string(k), static_cast<int>(run.blocks()));
        EXPECT_GE(run.blocks(), kLeastParallelBlocks);
        EXPECT_EQ(engines[k]->getLockSkipCount(), 0) << "a block waited out the other engine";
        EXPECT_EQ(engines[k]->getSkippedBlockCount(), 0);

        const std::unique_ptr<NineAmpEngine> alone = makeVoiceEngine(kParallelVoices[k]);
        const PlayedRun reference =
            playVoice(*alone, kParallelVoices[k], [&](long block) { return block < run.blocks(); });
        EXPECT_EQ(firstDifference(run.output, reference.output), -1) << "the output differs from the engine's alone";
    }
}

// What a GUI-side thread asks of its engine in turn: parameter sets of its first amp, the chunk, program store reads.
void askAsGui(qwxGenericNative& engine, qwxModuleCore& amp, long call, std::vector<std::uint8_t>& chunk) {
    static constexpr int kAmpIds[] = {1, 23, 28};
    switch (call % 3) {
    case 0:
        amp.setParameter(kAmpIds[call / 3 % 3], static_cast<float>(call % 11));
        break;
    case 1:
        engine.getChunk(chunk);
        break;
    default:
        for (int id : {0, 1}) (void)engine.getProgramNameByIndex(id);
        (void)engine.getCurrentProgramName();
        (void)engine.getBankList();
        (void)engine.getProgramSlot(0);
        (void)engine.getBankName();
        (void)engine.getCurrentProgram();
        break;
    }
}

// The blocks skipped for the lock that no call of their own engine's GUI-side thread overlaps.
long lockSkipsBesideNoOwnCall(const PlayedRun& run, const std::vector<ThreadSpan>& ownCalls) {
    long count = 0;
    for (long block = 0; block < run.blocks(); ++block) {
        if (!run.skippedForLock[static_cast<std::size_t>(block)]) continue;
        const ThreadSpan& span = run.spans[static_cast<std::size_t>(block)];
        if (std::none_of(ownCalls.begin(), ownCalls.end(), [&](const ThreadSpan& call) { return call.overlaps(span); }))
            ++count;
    }
    return count;
}

// Each engine's GUI-side thread sets parameters, takes chunks and reads the program store while both engines play:
// neither engine's state is reached from the other's threads (ThreadSanitizer), and a block skipped for the lock is
// one its own engine's call held out, never the other engine's audio or calls.
TEST(ParallelEngines, GuiCallsOfBothEnginesWhilePlayingHoldOnlyTheirOwnEngine) {
    constexpr long kMostGuiCalls = 1 << 16;
    TempInstallation installation;
    installation.useAsProcessFolders();
    std::vector<std::unique_ptr<NineAmpEngine>> engines;
    for (const ParallelVoice& voice : kParallelVoices) {
        engines.push_back(makeVoiceEngine(voice));
        ASSERT_TRUE(engines.back()->saveAsNewProgram());
    }

    std::atomic<bool> stop{false};
    std::vector<std::vector<ThreadSpan>> calls(engines.size());
    std::vector<std::thread> guis;
    for (std::size_t k = 0; k < engines.size(); ++k)
        guis.emplace_back([&, k, amp = engines[k]->getModuleAt(0)] {
            calls[k].reserve(kMostGuiCalls);
            std::vector<std::uint8_t> chunk;
            ThreadSpanTimer timer;
            for (long call = 0; !stop.load() && call < kMostGuiCalls; ++call) {
                calls[k].push_back(timer.time([&] { askAsGui(*engines[k], *amp, call, chunk); }));
                std::this_thread::sleep_for(1ms);
            }
        });
    const std::vector<PlayedRun> runs = playSideBySide({engines[0].get(), engines[1].get()}, kParallelVoices);
    stop.store(true);
    for (std::thread& gui : guis) gui.join();

    for (std::size_t k = 0; k < engines.size(); ++k) {
        SCOPED_TRACE("engine " + std::to_string(k));
        RecordProperty("lock_skips_" + std::to_string(k), static_cast<int>(engines[k]->getLockSkipCount()));
        EXPECT_GE(runs[k].blocks(), kLeastParallelBlocks);
        EXPECT_GE(calls[k].size(), 10u);
        EXPECT_EQ(lockSkipsBesideNoOwnCall(runs[k], calls[k]), 0) << "a block waited out the other engine";
        EXPECT_TRUE(
            std::all_of(runs[k].output.begin(), runs[k].output.end(), [](float v) { return std::isfinite(v); }));
    }
}

}  // namespace
}  // namespace tmn::test
