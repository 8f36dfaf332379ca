/*
 * Runs each measurement core on a recording pass-through and checks how its frames reach
 * OnProcess. Every call must carry between 1 and 1024 frames of two channels, and the calls must
 * add up to the whole run. Separate tests pin the impulse render to 88 full blocks and show that a
 * 38400-frame scope run at 192 kHz is sliced into 1024-frame calls with its output unchanged.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "gui/models/frequency_response_measurement.h"
#include "gui/models/impulse_response_render.h"
#include "gui/models/scope_measurement.h"
#include "gui/models/thd_measurement.h"
#include "tests/gui/analysers/analyser_fixture.h"
#include "tests/support/test_modules.h"

namespace tmn {
namespace {

using test::AnalysedModule;
using test::StereoPassThrough;

// One core run on a recording module and the frames it must hand to OnProcess in all.
struct SlicingCase {
    std::string name;
    std::function<void(qwxModuleCore&)> measure;
    long totalFrames;  // pre-roll + signal + post-roll
};

TEST(MeasurementSlicing, EveryCoreCallsOnProcessWithAtMost1024FramesAndTheWholeRun) {
    // The scope run holds 588 signal frames and the others hold 8192, each with 1024 frames before
    // and after. The impulse render is 2 × 44 × 1024 = 90112 frames.
    const SlicingCase cases[] = {
        {"scope", [](qwxModuleCore& m) { measureScope(m, ScopeSettings{}); }, 1024 + 588 + 1024},
        {"thd", [](qwxModuleCore& m) { measureThd(m, ThdSettings{}); }, 1024 + 8192 + 1024},
        {"frequency", [](qwxModuleCore& m) { measureFrequencyResponse(m, ResponseView::frequency); },
         1024 + 8192 + 1024},
        {"impulse view", [](qwxModuleCore& m) { measureFrequencyResponse(m, ResponseView::impulse); },
         1024 + 8192 + 1024},
        {"impulse render", [](qwxModuleCore& m) { renderImpulseResponse(m); }, 2 * 44 * 1024},
    };
    for (const SlicingCase& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysedModule<StereoPassThrough> fixture(44100.0f);
        c.measure(*fixture.module);
        long total = 0;
        for (const test::RecordingModule::Call& call : fixture.module->recordedCalls()) {
            EXPECT_LE(call.frames, 1024);
            EXPECT_GT(call.frames, 0);
            EXPECT_EQ(call.channelCount, 2);
            total += call.frames;
        }
        EXPECT_EQ(total, c.totalFrames);
    }
}

TEST(MeasurementSlicing, ImpulseRenderRunsFortyFourBlocksTwiceAt44100) {
    AnalysedModule<StereoPassThrough> fixture(44100.0f);
    renderImpulseResponse(*fixture.module);
    // Two passes of 44 blocks, each a full 1024 frames.
    ASSERT_EQ(fixture.module->callCount(), 88);
    for (const test::RecordingModule::Call& call : fixture.module->recordedCalls()) EXPECT_EQ(call.frames, 1024);
}

TEST(MeasurementSlicing, LongScopeRunAt192kHzIsSlicedAndPassesUnchanged) {
    AnalysedModule<StereoPassThrough> fixture(192000.0f);
    const ScopeSettings settings{.frequency = 50.0f, .levelDb = 0.0f, .periods = 10.0f};
    // 50 Hz for 10 periods is 0.2 s, or 38400 frames at 192 kHz, far more than one call may carry.
    EXPECT_EQ(scopeFrameCount(settings, 192000.0), 38400);
    const ScopeResult result = measureScope(*fixture.module, settings);
    int largest = 0;
    for (const test::RecordingModule::Call& call : fixture.module->recordedCalls())
        largest = std::max(largest, call.frames);
    EXPECT_EQ(largest, 1024);
    ASSERT_EQ(result.output.size(), 38400u);
    // Equal curves show that the slices are joined back in order, with no gaps or overlaps.
    EXPECT_EQ(result.output, result.input);
}

}  // namespace
}  // namespace tmn
