// The engine's plug-in audio entry: separate host channel buffers, fades counted in frames, real-time rules.

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/generic_native.h"
#include "platform/locks.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/log_capture.h"
#include "tests/support/param_names.h"
#include "tests/support/test_engine.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

constexpr float kNoiseLevel = 1.1e-17f;  // the largest denormal-noise value
// Counted in frames, so a stereo block of 64 frames advances this count by 64, not by 128.
constexpr int kOutputSilentFrames = 10000;
constexpr int kOutputRampFrames = 10000;
// The input rises by 0.001 per frame, as the 64-frame test checks, so it reaches 1 after 1000
// frames, well inside the 10000 silent output frames.
constexpr int kInputRampFrames = 1000;

// Two host channels with separate input and output buffers and a canary past each output.
struct HostBuffers {
    // No constant input used here can produce this value, so an output slot that still holds it
    // was never written.
    static constexpr float kCanary = 12345.0f;
    // Each output vector is one slot longer than the block, and that extra slot keeps the canary
    // so that a write past the block shows. The raw pointers survive a move of HostBuffers,
    // because moving a std::vector keeps its storage, but a copy would still point into the
    // source.
    explicit HostBuffers(int frames, float value = 1.0f)
        : in{std::vector<float>(frames, value), std::vector<float>(frames, value)},
          out{std::vector<float>(frames + 1, kCanary), std::vector<float>(frames + 1, kCanary)} {
        inputs[0] = in[0].data();
        inputs[1] = in[1].data();
        outputs[0] = out[0].data();
        outputs[1] = out[1].data();
    }
    std::vector<float> in[2];
    std::vector<float> out[2];
    float* inputs[2];
    float* outputs[2];
};

// Runs frames of constant input through processPlugin in blocks of blockFrames; answers output channel 0.
std::vector<float> runConstant(qwxGenericNative& engine, int total, int blockFrames, float value) {
    std::vector<float> result;
    result.reserve(total);
    // The last block may be short: 21000 frames in blocks of 4096 give five full blocks (20480
    // frames) and one of 520.
    for (int done = 0; done < total; done += blockFrames) {
        const int n = std::min(blockFrames, total - done);
        // Fresh buffers are made for each block, so the canary and the inputs never carry over
        // from the previous call.
        HostBuffers host(n, value);
        engine.processPlugin(host.inputs, host.outputs, n);
        // Only the n written values are kept; the canary slot is dropped.
        result.insert(result.end(), host.out[0].begin(), host.out[0].begin() + n);
    }
    return result;
}

struct RampCase {
    int blockFrames;
    float rate;
};

class PluginEntryFades : public ::testing::TestWithParam<RampCase> {};

// After a skip the output stays silent for 10000 frames and ramps up over the next 10000, whatever the block size;
// the input ramp (1000 frames) lies inside the silent part. The float ramp may land one frame late.
TEST_P(PluginEntryFades, OutputFadeIsCountedInFramesAcrossBlocks) {
    TestEngine engine;
    engine.setSampleRate(GetParam().rate);
    engine.doSkipProcessing();
    engine.dontSkipProcessing();
    // 21000 frames cover 10000 silent frames, 10000 ramp frames and 1000 settled frames.
    const std::vector<float> out = runConstant(engine, 21000, GetParam().blockFrames, 0.5f);
    for (int n = 0; n < kOutputSilentFrames; ++n) ASSERT_EQ(out[n], 0.0f) << "frame " << n;
    for (int n = kOutputSilentFrames + 1; n < kOutputSilentFrames + kOutputRampFrames - 1; ++n) {
        // Frame n sits (n − 10000) steps up a ramp of 0.0001 per frame; frame 15000, for example,
        // gives 0.5 × 5000 × 0.0001 = 0.25. The tolerance of two steps allows the one-frame delay.
        const float expected = 0.5f * static_cast<float>(n - kOutputSilentFrames) * 0.0001f;
        ASSERT_NEAR(out[n], expected, 0.5f * 0.0002f) << "frame " << n;
    }
    // From frame 20001 onward the output must hold the input level.
    for (int n = kOutputSilentFrames + kOutputRampFrames + 1; n < 21000; ++n)
        ASSERT_NEAR(out[n], 0.5f, kNoiseLevel) << "frame " << n;
}

