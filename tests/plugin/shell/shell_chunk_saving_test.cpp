// The host saving the effect's state while it plays: effGetChunk reads the state under the engine lock, so the
// playing chain neither goes silent nor fades in again.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/generic_native.h"
#include "tests/plugin/shell/plugin_host.h"

namespace tmn::test {
namespace {

constexpr int kSavingFrames = 256;
constexpr float kSavingRate = 48000.0f;

std::vector<uint8_t> savedChunkOf(HostedEffect& effect) {
    void* data = nullptr;
    const intptr_t size = effect.dispatch(effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return size > 0 && bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

void appendModules(qwxGenericNative& engine, const std::vector<std::string>& names) {
    const auto& registry = engine.getModuleRegistry();
    for (const std::string& name : names) {
        const auto row = std::find_if(registry.begin(), registry.end(), [&](const auto& e) { return e.name == name; });
        ASSERT_NE(row, registry.end()) << name;
        engine.insertModuleLast(static_cast<int>(row - registry.begin()));
    }
}

// Plays the effect on a thread of its own as a host's audio thread does: blocks of a 220 Hz sine paced at 48 kHz,
// counting them and those whose output came out all zero.
class SavingPlayer {
public:
    explicit SavingPlayer(HostedEffect& played) : effect(played) {
        for (int block = 0; block < kWarmUpBlocks; ++block) playBlock();
        player = std::thread([this] { play(); });
    }
    ~SavingPlayer() {
        stop = true;
        player.join();
    }
    SavingPlayer(const SavingPlayer&) = delete;
    SavingPlayer& operator=(const SavingPlayer&) = delete;

    long blocks() const { return played.load(); }
    long silentBlocks() const { return silent.load(); }
    void waitForBlocks(long count) const {
        const long target = blocks() + count;
        while (blocks() < target) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    static constexpr int kWarmUpBlocks = 100;  // past any start-up fade

    bool playBlock() {
        std::vector<float> input(kSavingFrames);
        for (float& value : input)
            value = 0.3f * std::sin(6.2831853f * 220.0f * static_cast<float>(frame++) / kSavingRate);
        const auto output = effect.process(input, kSavingFrames);
        return std::all_of(output[0].begin(), output[0].end(), [](float v) { return v == 0.0f; });
    }
    void play() {
        const auto period = std::chrono::nanoseconds(static_cast<long>(1e9 * kSavingFrames / kSavingRate));
        auto due = std::chrono::steady_clock::now();
        while (!stop) {
            std::this_thread::sleep_until(due);
            due += period;
            if (playBlock()) ++silent;
            ++played;
        }
    }

    HostedEffect& effect;           // the played instance
    long frame = 0;                 // frames of the sine so far; the player's
    std::atomic<long> played{0};    // blocks played on the thread
    std::atomic<long> silent{0};    // of them, all zero
    std::atomic<bool> stop{false};  // ends the thread
    std::thread player;             // the host's audio thread
};

class PluginChunkSaving : public PluginFixtureBase, public ::testing::Test {
protected:
    void SetUp() override {
        effect.dispatch(effSetSampleRate, 0, 0, nullptr, kSavingRate);
        appendModules(effect.engine(), {"amp_01", "speaker_01"});
    }
    HostedEffect effect;
};

// Twenty saves while amp_01 -> speaker_01 plays: no block comes out silent but one skipped because a save held the
// lock beyond the audio thread's bound (at most one per save), and every chunk equals the one taken before playing.
TEST_F(PluginChunkSaving, TwentySavesWhileTheChainPlaysSilenceNoBlock) {
    constexpr int kSaves = 20;
    const std::vector<uint8_t> stopped = savedChunkOf(effect);
    ASSERT_FALSE(stopped.empty());
    qwxGenericNative& engine = effect.engine();
    SavingPlayer plays(effect);
    plays.waitForBlocks(10);
    const long skippedBefore = engine.getSkippedBlockCount();
    const long lockSkipsBefore = engine.getLockSkipCount();
    const long silentBefore = plays.silentBlocks();
    for (int save = 0; save < kSaves; ++save) {
        EXPECT_EQ(savedChunkOf(effect), stopped) << "save " << save;
        plays.waitForBlocks(3);
    }
    plays.waitForBlocks(50);  // a raised skip counter would have left the output silent for 39 blocks
    const long lockSkips = engine.getLockSkipCount() - lockSkipsBefore;
    const long silentBlocks = plays.silentBlocks() - silentBefore;
    RecordProperty("silent_blocks", static_cast<int>(silentBlocks));
    RecordProperty("lock_skips", static_cast<int>(lockSkips));
    EXPECT_EQ(engine.getSkippedBlockCount() - skippedBefore, lockSkips) << "a block skipped for the skip counter";
    EXPECT_LE(lockSkips, kSaves);
    EXPECT_LE(silentBlocks, lockSkips);
    EXPECT_EQ(engine.getSkipCount(), 0);
}

}  // namespace
}  // namespace tmn::test
