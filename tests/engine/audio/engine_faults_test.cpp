/*
 * Tests of how the engine copes with unusual input: splitter groups on a one-channel host, merges
 * whose branches were not filled, channel counts outside one and two, empty or null blocks, blocks
 * longer than one slice, and a non-finite output follower. The fixture builds a stereo, prepared
 * TestEngine, and add creates each module with a pointer to that engine and appends it to the
 * chain. Each test then runs blocks through runBlock, processInterleaved or OnProcessBlock and
 * compares exact sample values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "modules/splitters/utl_splitter_a.h"
#include "modules/splitters/utl_splitter_b.h"
#include "modules/splitters/utl_splitter_merge.h"
#include "tests/engine/audio/audio_helpers.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

class EngineFaults : public ::testing::Test {
protected:
    EngineFaults() {
        // Channels are set before prepareProcessing, so every test starts from a prepared
        // two-channel engine.
        engine.setChannels(2);
        engine.prepareProcessing();
    }
    template <typename Module, typename... Args>
    Module* add(Args... args) {
        // The fixture never deletes the module; the pointer is returned only so tests can inspect
        // or change it.
        auto* module = new Module(&engine, args...);
        engine.insertModule(module);
        return module;
    }
    // [A, gain 0.5, B, gain 2, M]; answers splitter A.
    utl_splitter_a* addSplitGroup() {
        auto* marker = add<utl_splitter_a>();
        add<GainModule>(0.5f);
        add<utl_splitter_b>();
        add<GainModule>(2.0f);
        add<utl_splitter_merge>();
        return marker;
    }

    TestEngine engine;
};

TEST_F(EngineFaults, SplitterGroupOnAOneChannelHostGivesTheMonoMixOfTheMerge) {
    addSplitGroup();
    auto* after = add<MonoPassThrough>();
    const std::vector<float> input = testSignal(512);
    std::vector<float> mono = input;
    runBlock(engine, mono, nullptr);
    ASSERT_EQ(after->callCount(), 1);
    EXPECT_EQ(after->recordedCalls()[0].channelCount, 1);
    for (int i = 0; i < 512; ++i) {
        // Branch A gets the first gain and branch B the untouched input times 2, and the merge
        // halves each; for input 1, 0.25 + 1.0 = 1.25, and the mono mix of two equal channels is
        // 1.25 as well.
        const float merged = input[i] * 0.5f * 0.5f + input[i] * 2.0f * 0.5f;
        ASSERT_EQ(after->lastInput(0)[i], (merged + merged) * 0.5f) << i;
        ASSERT_EQ(mono[i], (merged + merged) * 0.5f) << i;
    }
}

TEST_F(EngineFaults, MergeHearsSilenceForABranchNotFilledInThisBlock) {
    auto* marker = addSplitGroup();
    const std::vector<float> input = testSignal(256);
    std::vector<float> left = input, right = input;
    runBlock(engine, left, &right);  // fills branch A once

    // Switch 114 turns marker A off, so the second block runs without it while branch A still
    // holds what it stored in the first block.
    marker->setSwitchParameter(114, false);
    left = input;
    right = input;
    runBlock(engine, left, &right);
    // Without marker A the first gain runs on the main signal, branch B copies that, branch A is silent.
    for (int i = 0; i < 256; ++i) {
        // For input 1: the main signal after the first gain is 0.5, branch B doubles that to 1.0,
        // and the merge gives 0 * 0.5 + 1.0 * 0.5 = 0.5.
        const float branchB = input[i] * 0.5f * 2.0f;
        ASSERT_EQ(left[i], 0.0f * 0.5f + branchB * 0.5f) << i;
        ASSERT_EQ(right[i], left[i]) << i;
    }
}

TEST_F(EngineFaults, MergeWithoutMarkersOutputsSilence) {
    // A merge with no splitter markers before it has no branches to mix, so both channels are
    // expected to come out as zeros.
    add<utl_splitter_merge>();
    std::vector<float> left = testSignal(64), right = testSignal(64);
    runBlock(engine, left, &right);
    EXPECT_EQ(left, std::vector<float>(64, 0.0f));
    EXPECT_EQ(right, std::vector<float>(64, 0.0f));
}

TEST_F(EngineFaults, InterleavedEntryHandlesAnyChannelCount) {
    auto* module = add<GainModule>(0.5f);
    const int frames = 16000;
    for (int channels : {0, -1, 3, 8}) {
        SCOPED_TRACE(channels);
        module->clearRecord();
        // Zero and negative channel counts still get one value per frame, so the buffer is never
        // empty while those cases are checked.
        const int values = frames * std::max(channels, 1);
        const std::vector<float> input = testSignal(values);
        std::vector<float> output = input;
        engine.processInterleaved(output.data(), frames, channels);
        // With no usable channels the block is returned untouched and no module is called.
        if (channels <= 0) {
            EXPECT_EQ(output, input);
            EXPECT_EQ(module->callCount(), 0);
            continue;
        }
        // For 3 or 8 channels the chain still sees two; the loop below expects channels 2 and up
        // to be left exactly as they came in.
        EXPECT_EQ(module->recordedCalls().back().channelCount, 2);
        for (int frame = 0; frame < frames; ++frame) {
            for (int c = 2; c < channels; ++c) ASSERT_EQ(output[frame * channels + c], input[frame * channels + c]);
            // Frames inside the first kFadedOutputValues stereo values are not compared for the
            // gain; with 3 channels, frame 5 is checked at indices 15 and 16.
            if (frame * 2 < kFadedOutputValues) continue;
            for (int c = 0; c < 2; ++c) ASSERT_EQ(output[frame * channels + c], input[frame * channels + c] * 0.5f);
        }
    }
}

TEST_F(EngineFaults, BlockEntryTreatsMoreThanTwoChannelsAsTwo) {
    auto* module = add<StereoPassThrough>();
    std::vector<float> a = testSignal(64), b = testSignal(64, 0.2f), c = testSignal(64, 0.3f);
    const std::vector<float> untouched = c;
    float* channels[3] = {a.data(), b.data(), c.data()};
    // Three channel pointers are passed, yet the module records two channels and the third buffer
    // stays untouched.
    EXPECT_TRUE(engine.OnProcessBlock(channels, 64, 3));
    EXPECT_EQ(module->recordedCalls().back().channelCount, 2);
    EXPECT_EQ(c, untouched);
}

TEST_F(EngineFaults, EmptyAndNegativeBlocksChangeNothing) {
    auto* module = add<StereoPassThrough>();
    std::vector<float> samples = testSignal(16);
    const std::vector<float> original = samples;
    // Each call below is expected to leave the samples unchanged, call no module and, at the block
    // entry, still return true.
    for (int frames : {0, -1}) {
        engine.processInterleaved(samples.data(), frames, 2);
        float* channels[2] = {samples.data(), samples.data() + 8};
        EXPECT_TRUE(engine.OnProcessBlock(channels, frames, 2));
        EXPECT_TRUE(engine.OnProcessBlock(channels, 8, 0));
        EXPECT_TRUE(engine.OnProcessBlock(nullptr, 8, 2));
    }
    engine.processInterleaved(nullptr, 8, 2);
    EXPECT_EQ(samples, original);
    EXPECT_EQ(module->callCount(), 0);
}

TEST_F(EngineFaults, LongBlocksAreProcessedInSlices) {
    auto* module = add<StereoPassThrough>();
    const std::vector<float> input = testSignal(2 * 20000);
    const std::vector<float> output = runInterleaved(engine, input, 20000, 2);
    // 20000 frames are cut into slices of at most 8192: 8192, 8192 and 3616.
    ASSERT_EQ(module->callCount(), 3);
    EXPECT_EQ(module->recordedCalls()[0].frames, 8192);
    EXPECT_EQ(module->recordedCalls()[1].frames, 8192);
    EXPECT_EQ(module->recordedCalls()[2].frames, 20000 - 2 * 8192);
    for (std::size_t i = kFadedOutputValues; i < input.size(); ++i) ASSERT_EQ(output[i], input[i]) << i;

    module->clearRecord();
    std::vector<float> left = testSignal(20000), right = testSignal(20000, 0.1f);
    const std::vector<float> expectedLeft = left, expectedRight = right;
    // The block entry slices the same 20000 frames into three calls, and a pass-through must give
    // back both channels bit for bit.
    runBlock(engine, left, &right);
    EXPECT_EQ(module->callCount(), 3);
    EXPECT_EQ(left, expectedLeft);
    EXPECT_EQ(right, expectedRight);
}

TEST_F(EngineFaults, BadOutputFollowerIsResetBeforeTheGate) {
    auto* module = add<StereoPassThrough>();
    std::vector<float> loud = std::vector<float>(64, 1e30f), loudRight = loud;
    // Level 200 drives a 1e30 input to infinity, which leaves the output follower non-finite.
    engine.setLevel(200.0f, false, false);  // output gain overflows to infinity
    runBlock(engine, loud, &loudRight);
    // The level goes back to 0 before the quiet block, so only the follower, not the gain, still
    // holds a non-finite value.
    engine.setLevel(0.0f, false, false);
    ASSERT_FALSE(std::isfinite(engine.getOutputFollower()));
    std::vector<float> quiet(64, 1e-6f), quietRight = quiet;
    // The count stays at 1 from the loud block: the quiet block at 1e-6 is not passed to the
    // module once the follower reads 0.
    runBlock(engine, quiet, &quietRight);
    EXPECT_EQ(module->callCount(), 1);  // the reset follower no longer holds the gate open
    EXPECT_EQ(engine.getOutputFollower(), 0.0f);
}

}  // namespace
}  // namespace tmn::test