INSTANTIATE_TEST_SUITE_P(Blocks, PluginEntryFades,
                         ::testing::Values(RampCase{1, 44100.0f}, RampCase{7, 48000.0f}, RampCase{64, 96000.0f},
                                           RampCase{256, 44100.0f}, RampCase{4096, 48000.0f}),
                         [](const ::testing::TestParamInfo<RampCase>& info) {
                             const auto& c = info.param;
                             using tmn::test::numberName;
                             return std::to_string(c.blockFrames) + "frames_" + numberName(c.rate) + "Hz";
                         });

TEST(PluginEntry, InputRampOfA64FrameBlockAfterASkipRisesFrom0To0064) {
    TestEngine engine;
    auto* module = new StereoPassThrough(&engine);
    engine.insertModule(module);
    engine.doSkipProcessing();
    engine.dontSkipProcessing();
    HostBuffers host(64, 1.0f);
    engine.processPlugin(host.inputs, host.outputs, 64);
    // One call shows the 64-frame block reached the module whole, not split into pieces.
    ASSERT_EQ(module->callCount(), 1);
    for (int c = 0; c < 2; ++c) {
        const std::vector<float> seen = module->lastInput(c);
        // At 0.001 per frame the last frame, j = 63, has risen only to 0.063.
        for (int j = 0; j < 64; ++j) ASSERT_NEAR(seen[j], 0.001f * j, 1e-6f) << "channel " << c << " frame " << j;
    }
    // The whole block lies inside the silent stretch after the skip.
    for (int j = 0; j < 64; ++j) EXPECT_EQ(host.out[0][j], 0.0f);
}

// A panel's restart of the fades on a settled engine: the input rises again from 0 over 1000 values and the output
// over 10000, with no silent stretch; right after a skip the output keeps its 10000 silent frames.
TEST(PluginEntry, RestartedFadesRampAgainAndKeepASkipsLongerSilence) {
    TestEngine settled;
    auto* module = new StereoPassThrough(&settled);
    settled.insertModule(module);
    // 30000 frames lie past both the silent stretch and the output ramp, so the engine has settled
    // before the restart.
    runConstant(settled, 30000, 256, 1.0f);
    settled.restartFades();
    HostBuffers host(64, 1.0f);
    settled.processPlugin(host.inputs, host.outputs, 64);
    const std::vector<float> seen = module->lastInput(0);
    for (int j = 0; j < 64; ++j) {
        ASSERT_NEAR(seen[j], 0.001f * j, 1e-6f) << "input frame " << j;
        // The output is the input ramp times the output ramp: frame 10 gives 0.01 × 0.001 = 1e-5.
        // A nonzero product here shows that no silent stretch came first.
        ASSERT_NEAR(host.out[0][j], 0.001f * j * 0.0001f * j, 1e-7f) << "output frame " << j;
    }
    const std::vector<float> rest = runConstant(settled, kOutputRampFrames, 256, 1.0f);
    // Index 9700 is 64 + 9700 = 9764 frames after the restart, still short of the 10000-frame
    // ramp.
    EXPECT_LT(rest[kOutputRampFrames - 300], 1.0f);
    EXPECT_NEAR(rest.back(), 1.0f, 1e-6f);

    TestEngine skipped;
    skipped.doSkipProcessing();
    skipped.dontSkipProcessing();
    // A restart right after a skip must not shorten the skip's silent stretch.
    skipped.restartFades();
    const std::vector<float> out = runConstant(skipped, kOutputSilentFrames + 64, 64, 1.0f);
    for (int n = 0; n < kOutputSilentFrames; ++n) ASSERT_EQ(out[n], 0.0f) << "frame " << n;
}

