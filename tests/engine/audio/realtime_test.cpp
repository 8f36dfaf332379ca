/*
 * Checks two real-time rules of the audio path across three chains, three rates and both channel
 * counts. With auto-levels, stand-alone mode, logging and a main panel all on, neither
 * processInterleaved nor OnProcessBlock may allocate or free memory while an AllocationGuard is
 * active. Modules must also run with flush-to-zero and denormals-are-zero set, and the caller's
 * own bits for those two must come back afterwards, whether they started set or clear.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <xmmintrin.h>

#include "engine/bridge/gui_bridge.h"
#include "modules/splitters/utl_splitter_a.h"
#include "modules/splitters/utl_splitter_b.h"
#include "modules/splitters/utl_splitter_merge.h"
#include "tests/engine/audio/audio_helpers.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

class SilentMainPanel : public MainPanel {};

// Chain 0 inserts nothing, chain 1 ten pass-throughs, and chain 2 the split with its two gains and
// the merge.
void buildChain(TestEngine& engine, int chain) {
    if (chain == 1)
        for (int i = 0; i < 10; ++i) engine.insertModule(new StereoPassThrough(&engine));
    if (chain == 2) {
        engine.insertModule(new utl_splitter_a(&engine));
        engine.insertModule(new GainModule(&engine, 0.5f));
        engine.insertModule(new utl_splitter_b(&engine));
        engine.insertModule(new GainModule(&engine, 2.0f));
        engine.insertModule(new utl_splitter_merge(&engine));
    }
}

// Every feature that could allocate on the audio path is on: auto-levels, limiter, logging, a main panel to notify.
TEST(RealTime, AudioPathNeitherAllocatesNorFrees) {
    // Engines made while this factory lives get a RecordingGuiBridge, which the static_cast below
    // relies on.
    ScopedGuiBridgeFactory bridgeFactory{[] { return std::make_unique<RecordingGuiBridge>(); }};
    SilentMainPanel panel;
    for (int chain = 0; chain < 3; ++chain) {
        for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
            for (int channels : {1, 2}) {
                TestEngine engine;
                LogCapture capture;
                engine.setSampleRate(rate);
                engine.setChannels(channels);
                engine.prepareProcessing();
                buildChain(engine, chain);
                engine.setMainPanel(&panel);
                engine.setStandAlone(true);
                engine.setInputAutoLevel(true);
                engine.setOutputAutoLevel(true);
                // 2 × 8192 values hold the largest interleaved block, 4096 frames × 2 channels,
                // and second holds 8192 values for the planar second channel.
                std::vector<float> samples = testSignal(2 * 8192, 0.9f);
                std::vector<float> second = testSignal(8192, 0.8f);
                std::size_t violations = 0;
                {
                    // Every buffer exists before the guard starts, so only allocations made inside
                    // the audio calls count.
                    AllocationGuard guard;
                    for (int frames : {1, 7, 64, 256, 4096}) {
                        for (int block = 0; block < 4; ++block) {
                            engine.processInterleaved(samples.data(), frames, channels);
                            float* planar[2] = {samples.data(), second.data()};
                            // With one channel only samples is read, because the channel count
                            // passed is 1.
                            engine.OnProcessBlock(planar, frames, channels);
                        }
                    }
                    // The count is read inside the scope, before the guard ends.
                    violations = guard.violations();
                }
                EXPECT_EQ(violations, 0u) << "chain " << chain << " rate " << rate << " channels " << channels;
                auto& bridge = static_cast<RecordingGuiBridge&>(engine.getGuiBridge());
                // A posted chain header shows that the panel-notifying path really ran.
                EXPECT_GT(bridge.count(GuiCallKind::postReflectChainHeader), 0u);
                // The queued GUI work is drained outside the guard, on the non-audio side.
                engine.serviceGuiRequests();
            }
        }
    }
}

TEST(RealTime, ModulesRunWithFlushToZeroAndTheCallersBitsComeBack) {
    // In MXCSR, bit 0x8000 is flush-to-zero and bit 0x0040 is denormals-are-zero.
    constexpr unsigned kBoth = 0x8040;  // flush-to-zero and denormals-are-zero
    TestEngine engine;
    engine.setChannels(2);
    engine.prepareProcessing();
    auto* module = new StereoPassThrough(&engine);
    engine.insertModule(module);
    const unsigned original = _mm_getcsr();
    // Both starting states are tried, so the test checks that the bits are restored rather than
    // that they are forced.
    for (bool startSet : {false, true}) {
        SCOPED_TRACE(startSet ? "caller has the bits set" : "caller has the bits clear");
        const unsigned before = startSet ? (original | kBoth) : (original & ~kBoth);
        _mm_setcsr(before);
        std::vector<float> samples = testSignal(512);
        engine.processInterleaved(samples.data(), 256, 2);
        const unsigned afterInterleaved = _mm_getcsr();
        // Clearing the record after the interleaved call makes the call count and the flags below
        // describe OnProcessBlock alone.
        module->clearRecord();
        // The first 256 values serve as channel 0 and the next 256 as channel 1.
        float* planar[2] = {samples.data(), samples.data() + 256};
        engine.OnProcessBlock(planar, 256, 2);
        const unsigned afterBlock = _mm_getcsr();
        // The original MXCSR is restored before the checks, so a failure does not leave a changed
        // mode for later tests.
        _mm_setcsr(original);
        EXPECT_EQ(afterInterleaved & kBoth, before & kBoth);
        EXPECT_EQ(afterBlock & kBoth, before & kBoth);
        EXPECT_EQ(module->callCount(), 1);
        EXPECT_TRUE(module->sawFlushToZero());
        EXPECT_TRUE(module->sawDenormalsAreZero());
    }
}

}  // namespace
}  // namespace tmn::test
