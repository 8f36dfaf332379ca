/*
 * Drives a module through one measurement: a zero pre-roll, the caller's signal processed in
 * place, then a zero post-roll. Each part reaches OnProcess in slices of at most
 * kMeasurementSliceFrames frames. The whole run happens inside a ScopedSkipProcessing on the
 * engine and with the engine lock held. processingRate, testAmplitude and fillTestSine build the
 * test signal a caller hands in as the run's channels.
 */
#include "gui/models/module_measurement_run.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/audio/scoped_skip_processing.h"
#include "engine/generic_native.h"
#include "engine/module/module_core.h"
#include "platform/locks.h"

namespace tmn {

namespace {

// Runs count zero frames through the module in slices; the blocks are zeroed before each slice.
void runZeroFrames(qwxModuleCore& module, std::vector<float>& left, std::vector<float>& right, int count) {
    // The last slice takes the remainder: a count of 2500 gives slices of 1024, 1024 and 452
    // frames, and a count of 0 or less runs nothing. The blocks are zeroed again before each slice
    // because OnProcess gets them as writable channels.
    for (int done = 0; done < count; done += kMeasurementSliceFrames) {
        const int frames = std::min(kMeasurementSliceFrames, count - done);
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        float* channels[2] = {left.data(), right.data()};
        module.OnProcess(channels, frames, 2);
    }
}

void runSignal(qwxModuleCore& module, std::span<float> left, std::span<float> right) {
    const int count = static_cast<int>(left.size());
    for (int done = 0; done < count; done += kMeasurementSliceFrames) {
        const int frames = std::min(kMeasurementSliceFrames, count - done);
        // Each slice points into the caller's spans at offset done, so the module's output
        // replaces the signal where it lay.
        float* channels[2] = {left.data() + done, right.data() + done};
        module.OnProcess(channels, frames, 2);
    }
}

}  // namespace

double processingRate(const qwxGenericNative& engine) {
    return static_cast<double>(engine.getSampleRate()) * engine.getOversamplingFactor();
}

// 0 dB gives an amplitude of exp(0) = 1. Only the exact silence value is caught by the comparison
// and gives 0.
float testAmplitude(float levelDb) { return levelDb == kMeasurementSilenceDb ? 0.0f : std::exp(levelDb * 0.1155268f); }

void fillTestSine(std::span<float> left, std::span<float> right, float frequency, float amplitude, double rate) {
    // 6.2831855 is 2 pi in single precision, so the increment is in radians per sample; for
    // example, 300 Hz at a rate of 48000 gives about 0.0393. The phase is not wrapped.
    const float increment = static_cast<float>(frequency * 6.2831855f / rate);
    float phase = 0.0f;
    // Only the shorter channel's length is filled, and any extra samples of the longer channel
    // stay untouched.
    const std::size_t count = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < count; ++i) {
        const float value = amplitude * std::sin(phase);
        left[i] = value;
        right[i] = value;
        phase += increment;
    }
}

void runModuleMeasurement(qwxModuleCore& module, const MeasurementRun& run) {
    // Unequal channels or a negative roll count return before anything is allocated, skipped or
    // locked.
    if (run.left.size() != run.right.size() || run.preRollFrames < 0 || run.postRollFrames < 0) return;
    std::vector<float> zeroLeft(kMeasurementSliceFrames);
    std::vector<float> zeroRight(kMeasurementSliceFrames);
    // The skip guard is constructed before the lock guard, so at the end of scope the lock is
    // released first and the skip afterwards.
    const ScopedSkipProcessing skipped(*module.getEngine());
    const LockGuard lock(module.engineLock());
    runZeroFrames(module, zeroLeft, zeroRight, run.preRollFrames);
    runSignal(module, run.left, run.right);
    // The average is taken after the signal and before the post-roll. The post-roll only uses the
    // separate zero blocks, so the averaged left channel stays the result.
    if (run.averageChannels) {
        for (std::size_t i = 0; i < run.left.size(); ++i) run.left[i] = (run.left[i] + run.right[i]) * 0.5f;
    }
    runZeroFrames(module, zeroLeft, zeroRight, run.postRollFrames);
}

}  // namespace tmn