TEST(PluginEntry, HostInputsStayUntouchedAndInPlaceHostsGetTheSameResult) {
    TestEngine separate;
    TestEngine inPlace;
    const int frames = 3000;
    HostBuffers host(frames, 0.25f);
    separate.processPlugin(host.inputs, host.outputs, frames);
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < frames; ++j) ASSERT_EQ(host.in[c][j], 0.25f) << "input was written";

    std::vector<float> shared[2] = {std::vector<float>(frames, 0.25f), std::vector<float>(frames, 0.25f)};
    float* both[2] = {shared[0].data(), shared[1].data()};
    // Passing the same arrays as input and output makes the engine work in place; the result must
    // equal the separate-buffer run bit for bit.
    inPlace.processPlugin(both, both, frames);
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < frames; ++j) ASSERT_EQ(shared[c][j], host.out[c][j]) << "channel " << c << " frame " << j;
}

TEST(PluginEntry, ChannelCountCountsLeadingChannelsWithInputAndOutput) {
    struct Case {
        bool input0, input1, output0, output1;
        int processed;  // channels written
    };
    // Channels are counted from channel 0 while both the input and the output are present, and the
    // first gap stops the count. So in the fourth case the complete channel 1 still gives 0.
    const Case cases[] = {{true, true, true, true, 2},
                          {true, false, true, true, 1},
                          {true, true, true, false, 1},
                          {false, true, true, true, 0},
                          {true, true, false, true, 0}};
    for (const Case& c : cases) {
        TestEngine engine;
        HostBuffers host(16, 0.5f);
        float* inputs[2] = {c.input0 ? host.inputs[0] : nullptr, c.input1 ? host.inputs[1] : nullptr};
        float* outputs[2] = {c.output0 ? host.outputs[0] : nullptr, c.output1 ? host.outputs[1] : nullptr};
        engine.processPlugin(inputs, outputs, 16);
        EXPECT_EQ(engine.getChannelCount(), c.processed);
        for (int ch = 0; ch < 2; ++ch) {
            const bool written = ch < c.processed;
            EXPECT_EQ(host.out[ch][0] != HostBuffers::kCanary, written) << "case " << (&c - cases) << " ch " << ch;
            // Slot 16 lies past the block and must keep the canary in every case.
            EXPECT_EQ(host.out[ch][16], HostBuffers::kCanary);
        }
    }
}

TEST(PluginEntry, NothingIsTouchedForEmptyOrNullBlocks) {
    TestEngine engine;
    HostBuffers host(8, 0.5f);
    // Zero and negative frame counts, and null input or output arrays, must write nothing.
    for (int frames : {0, -1, -4096}) engine.processPlugin(host.inputs, host.outputs, frames);
    engine.processPlugin(nullptr, host.outputs, 8);
    engine.processPlugin(host.inputs, nullptr, 8);
    for (int c = 0; c < 2; ++c) EXPECT_EQ(host.out[c][0], HostBuffers::kCanary);
    // The count stays -1, a value the cases above, which give 0 to 2, never leave.
    EXPECT_EQ(engine.getChannelCount(), -1);
}

TEST(PluginEntry, SkippedBlockIsSilentWithoutWaitingForTheLock) {
    TestEngine engine;
    engine.doSkipProcessing();
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    // The holder only lets go after processPlugin returns, so if a skipped block waited for the
    // lock this test would hang.
    std::thread holder([&] {
        LockGuard lock(engine.engineLock());
        holding = true;
        while (!release) std::this_thread::yield();
    });
    while (!holding) std::this_thread::yield();
    HostBuffers host(256, 0.5f);
    engine.processPlugin(host.inputs, host.outputs, 256);
    release = true;
    holder.join();
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(host.out[c][0], 0.0f);
        EXPECT_EQ(host.out[c][255], 0.0f);
        EXPECT_EQ(host.out[c][256], HostBuffers::kCanary);
    }
    engine.dontSkipProcessing();
}

