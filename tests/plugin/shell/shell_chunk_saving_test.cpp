// The host's state calls while the chain plays on another thread: effGetChunk reads the state under the engine lock,
// so the playing chain neither goes silent nor fades in again; effSetChunk still hides the switch behind the fade.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/generic_native.h"
#include "tests/plugin/shell/paced_player.h"
#include "tests/plugin/shell/plugin_host.h"

namespace tmn::test {
namespace {

constexpr int kSavingFrames = 256;
constexpr float kSavingRate = 48000.0f;

class PluginChunkSaving : public PluginFixtureBase, public ::testing::Test {
protected:
    void SetUp() override {
        effect.dispatch(effSetSampleRate, 0, 0, nullptr, kSavingRate);
        ASSERT_TRUE(effect.appendModules({"amp_01", "speaker_01"}));
    }
    HostedEffect effect;
};

// Twenty saves while amp_01 -> speaker_01 plays: no block comes out silent but one skipped because a save held the
// lock beyond the audio thread's bound (at most one per save), and every chunk equals the one taken before playing.
TEST_F(PluginChunkSaving, TwentySavesWhileTheChainPlaysSilenceNoBlock) {
    constexpr int kSaves = 20;
    const std::vector<uint8_t> stopped = effect.chunk();
    ASSERT_FALSE(stopped.empty());
    qwxGenericNative& engine = effect.engine();
    PacedPlayer plays(effect, kSavingFrames, kSavingRate);
    plays.waitForBlocks(10);
    const long skippedBefore = engine.getSkippedBlockCount();
    const long lockSkipsBefore = engine.getLockSkipCount();
    const long silentBefore = plays.silentBlocks();
    for (int save = 0; save < kSaves; ++save) {
        EXPECT_EQ(effect.chunk(), stopped) << "save " << save;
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

// A chunk set while another thread plays the effect hides the switch to the new chain behind the fade: the output
// goes silent for a while after the set. A scheduler that stalls the player for a whole pause just then makes the
// next block a fresh start, so the round is tried up to three times.
TEST_F(PluginChunkSaving, AChunkSetWhileAnotherThreadPlaysStillFades) {
    constexpr long kFadedSilentBlocks = 10000 / kSavingFrames;  // the output ramp's silent half
    const std::vector<uint8_t> chunk = effect.chunk();
    long silentAfterSet = 0;
    for (int attempt = 0; attempt < 3 && silentAfterSet < kFadedSilentBlocks; ++attempt) {
        HostedEffect played;
        played.dispatch(effSetSampleRate, 0, 0, nullptr, kSavingRate);
        PacedPlayer plays(played, kSavingFrames, kSavingRate);
        plays.waitForBlocks(10);
        const long silentBefore = plays.silentBlocks();
        played.setChunk(chunk);
        plays.waitForBlocks(2 * kFadedSilentBlocks);
        silentAfterSet = plays.silentBlocks() - silentBefore;
    }
    EXPECT_GE(silentAfterSet, kFadedSilentBlocks);
}

}  // namespace
}  // namespace tmn::test
