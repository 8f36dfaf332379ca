// Two engines in one process, each with its own engine lock. The second runs amp_01 in 64-frame blocks through the
// plug-in entry; a GUI thread first sets its parameters 100 times a second while the first engine is idle. Then the
// first re-prepares amp_01 and a convolver holding a 50,000-frame impulse again and again, at times with its lock held
// throughout, or restores a chunk holding those two modules again and again: neither makes the second engine's audio
// wait or skip. Only a long hold of the second engine's own lock does, and its blocks wait no longer than the bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/audio/bounded_engine_lock.h"
#include "modules/amps/amp_01.h"
#include "modules/cabinets/convolver.h"
#include "platform/locks.h"
#include "tests/support/headless_engine.h"
#include "tests/support/temp_installation.h"
#include "tests/support/thread_span.h"
#include "tests/support/wave_bytes.h"

namespace tmn::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr float kRate = 48000.0f;
constexpr int kFrames = 64;
constexpr int kImpulseFrames = 50000;
// What a measured wait, less the time the scheduler kept the waiting block from the processor, may exceed the bound
// by: the spin's last round, and the time the machine takes that the thread's statistics do not show (interrupts, a
// virtual machine's stolen time), which on a busy machine (or under ThreadSanitizer) reaches milliseconds. It grows
// with the load as the held lock's time does, so it is taken as a share of that time: without the bound, a block
// waits out the whole hold, asleep.
constexpr int kHoldShareOfSlack = 4;

class AmpEngine : public HeadlessEngine {
public:
    AmpEngine() {
        addModuleRow({"amp_01", 0, [](tmn::ModuleHost* engine) -> qwxModuleCore* { return new amp_01(engine); }});
        addModuleRow({"convolver", 0, [](tmn::ModuleHost* engine) -> qwxModuleCore* { return new convolver(engine); }});
        setChannels(2);
        setSampleRate(kRate);
        editableChain().push_back(new amp_01(this));
    }
    void addConvolver(const std::string& impulsePath) {
        auto* cabinet = new convolver(this);
        editableChain().push_back(cabinet);
        cabinet->setSwitchParameter(convolver::kFactoryId, false);
        cabinet->setSwitchParameter(convolver::kHalfRateId, false);
        cabinet->setStringParameter(impulsePath);
    }
};

// How long a holder of the lock and a block waiting for it may be kept off the processor together before a short
// hold can become a skipped block: an audio entry gives up after the lock's bound.
constexpr auto kSchedulerStretch = BoundedEngineLock::kBound / 2;

// One block of the audio thread and whether it was skipped because the lock stayed busy.
struct StressBlock {
    ThreadSpan span;
    bool skippedForLock = false;
};

// The host's audio thread: a sine in 64-frame blocks through the plug-in entry, one per period at 48 kHz (or back to
// back while behind). Logs every block (read the log once stopped) and notes the engine's longest wait for the lock
// less the time the scheduler kept the waiting block from the processor.
class PacedPluginThread {
public:
    explicit PacedPluginThread(qwxGenericNative& engine) : engine(engine) {
        log.reserve(kLoggedBlocks);
        thread = std::thread([this] { run(); });
    }
    ~PacedPluginThread() { stop(); }
    void stop() {
        stopping.store(true);
        if (thread.joinable()) thread.join();
    }
    long blocks() const { return processed.load(); }
    // Once stopped: the blocks logged, and the longest wait that the scheduler does not account for.
    const std::vector<StressBlock>& playedBlocks() const { return log; }
    std::chrono::nanoseconds longestUnstretchedWait() const { return longestOwnWait; }

private:
    static constexpr std::size_t kLoggedBlocks = 1u << 14;  // 21 s of blocks

    void run() {
        std::vector<float> left(kFrames), right(kFrames);
        float* channels[2] = {left.data(), right.data()};
        const auto period = std::chrono::nanoseconds(static_cast<long>(1e9 * kFrames / kRate));
        ThreadSpanTimer timer;
        auto due = Clock::now();
        for (long block = 0; !stopping.load(); ++block) {
            for (int i = 0; i < kFrames; ++i)
                left[i] = right[i] = 0.3f * std::sin(0.0288f * static_cast<float>(block * kFrames + i));
            const long lockSkips = engine.getLockSkipCount();
            const long longestWait = engine.getLongestLockWait();
            const ThreadSpan span = timer.time([&] { engine.processPlugin(channels, channels, kFrames); });
            if (engine.getLongestLockWait() > longestWait)
                longestOwnWait =
                    std::max(longestOwnWait, std::chrono::nanoseconds(engine.getLongestLockWait()) - span.runDelay);
            if (log.size() < kLoggedBlocks) log.push_back({span, engine.getLockSkipCount() != lockSkips});
            processed.store(block + 1);
            due += period;
            if (Clock::now() < due) std::this_thread::sleep_until(due);
        }
    }

    qwxGenericNative& engine;
    std::vector<StressBlock> log;                // the blocks, reserved up front; the thread's until it is stopped
    std::chrono::nanoseconds longestOwnWait{0};  // the thread's until it is stopped
    std::atomic<bool> stopping{false};           // set by the test thread
    std::atomic<long> processed{0};              // blocks run so far
    std::thread thread;                          // started last
};