// Both entries count every slice they put out silent while the skip counter is raised, and none they process.
TEST(PluginEntry, SkippedBlocksAreCountedPerSlice) {
    const struct {
        const char* label;
        bool interleaved;
        int frames;
        // 20000 frames split as 8192 + 8192 + 3616, which is 3 slices; 16384 frames split into 2
        // slices.
        long slices;  // slices of at most 8192 frames
    } cases[] = {
        {"plug-in, 64 frames", false, 64, 1},
        {"plug-in, 20000 frames", false, 20000, 3},
        {"interleaved, 7 frames", true, 7, 1},
        {"interleaved, 16384 frames", true, 16384, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestEngine engine;
        HostBuffers host(c.frames, 0.5f);
        std::vector<float> interleaved(2 * static_cast<std::size_t>(c.frames), 0.5f);
        auto run = [&] {
            if (c.interleaved)
                engine.processInterleaved(interleaved.data(), c.frames, 2);
            else
                engine.processPlugin(host.inputs, host.outputs, c.frames);
        };
        run();
        EXPECT_EQ(engine.getSkippedBlockCount(), 0);
        engine.doSkipProcessing();
        run();
        run();
        engine.dontSkipProcessing();
        // Two skipped runs count 2 × slices; the processed run afterwards adds none.
        EXPECT_EQ(engine.getSkippedBlockCount(), 2 * c.slices);
        run();
        EXPECT_EQ(engine.getSkippedBlockCount(), 2 * c.slices);
        // Blocks skipped on request are not lock skips.
        EXPECT_EQ(engine.getLockSkipCount(), 0);
    }
}

TEST(PluginEntry, EachBlockSizeChangeLogsOneLine) {
    TestEngine engine;
    drainDeferredLog();  // rows other tests left behind
    LogCapture capture;
    // The size changes at the first 64, then at 128, 7 and 64 again, which gives the 4 lines
    // expected below.
    for (int frames : {64, 64, 128, 128, 7, 64}) {
        HostBuffers host(frames);
        engine.processPlugin(host.inputs, host.outputs, frames);
    }
    // The block-size lines are read only after serviceGuiRequests, so the audio calls alone need
    // not have delivered them to the capture.
    engine.serviceGuiRequests();
    const std::vector<std::string> texts = capture.texts();
    const auto lines = std::count_if(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find("Chunk size is now") != std::string::npos;
    });
    EXPECT_EQ(lines, 4);
    EXPECT_TRUE(capture.containsText("Chunk size is now 7 samples"));
}

// Blocks longer than any announced size are processed in full, without allocating, and match a steady run.
TEST(PluginEntry, LongBlocksAreProcessedInFullWithoutAllocation) {
    const int total = 60000;
    TestEngine steady;
    // The reference comes from an engine without modules run in 256-frame blocks, so a single
    // pass-through module must not change the output beyond four noise levels.
    const std::vector<float> reference = runConstant(steady, total, 256, 0.3f);
    for (int blockFrames : {1, 7, 255, 256, 257, 4096, 20000}) {
        TestEngine engine;
        engine.insertModule(new StereoPassThrough(&engine));
        // All buffers are made before the guard starts, so only allocations made by the engine
        // count.
        std::vector<HostBuffers> blocks;
        for (int done = 0; done < total; done += blockFrames)
            blocks.emplace_back(std::min(blockFrames, total - done), 0.3f);
        {
            AllocationGuard guard;
            for (HostBuffers& host : blocks)
                engine.processPlugin(host.inputs, host.outputs, static_cast<int>(host.in[0].size()));
            EXPECT_EQ(guard.violations(), 0u) << "blocks of " << blockFrames;
        }
        int position = 0;
        for (const HostBuffers& host : blocks)
            for (std::size_t j = 0; j < host.in[0].size(); ++j, ++position)
                ASSERT_NEAR(host.out[0][j], reference[position], 4 * kNoiseLevel)
                    << "blocks of " << blockFrames << " frame " << position;
    }
}

TEST(PluginEntry, CallersFloatingPointControlIsRestored) {
    TestEngine engine;
    auto* module = new StereoPassThrough(&engine);
    engine.insertModule(module);
    const unsigned before = _mm_getcsr();
    HostBuffers host(512, 0.5f);
    engine.processPlugin(host.inputs, host.outputs, 512);
    // The caller's MXCSR comes back unchanged, even though the module ran with flush-to-zero and
    // denormals-are-zero set.
    EXPECT_EQ(_mm_getcsr(), before);
    EXPECT_TRUE(module->sawFlushToZero());
    EXPECT_TRUE(module->sawDenormalsAreZero());
}

}  // namespace
}  // namespace tmn::test
