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
#include "tests/support/thread_cpu_time.h"

namespace tmn::test {
namespace {

using ReliabilityClock = std::chrono::steady_clock;

constexpr int kReliabilityFrames = 64;
constexpr float kReliabilityRate = 48000.0f;

// Plays an effect on a thread of its own, as a host's audio thread does: 64-frame blocks of a 220 Hz sine paced at
// 48 kHz through processReplacing, counting the blocks, those that came out all zero and those the scheduler stretched
// (a block preempted while it holds the engine lock makes the other instances wait, and maybe skip).
class PlayingInstance {
public:
    explicit PlayingInstance(EditorEffect& played) : effect(played) {
        for (int block = 0; block < kWarmUpBlocks; ++block) playBlock();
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
    long stretchedBlocks() const { return stretched.load(); }
    qwxGenericNative& engine() const { return *effect.wrapper().getEngine(); }
    // Waits until the thread has played count more blocks.
    void waitForBlocks(long count) const {
        const long target = blocks() + count;
        while (blocks() < target) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    static constexpr int kWarmUpBlocks = 400;  // past the start-up fade of 20,000 frames

    bool playBlock() {
        float left[kReliabilityFrames];
        float right[kReliabilityFrames];
        float outLeft[kReliabilityFrames];
        float outRight[kReliabilityFrames];
        for (int i = 0; i < kReliabilityFrames; ++i, ++frame)
            left[i] = right[i] = 0.3f * std::sin(6.2831853f * 220.0f * static_cast<float>(frame) / kReliabilityRate);
        float* inputs[2] = {left, right};
        float* outputs[2] = {outLeft, outRight};
        const auto wallStart = ReliabilityClock::now();
        const auto cpuStart = threadCpuTime();
        effect.record()->processReplacing(effect.record(), inputs, outputs, kReliabilityFrames);
        if (ReliabilityClock::now() - wallStart - (threadCpuTime() - cpuStart) > BoundedEngineLock::kBound) ++stretched;
        return std::all_of(std::begin(outLeft), std::end(outLeft), [](float v) { return v == 0.0f; });
    }
    void play() {
        const auto period = std::chrono::nanoseconds(static_cast<long>(1e9 * kReliabilityFrames / kReliabilityRate));
        auto due = ReliabilityClock::now();
        while (!stop) {
            std::this_thread::sleep_until(due);
            due += period;
            if (playBlock()) ++silent;
            ++played;
        }
    }

    EditorEffect& effect;            // the played instance
    long frame = 0;                  // frames of the sine so far; the player's
    std::atomic<long> played{0};     // blocks played on the thread
    std::atomic<long> silent{0};     // of them, all zero
    std::atomic<long> stretched{0};  // of them, kept off the processor beyond the lock's bound
    std::atomic<bool> stop{false};   // ends the thread
    std::thread player;              // the host's audio thread
};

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

// A table of bad chunks set into the first of two playing instances. Each set returns within 50 ms and shows nothing
// inside the call; the first instance's next block is processed; the second skips no block (also while the box is up,
// answered after 100 ms as a person would) but those a call or a block of the first that the scheduler stretched
// beyond the lock's bound may account for; the box appears afterwards on the GUI thread.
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
    const long secondSkipped = secondPlays.engine().getSkippedBlockCount();
    const long secondSilent = secondPlays.silentBlocks();
    long stretchedSets = 0;
    for (const BadChunkCase& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.bytes.empty());
        answers.calls.clear();
        std::vector<std::uint8_t> bytes = c.bytes;
        const auto start = ReliabilityClock::now();
        const auto cpuStart = threadCpuTime();
        first.dispatch(effSetChunk, static_cast<intptr_t>(bytes.size()), bytes.data());
        const auto took = ReliabilityClock::now() - start;
        if (took - (threadCpuTime() - cpuStart) > BoundedEngineLock::kBound) ++stretchedSets;
        EXPECT_LT(took, std::chrono::milliseconds(50));
        EXPECT_TRUE(answers.calls.empty()) << "a box shown inside the host's call";

        firstPlays.waitForBlocks(1);
        const long firstSkipped = firstPlays.engine().getSkippedBlockCount();
        firstPlays.waitForBlocks(2);
        EXPECT_EQ(firstPlays.engine().getSkippedBlockCount(), firstSkipped) << "the block after the call was skipped";

        ASSERT_TRUE(pumpUntil([&] { return !answers.calls.empty(); }));
        pumpUntilIdle();
        ASSERT_EQ(answers.calls.size(), 1u);
        EXPECT_EQ(answers.calls[0].text, c.box);
    }
    EXPECT_TRUE(everyBoxOnTheGuiThread);
    const long skipped = secondPlays.engine().getSkippedBlockCount() - secondSkipped;
    RecordProperty("second_skipped", static_cast<int>(skipped));
    EXPECT_LE(skipped, stretchedSets + firstPlays.stretchedBlocks());
    EXPECT_LE(secondPlays.silentBlocks() - secondSilent, skipped) << "the second instance's skip counter was raised";
    EXPECT_EQ(secondPlays.engine().getSkipCount(), 0);
}

// The first opening of the editor on a ten-module chain that plays on an audio thread skips at most one block, and
// no stretch of silence follows it (a raised skip counter would restart the output fade from its silent half).
TEST(EditorReliability, OpeningTheEditorOnAPlayingTenModuleChainSkipsAtMostOneBlock) {
    ASSERT_TRUE(startLinkedPluginGui());
    EditorEffect effect;
    insertModules(*effect.wrapper().getEngine(), {"fx_noisegate", "ped_screamer", "compressor_simple", "amp_01", "eq8",
                                                  "chorus", "flanger", "delay", "reverb_2", "limiter"});
    const std::vector<int> rect = effect.rectSize();
    ASSERT_EQ(rect.size(), 4u);
    HostWindow parent(rect[3], rect[2]);
    PlayingInstance plays(effect);
    plays.waitForBlocks(20);
    const long skipped = plays.engine().getSkippedBlockCount();
    const long silent = plays.silentBlocks();

    ASSERT_EQ(effect.dispatch(effEditOpen, 0, parent.handle()), 1);
    pumpUntilIdle();
    plays.waitForBlocks(300);

    WxGuiBridge* bridge = effect.wxBridge();
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(bridge->mainPanel(), nullptr);
    EXPECT_GE(bridge->mainPanel()->columnPanels().size(), 11u) << "the header and ten module panels";
    writeScreenshot("reliability_editor_opened_while_playing", grabFromServer(*bridge->mainPanel()));
    EXPECT_LE(plays.engine().getSkippedBlockCount() - skipped, 1);
    EXPECT_LE(plays.silentBlocks() - silent, 1);
    RecordProperty("longest_lock_hold_us", static_cast<int>(bridge->mainPanel()->longestLockHold().count() / 1000));
    effect.dispatch(effEditClose);
}

}  // namespace
}  // namespace tmn::test
