/*
 * Tests the scope measurement. scopeFrameCount turns a frequency and a period count into a frame
 * count at a given rate. measureScope runs a test sine through a module and returns its input and
 * output curves with their peaks. measureScopeStage does the same directly on a prepared tube
 * stage. The stage tests compare against a second stage fed by hand, and show that the stage run
 * proceeds while another thread holds the engine lock.
 */
#include "gui/models/scope_measurement.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "dsp/valve/tube.h"
#include "platform/locks.h"
#include "tests/gui/analysers/analyser_fixture.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_modules.h"

namespace tmn {
namespace {

using test::AnalysedModule;

// Frame counts of the settings at a rate.
struct ScopeCountCase {
    ScopeSettings settings;
    double rate;
    int frames;
};

TEST(ScopeMeasurement, FrameCountIsTheChosenPeriodsAtTheRate) {
    // One period of 5000 Hz at 44100 Hz is 8.82 frames, expected as 8. A zero, negative or NaN
    // frequency gives no frames, and a tiny one is capped at kScopeMaxFrames.
    const ScopeCountCase cases[] = {
        {ScopeSettings{}, 44100.0, 588},
        {{.frequency = 5000.0f, .levelDb = 0.0f, .periods = 1.0f}, 44100.0, 8},
        {{.frequency = 50.0f, .levelDb = 0.0f, .periods = 10.0f}, 192000.0, 38400},
        {{.frequency = 0.0f, .levelDb = 0.0f, .periods = 4.0f}, 44100.0, 0},
        {{.frequency = -300.0f, .levelDb = 0.0f, .periods = 4.0f}, 44100.0, 0},
        {{.frequency = std::nanf(""), .levelDb = 0.0f, .periods = 4.0f}, 44100.0, 0},
        {{.frequency = 1e-30f, .levelDb = 0.0f, .periods = 4.0f}, 44100.0, kScopeMaxFrames},
    };
    for (const ScopeCountCase& c : cases) {
        EXPECT_EQ(scopeFrameCount(c.settings, c.rate), c.frames) << c.settings.frequency << " Hz";
    }
}

TEST(ScopeMeasurement, InitialSettingsGive588SamplesAndTheirDuration) {
    AnalysedModule<test::StereoPassThrough> fixture(44100.0f);
    const ScopeResult result = measureScope(*fixture.module, ScopeSettings{});
    EXPECT_EQ(result.output.size(), 588u);
    // 588 frames at 44100 Hz span about 13.33 ms.
    EXPECT_DOUBLE_EQ(result.endMs, 588 * 1000.0 / 44100.0);
}

TEST(ScopeMeasurement, PassThroughGivesIdenticalCurvesOfTheTestSine) {
    AnalysedModule<test::StereoPassThrough> fixture(44100.0f);
    const ScopeSettings settings{.frequency = 300.0f, .levelDb = 6.0f, .periods = 4.0f};
    const ScopeResult result = measureScope(*fixture.module, settings);
    // exp(6 × 0.1155268) is about 2, the amplitude the test expects for 6 dB.
    const float amplitude = std::exp(6.0f * 0.1155268f);
    // 588 frames are four periods of 300 Hz at 44100 Hz, 147 frames each.
    const std::vector<float> reference = test::sine(300.0f, 44100.0f, 588, amplitude);
    ASSERT_EQ(result.input.size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i) EXPECT_NEAR(result.input[i], reference[i], 1e-3f) << i;
    EXPECT_EQ(result.output, result.input);
    EXPECT_EQ(result.outputPeak, result.inputPeak);
    EXPECT_NEAR(result.inputPeak, amplitude, amplitude * 1e-3f);
}

TEST(ScopeMeasurement, SilentModuleGivesAZeroPeakAndSilenceLevelGivesNoInput) {
    AnalysedModule<test::GainModule> muted(44100.0f, 0.0f);
    const ScopeResult silentOutput = measureScope(*muted.module, ScopeSettings{});
    EXPECT_EQ(silentOutput.outputPeak, 0.0f);
    // The input still carries the sine while the muted output peaks at exactly zero.
    EXPECT_GT(silentOutput.inputPeak, 0.9f);

    AnalysedModule<test::StereoPassThrough> passing(44100.0f);
    // A level equal to the most negative finite float gives a silent input.
    const ScopeSettings silence{.frequency = 300.0f, .levelDb = -3.4028235e38f, .periods = 4.0f};
    const ScopeResult silentInput = measureScope(*passing.module, silence);
    EXPECT_EQ(silentInput.inputPeak, 0.0f);
    EXPECT_EQ(silentInput.outputPeak, 0.0f);
}

TEST(ScopeMeasurement, SettingsArePerProcess) {
    ScopeSettings& settings = scopeSettings();
    const ScopeSettings saved = settings;
    settings.frequency = 1000.0f;
    EXPECT_EQ(scopeSettings().frequency, 1000.0f);
    // scopeSettings hands out one shared object, so the test restores it.
    settings = saved;
}

// A triode stage prepared from its type's defaults.
std::unique_ptr<qwxTube> scopeTestStage() {
    TubeParameters record;
    // Loads the defaults of type 0 into the record before the stage is prepared with it at 44100
    // Hz.
    qwxTube::loadTypeDefaults(&record, 0);
    auto stage = std::make_unique<qwxTube>();
    stage->prepare(44100.0f, &record);
    return stage;
}

TEST(ScopeMeasurement, StageRunSettlesOnSilenceThenRunsTheSine) {
    const ScopeSettings settings{.frequency = 300.0f, .levelDb = 0.0f, .periods = 4.0f};
    std::unique_ptr<qwxTube> measured = scopeTestStage();
    const ScopeResult result = measureScopeStage(*measured, 44100.0, settings);

    std::unique_ptr<qwxTube> reference = scopeTestStage();
    std::vector<float> expected = result.input;
    // The reference runs 44100 frames with no input samples and then the measured input, and must
    // reproduce the measured output exactly.
    reference->processTestBlock(nullptr, 44100, false);
    reference->processTestBlock(expected.data(), static_cast<int>(expected.size()), false);
    EXPECT_EQ(result.output, expected);
    EXPECT_GT(result.outputPeak, 0.0f);
}

TEST(ScopeMeasurement, StageRunTakesNeitherTheLockNorTheSkipCounter) {
    AnalysedModule<test::StereoPassThrough> fixture(44100.0f);
    std::unique_ptr<qwxTube> stage = scopeTestStage();
    std::atomic<bool> locked{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        // The holder keeps the engine lock until release is set, so a stage run that tried to take
        // the lock would never return.
        std::lock_guard<std::recursive_mutex> hold(fixture.engine.engineLock());
        locked = true;
        while (!release) std::this_thread::yield();
    });
    while (!locked) std::this_thread::yield();
    const int skipBefore = fixture.engine.getSkipCount();
    const ScopeResult result = measureScopeStage(*stage, 44100.0, ScopeSettings{});
    EXPECT_EQ(fixture.engine.getSkipCount(), skipBefore);
    release = true;
    holder.join();
    EXPECT_EQ(result.output.size(), 588u);
}

}  // namespace
}  // namespace tmn