// The GUI thread: amp_01's bass, drive and level, one set every 10 ms, until stopped. Notes the most processor time
// a set took and logs each set's span (a set kept from the processor while it holds the lock keeps the audio out
// however short its own work is).
class ParameterSetter {
public:
    explicit ParameterSetter(qwxModuleCore& amp) : amp(amp) {
        spans.reserve(kLoggedSets);
        thread = std::thread([this] { run(); });
    }
    ~ParameterSetter() { stop(); }
    void stop() {
        stopping.store(true);
        if (thread.joinable()) thread.join();
    }
    long sets() const { return done.load(); }
    std::chrono::nanoseconds longestWork() const { return std::chrono::nanoseconds(longestCpu.load()); }
    // Once stopped: the sets' spans.
    const std::vector<ThreadSpan>& setSpans() const { return spans; }

private:
    static constexpr std::size_t kLoggedSets = 1u << 12;  // 41 s of sets

    void run() {
        static constexpr int kIds[] = {1, 23, 28};
        ThreadSpanTimer timer;
        auto due = Clock::now();
        for (long n = 0; !stopping.load(); ++n) {
            const ThreadSpan span = timer.time([&] { amp.setParameter(kIds[n % 3], static_cast<float>(n % 11)); });
            longestCpu.store(std::max(longestCpu.load(), span.processorTime.count()));
            if (spans.size() < kLoggedSets) spans.push_back(span);
            done.store(n + 1);
            due += 10ms;
            std::this_thread::sleep_until(due);
        }
    }

    qwxModuleCore& amp;
    std::vector<ThreadSpan> spans;      // the sets, reserved up front; the thread's until it is stopped
    std::atomic<bool> stopping{false};  // set by the test thread
    std::atomic<long> done{0};          // sets made so far
    std::atomic<long> longestCpu{0};    // most processor time of one set, ns
    std::thread thread;                 // started last
};

// The blocks skipped for the lock that the machine's load does not account for: neither the block's own wait, nor a
// hold it overlaps (a set, a restore), nor the two together, were kept off the processor for kSchedulerStretch.
long unexplainedLockSkips(const std::vector<StressBlock>& blocks, const std::vector<ThreadSpan>& holds) {
    return std::count_if(blocks.begin(), blocks.end(), [&](const StressBlock& block) {
        if (!block.skippedForLock) return false;
        std::chrono::nanoseconds holderOff{0};
        for (const ThreadSpan& hold : holds)
            if (hold.overlaps(block.span)) holderOff = std::max(holderOff, hold.offProcessor());
        return block.span.offProcessor() + holderOff < kSchedulerStretch;
    });
}

// The blocks that ended before the time: a block that began before it may still wait for a lock taken after it.
std::vector<StressBlock> blocksEndedBefore(const std::vector<StressBlock>& blocks, Clock::time_point end) {
    std::vector<StressBlock> before;
    for (const StressBlock& block : blocks)
        if (block.span.end < end) before.push_back(block);
    return before;
}

// A 50,000-frame decaying impulse at 44.1 kHz in the installation folder: the convolver resamples it to 48 kHz.
std::string writeLongImpulse(const TempInstallation& installation) {
    const std::string impulsePath = installation.file("long.wav");
    std::vector<float> impulse(kImpulseFrames);
    for (int i = 0; i < kImpulseFrames; ++i)
        impulse[i] = std::exp(-6.0f * static_cast<float>(i) / kImpulseFrames) * ((i * 7919) % 13 - 6) / 6.0f;
    writeFloatWav(impulsePath, 1, 44100, impulse);
    return impulsePath;
}

