// Instances that keep playing whatever the host does on its GUI thread: a bad chunk set into one of two playing
// instances returns at once and shows its box afterwards, and the editor opens on a playing chain without a dropout.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <wx/thread.h>

#include "engine/audio/bounded_engine_lock.h"
#include "engine/generic_native.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/main_panel.h"
#include "plugin/vst_wrapper.h"
#include "plugin/wx/gui_library_table.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/plugin/editor/editor_host.h"
#include "tests/support/thread_span.h"

namespace tmn::test {
namespace {

using ReliabilityClock = std::chrono::steady_clock;

constexpr int kReliabilityFrames = 64;
constexpr float kReliabilityRate = 48000.0f;

// How long a holder of the engine lock and a block waiting for it may be kept off the processor together before a
// short hold can turn into a skipped block: an audio entry gives up after the lock's bound.
constexpr auto kSchedulerStretch = BoundedEngineLock::kBound / 2;

// One block a playing instance put out, and what became of it.
struct PlayedBlock {
    enum class Outcome { processed, skippedForLock, skippedByCounter };
    ThreadSpan span;  // the processReplacing call
    Outcome outcome = Outcome::processed;
    bool silent = false;  // every output value zero

    // Time the block was off the processor (the audio path never sleeps: the machine's load took it).
    std::chrono::nanoseconds offProcessor() const { return span.offProcessor(); }
};

// Plays an effect on a thread of its own, as a host's audio thread does: 64-frame blocks of a 220 Hz sine paced at
// 48 kHz through processReplacing, counting the blocks and those that came out all zero, and logging each block's
// span and outcome (the log is reserved up front; blocks beyond it are played but not logged).
class PlayingInstance {
public:
    explicit PlayingInstance(EditorEffect& played) : effect(played) {
        log.resize(kLoggedBlocks);
        ThreadSpanTimer timer;
        for (int block = 0; block < kWarmUpBlocks; ++block) playBlock(timer);
        player = std::thread([this] { play(); });
    }
    ~PlayingInstance() {
        stop = true;
        player.join();
    }
    PlayingInstance(const PlayingInstance&) = delete;
    PlayingInstance& operator=(const PlayingInstance&) = delete;