TEST(TwoEngineStress, AudioWaitsNoLongerThanTheBoundAndParameterSetsSkipNothing) {
    constexpr auto kLeastHold = 60ms;
    TempInstallation installation;
    const std::string impulsePath = writeLongImpulse(installation);

    AmpEngine first;
    first.addConvolver(impulsePath);
    first.prepareProcessing();
    AmpEngine second;
    second.prepareProcessing();

    PacedPluginThread audio(second);
    ParameterSetter gui(*second.getModuleAt(0));

    // First engine idle: the parameter sets alone.
    std::this_thread::sleep_for(1s);
    const Clock::time_point idleEnd = Clock::now();
    gui.stop();
    RecordProperty("longest_set_work_us", static_cast<int>(gui.longestWork().count() / 1000));
    EXPECT_GE(gui.sets(), 50);

    // First engine re-preparing, the second's audio alone on its lock: the first's rate switched back and forth, each
    // switch re-preparing both modules; every other round of switches holds the first's lock throughout, as a chunk
    // restore did, for far longer than the slack: four switches at least, and more until kLeastHold has passed,
    // however fast the machine prepares.
    const long skipsBeforeOtherEngine = second.getLockSkipCount();
    int preparations = 0;
    Clock::duration longestFirstHold{};
    for (const auto end = Clock::now() + 2s; Clock::now() < end;) {
        for (int i = 0; i < 4; ++i, ++preparations) first.setSampleRate(preparations % 2 == 0 ? 44100.0f : 48000.0f);
        const auto holdStart = Clock::now();
        LockGuard lock(first.engineLock());
        for (int i = 0; i < 4 || Clock::now() - holdStart < kLeastHold; ++i, ++preparations)
            first.setSampleRate(preparations % 2 == 0 ? 44100.0f : 48000.0f);
        longestFirstHold = std::max(longestFirstHold, Clock::now() - holdStart);
    }
    const long skipsForOtherEngine = second.getLockSkipCount() - skipsBeforeOtherEngine;

    // The second engine's own lock held for kLeastHold at a time, as a preparation in place holds it, with pauses
    // for the audio between the holds.
    Clock::duration longestHold{};
    for (const auto end = Clock::now() + 1s; Clock::now() < end;) {
        const auto holdStart = Clock::now();
        {
            LockGuard lock(second.engineLock());
            std::this_thread::sleep_until(holdStart + kLeastHold);
        }
        longestHold = std::max(longestHold, Clock::now() - holdStart);
        std::this_thread::sleep_for(20ms);
    }
    audio.stop();
    RecordProperty("preparations", preparations);
    RecordProperty("lock_skips", static_cast<int>(second.getLockSkipCount()));
    RecordProperty("longest_wait_us", static_cast<int>(second.getLongestLockWait() / 1000));
    RecordProperty("longest_unstretched_wait_us", static_cast<int>(audio.longestUnstretchedWait().count() / 1000));
    RecordProperty("longest_hold_us",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(longestHold).count()));

    EXPECT_EQ(unexplainedLockSkips(blocksEndedBefore(audio.playedBlocks(), idleEnd), gui.setSpans()), 0)
        << "parameter sets made the audio skip";
    EXPECT_EQ(skipsForOtherEngine, 0) << "the other engine's preparations made the audio skip";
    EXPECT_GE(preparations, 8);
    EXPECT_GT(longestFirstHold, 50ms);
    EXPECT_GT(longestHold, 50ms);
    EXPECT_GT(second.getLockSkipCount(), 0) << "its own held lock never made the audio give up";
    EXPECT_GT(audio.blocks(), 100);
    EXPECT_LE(audio.longestUnstretchedWait(), BoundedEngineLock::kBound + longestHold / kHoldShareOfSlack);
    EXPECT_EQ(second.getSkipCount(), 0);
    ASSERT_NE(first.getModuleAt(1), nullptr);
    const auto* cabinet = static_cast<convolver*>(first.getModuleAt(1));
    ASSERT_NE(cabinet->heldConvolver(), nullptr);
    EXPECT_GT(cabinet->heldConvolver()->length(), kImpulseFrames / 2);
}

// A chunk restore reads the impulse, builds amp_01's tables and prepares both modules, and swaps the chain under its
// own engine's lock: the other engine's audio, alone on its lock, neither waits nor skips because of it.
TEST(TwoEngineStress, ChunkRestoresNeitherStallNorSkipTheOtherEngine) {
    constexpr int kLeastRestores = 2;  // however long a sanitized restore takes on a loaded machine
    TempInstallation installation;
    AmpEngine first;
    first.addConvolver(writeLongImpulse(installation));
    first.prepareProcessing();
    std::vector<std::uint8_t> chunk;
    first.getChunk(chunk);
    AmpEngine second;
    second.prepareProcessing();

    PacedPluginThread audio(second);
    int restores = 0;
    ThreadSpanTimer timer;
    Clock::duration longestRestore{};
    for (const auto end = Clock::now() + 2s; Clock::now() < end || restores < kLeastRestores; ++restores) {
        bool restored = false;
        const ThreadSpan restore =
            timer.time([&] { restored = first.setChunk(chunk.data(), static_cast<int>(chunk.size()), false); });
        ASSERT_TRUE(restored);
        longestRestore = std::max(longestRestore, restore.length());
    }
    audio.stop();
    RecordProperty("restores", restores);
    RecordProperty("lock_skips", static_cast<int>(second.getLockSkipCount()));
    RecordProperty("longest_wait_us", static_cast<int>(second.getLongestLockWait() / 1000));
    RecordProperty("longest_unstretched_wait_us", static_cast<int>(audio.longestUnstretchedWait().count() / 1000));

    EXPECT_GE(restores, kLeastRestores);
    EXPECT_GT(audio.blocks(), 100);
    EXPECT_EQ(second.getLockSkipCount(), 0) << "the restores made the other engine's audio skip";
    EXPECT_LE(audio.longestUnstretchedWait(), BoundedEngineLock::kBound + longestRestore / kHoldShareOfSlack);
    EXPECT_EQ(second.getSkipCount(), 0);
    ASSERT_EQ(first.getModuleCount(), 2);
    const auto* cabinet = dynamic_cast<const convolver*>(first.getModuleAt(1));
    ASSERT_NE(cabinet, nullptr);
    ASSERT_NE(cabinet->heldConvolver(), nullptr);
    EXPECT_GT(cabinet->heldConvolver()->length(), kImpulseFrames / 2);
}

}  // namespace
}  // namespace tmn::test