    long blocks() const { return played.load(); }
    long silentBlocks() const { return silent.load(); }
    qwxGenericNative& engine() const { return *effect.wrapper().getEngine(); }
    // Waits until the thread has played count more blocks.
    void waitForBlocks(long count) const {
        const long target = blocks() + count;
        while (blocks() < target) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The logged blocks played from block `from` on (a count of blocks()).
    std::vector<PlayedBlock> blocksSince(long from) const {
        const long end = std::min(played.load(), kLoggedBlocks);
        return {log.begin() + std::min(from, end), log.begin() + end};
    }

private:
    static constexpr int kWarmUpBlocks = 400;        // past the start-up fade of 20,000 frames
    static constexpr long kLoggedBlocks = 1L << 15;  // 44 s of blocks

    PlayedBlock playBlock(ThreadSpanTimer& timer) {
        float left[kReliabilityFrames];
        float right[kReliabilityFrames];
        float outLeft[kReliabilityFrames];
        float outRight[kReliabilityFrames];
        for (int i = 0; i < kReliabilityFrames; ++i, ++frame)
            left[i] = right[i] = 0.3f * std::sin(6.2831853f * 220.0f * static_cast<float>(frame) / kReliabilityRate);
        float* inputs[2] = {left, right};
        float* outputs[2] = {outLeft, outRight};
        const long skippedBefore = engine().getSkippedBlockCount();
        const long lockSkipsBefore = engine().getLockSkipCount();
        PlayedBlock block;
        block.span = timer.time(
            [&] { effect.record()->processReplacing(effect.record(), inputs, outputs, kReliabilityFrames); });
        if (engine().getLockSkipCount() != lockSkipsBefore)
            block.outcome = PlayedBlock::Outcome::skippedForLock;
        else if (engine().getSkippedBlockCount() != skippedBefore)
            block.outcome = PlayedBlock::Outcome::skippedByCounter;
        block.silent = std::all_of(std::begin(outLeft), std::end(outLeft), [](float v) { return v == 0.0f; });
        if (block.silent) ++silent;
        return block;
    }
    void play() {
        const auto period = std::chrono::nanoseconds(static_cast<long>(1e9 * kReliabilityFrames / kReliabilityRate));
        ThreadSpanTimer timer;
        auto due = ReliabilityClock::now();
        while (!stop) {
            std::this_thread::sleep_until(due);
            due += period;
            const PlayedBlock block = playBlock(timer);
            const long index = played.load();
            if (index < kLoggedBlocks) log[index] = block;
            played.store(index + 1);
        }
    }

    EditorEffect& effect;           // the played instance
    long frame = 0;                 // frames of the sine so far; the player's
    std::vector<PlayedBlock> log;   // the blocks played on the thread, in order; written by the player only
    std::atomic<long> played{0};    // blocks played on the thread (those logged are complete)
    std::atomic<long> silent{0};    // of every block played, those that came out all zero
    std::atomic<bool> stop{false};  // ends the thread
    std::thread player;             // the host's audio thread
};

// The blocks of `played` skipped because the engine lock stayed busy that the machine's load does not account for:
// neither the block's own wait, nor a block of `other` that held the lock and overlaps it, nor the two together, were
// kept off the processor for kSchedulerStretch, and no host call that overlaps it was kept waiting for the processor
// that long. Each such block was skipped for a hold of the code under test.
std::vector<PlayedBlock> unexplainedLockSkips(const std::vector<PlayedBlock>& played,
                                              const std::vector<PlayedBlock>& other,
                                              const std::vector<ThreadSpan>& hostCalls) {
    std::vector<PlayedBlock> unexplained;
    for (const PlayedBlock& block : played) {
        if (block.outcome != PlayedBlock::Outcome::skippedForLock) continue;
        std::chrono::nanoseconds holderOff{0};
        for (const PlayedBlock& holder : other)
            if (holder.outcome == PlayedBlock::Outcome::processed && holder.span.overlaps(block.span))
                holderOff = std::max(holderOff, holder.offProcessor());
        const bool byHostCall = std::any_of(hostCalls.begin(), hostCalls.end(), [&](const ThreadSpan& call) {
            return call.runDelay >= kSchedulerStretch && call.overlaps(block.span);
        });
        if (block.offProcessor() + holderOff < kSchedulerStretch && !byHostCall) unexplained.push_back(block);
    }
    return unexplained;
}

std::string describeBlocks(const std::vector<PlayedBlock>& blocks, ReliabilityClock::time_point origin) {
    std::string text;
    for (const PlayedBlock& block : blocks) {
        const auto micros = [](auto duration) {
            return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(duration).count());
        };
        text += " [" + micros(block.span.start - origin) + " us, " + micros(block.span.length()) + " us long, " +
                micros(block.offProcessor()) + " us off the processor]";
    }
    return text;
}

// Puts the registry's modules of these names at the chain's end.
void insertModules(qwxGenericNative& engine, const std::vector<std::string>& names) {
    const std::vector<moduleCoreEntry> registry = engine.copyModuleRegistry();
    for (const std::string& name : names) {
        const auto row = std::find_if(registry.begin(), registry.end(),
                                      [&](const moduleCoreEntry& entry) { return entry.name == name; });
        ASSERT_NE(row, registry.end()) << name;
        engine.insertModuleLast(static_cast<int>(row - registry.begin()));
    }
}

std::vector<std::uint8_t> chunkOf(EditorEffect& effect) {
    void* data = nullptr;
    const intptr_t size = effect.dispatch(effGetChunk, 0, &data);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return size > 0 && bytes ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>();
}

std::vector<std::uint8_t> foreignChunk(const char* name) {
    std::ifstream file(std::string(TMN_FOREIGN_CHUNKS) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct BadChunkCase {
    const char* label;
    std::vector<std::uint8_t> bytes;
    std::string box;  // the text of the box that follows
};

const std::string kFormatChangedBox = "The preset file format has changed.\nThis Tormalin Mk II preset is invalid.";

// A table of bad chunks set into the first of two playing instances. Each set returns within 50 ms (less the time the
// scheduler kept it from the processor) and shows nothing inside the call; the first instance's next blocks are
// processed; the second skips no block (also while the box is up, answered after 100 ms as a person would) but those
// the machine's load accounts for (unexplainedLockSkips): its own wait and an overlapping block of the first kept off
// the processor, or an overlapping set kept waiting for it. The box appears afterwards on the GUI thread.
TEST(EditorReliability, BadChunksSetIntoOneOfTwoPlayingInstancesShowTheirBoxAfterTheCall) {
    ASSERT_TRUE(startLinkedPluginGui());
    EditorEffect first;
    EditorEffect second;
    insertModules(*first.wrapper().getEngine(), {"fx_volume", "eq8"});
    std::vector<std::uint8_t> truncated = chunkOf(first);
    ASSERT_GT(truncated.size(), 100u);
    std::vector<std::uint8_t> newer = truncated;
    const std::int32_t newerVersion = 11;
    std::memcpy(newer.data() + 4, &newerVersion, sizeof newerVersion);
    truncated.resize(truncated.size() - 10);
    const std::vector<BadChunkCase> cases = {
        {"7 junk bytes", {0x13, 0x37, 0x00, 0xFF, 0x42, 0x42, 0x07}, kFormatChangedBox},
        {"truncated in the second module's block", truncated,
         "Preset information may be corrupt.\nThe settings for module number 2\nhave been reset to default values."},
        {"a newer format version", newer, kFormatChangedBox},
        {"another maker's chunk", foreignChunk("dragonfly_room_reverb.chunk"), kFormatChangedBox},
    };

    PlayingInstance firstPlays(first);
    PlayingInstance secondPlays(second);
    MessageAnswers answers;
    bool everyBoxOnTheGuiThread = true;
    answers.whileShown = [&] {
        everyBoxOnTheGuiThread = everyBoxOnTheGuiThread && wxIsMainThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    const long firstFrom = firstPlays.blocks();
    const long secondFrom = secondPlays.blocks();
    const long secondSkipped = secondPlays.engine().getSkippedBlockCount();
    const auto origin = ReliabilityClock::now();
    ThreadSpanTimer timer;
    std::vector<ThreadSpan> sets;
    for (const BadChunkCase& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.bytes.empty());
        answers.calls.clear();
        std::vector<std::uint8_t> bytes = c.bytes;
        const ThreadSpan set =
            timer.time([&] { first.dispatch(effSetChunk, static_cast<intptr_t>(bytes.size()), bytes.data()); });
        sets.push_back(set);
        EXPECT_LT(set.length() - set.runDelay, std::chrono::milliseconds(50));
        EXPECT_TRUE(answers.calls.empty()) << "a box shown inside the host's call";

        firstPlays.waitForBlocks(1);
        const long afterCall = firstPlays.blocks();
        firstPlays.waitForBlocks(2);
        const std::vector<PlayedBlock> next = firstPlays.blocksSince(afterCall);
        EXPECT_TRUE(std::none_of(next.begin(), next.end(), [](const PlayedBlock& block) {
            return block.outcome == PlayedBlock::Outcome::skippedByCounter;
        })) << "the block after the call was skipped";
        const std::vector<PlayedBlock> held = unexplainedLockSkips(next, secondPlays.blocksSince(secondFrom), sets);
        EXPECT_TRUE(held.empty()) << "the first skipped for the lock after the call:" << describeBlocks(held, origin);

        ASSERT_TRUE(pumpUntil([&] { return !answers.calls.empty(); }));
        pumpUntilIdle();
        ASSERT_EQ(answers.calls.size(), 1u);
        EXPECT_EQ(answers.calls[0].text, c.box);
    }
    EXPECT_TRUE(everyBoxOnTheGuiThread);
    const long skipped = secondPlays.engine().getSkippedBlockCount() - secondSkipped;
    RecordProperty("second_skipped", static_cast<int>(skipped));
    const std::vector<PlayedBlock> secondBlocks = secondPlays.blocksSince(secondFrom);
    EXPECT_TRUE(std::none_of(secondBlocks.begin(), secondBlocks.end(), [](const PlayedBlock& block) {
        return block.outcome == PlayedBlock::Outcome::skippedByCounter ||
               (block.outcome == PlayedBlock::Outcome::processed && block.silent);
    })) << "the second instance's skip counter was raised";
    const std::vector<PlayedBlock> held = unexplainedLockSkips(secondBlocks, firstPlays.blocksSince(firstFrom), sets);
    EXPECT_TRUE(held.empty()) << held.size() << " of the second's " << skipped
                              << " skipped blocks not accounted for by the scheduler:" << describeBlocks(held, origin);
    EXPECT_EQ(secondPlays.engine().getSkipCount(), 0);
}

// The blocks an opening of the editor skipped and those that came out silent.
struct OpeningDropouts {
    long skipped = 0;
    long silent = 0;
};

// Opens the editor of a fresh effect holding a ten-module chain that plays on an audio thread, and closes it again.
OpeningDropouts openEditorWhilePlaying() {
    EditorEffect effect;
    insertModules(*effect.wrapper().getEngine(), {"fx_noisegate", "ped_screamer", "compressor_simple", "amp_01", "eq8",
                                                  "chorus", "flanger", "delay", "reverb_2", "limiter"});
    const std::vector<int> rect = effect.rectSize();
    EXPECT_EQ(rect.size(), 4u);
    if (rect.size() != 4u) return {};
    HostWindow parent(rect[3], rect[2]);
    PlayingInstance plays(effect);
    plays.waitForBlocks(20);
    const long skipped = plays.engine().getSkippedBlockCount();
    const long silent = plays.silentBlocks();

    EXPECT_EQ(effect.dispatch(effEditOpen, 0, parent.handle()), 1);
    pumpUntilIdle();
    plays.waitForBlocks(300);
    const OpeningDropouts dropouts{plays.engine().getSkippedBlockCount() - skipped, plays.silentBlocks() - silent};

    WxGuiBridge* bridge = effect.wxBridge();
    EXPECT_NE(bridge, nullptr);
    if (bridge && bridge->mainPanel()) {
        EXPECT_GE(bridge->mainPanel()->columnPanels().size(), 11u) << "the header and ten module panels";
        writeScreenshot("reliability_editor_opened_while_playing", grabFromServer(*bridge->mainPanel()));
        ::testing::Test::RecordProperty("longest_lock_hold_us",
                                        static_cast<int>(bridge->mainPanel()->longestLockHold().count() / 1000));
    } else {
        ADD_FAILURE() << "no main panel";
    }
    effect.dispatch(effEditClose);
    return dropouts;
}

// The first opening of the editor on a ten-module chain that plays on an audio thread skips at most one block, and
// no stretch of silence follows it (a raised skip counter would restart the output fade from its silent half). The
// opening holds the lock in short steps; a step that the scheduler keeps from the processor on a busy machine skips
// more, so an opening that skips more is tried again with a fresh effect, up to kOpeningAttempts in all.
TEST(EditorReliability, OpeningTheEditorOnAPlayingTenModuleChainSkipsAtMostOneBlock) {
    constexpr int kOpeningAttempts = 3;
    ASSERT_TRUE(startLinkedPluginGui());
    OpeningDropouts dropouts;
    for (int attempt = 1; attempt <= kOpeningAttempts; ++attempt) {
        dropouts = openEditorWhilePlaying();
        RecordProperty("attempts", attempt);
        if (dropouts.skipped <= 1 && dropouts.silent <= 1) break;
    }
    EXPECT_LE(dropouts.skipped, 1);
    EXPECT_LE(dropouts.silent, 1);
}

}  // namespace
}  // namespace tmn::test
