/*
 * Runs the oscilloscope's test. prepareScopeRun sizes the output and input to the chosen periods
 * and fills both with the test sine. The run then processes the output buffer in place, and
 * finishScopeRun records each buffer's peak. measureScope drives a chain module through
 * runModuleMeasurement with one slice of silence on each side. measureScopeStage drives a single
 * tube stage directly after settling it.
 */
#include "gui/models/scope_measurement.h"

#include <algorithm>
#include <cmath>

#include "dsp/valve/shift_key_hook.h"
#include "dsp/valve/tube.h"
#include "engine/module/module_core.h"
#include "gui/models/module_measurement_run.h"

namespace tmn {

namespace {

// Silence that settles a stage before its run.
constexpr int kStageSettleFrames = 44100;

float largestMagnitude(const std::vector<float>& values) {
    float largest = 0.0f;
    // An empty buffer gives a peak of 0.
    for (float value : values) largest = std::max(largest, std::fabs(value));
    return largest;
}

// The buffers and x range of a run of the settings at the rate, filled with the test sine.
ScopeResult prepareScopeRun(const ScopeSettings& settings, double rate, std::vector<float>& right) {
    ScopeResult result;
    const int frames = scopeFrameCount(settings, rate);
    result.output.resize(frames);
    right.resize(frames);
    // The sine goes into output, which becomes the left channel, and into right. right is then
    // copied into input, so input keeps the unprocessed sine.
    fillTestSine(result.output, right, settings.frequency, testAmplitude(settings.levelDb), rate);
    result.input = right;
    // With the defaults at 48000 Hz, 640 frames give about 13.33 ms. 0 frames give 0 without a
    // division.
    result.endMs = frames > 0 ? frames * 1000.0 / rate : 0.0;
    return result;
}

void finishScopeRun(ScopeResult& result) {
    result.outputPeak = largestMagnitude(result.output);
    result.inputPeak = largestMagnitude(result.input);
}

}  // namespace

ScopeSettings& scopeSettings() {
    // A function-local static, created on the first call and kept until the process ends, so every
    // caller shares one set of settings.
    static ScopeSettings settings;
    return settings;
}

int scopeFrameCount(const ScopeSettings& settings, double rate) {
    // With the defaults at 48000 Hz, this gives 48000 / 300 x 4 = 640 frames. A frequency of 0
    // gives infinity and a NaN period count gives NaN; both end as 0 on the next line, as does a
    // negative result.
    const double frames = std::trunc(rate / settings.frequency * settings.periods);
    if (!std::isfinite(frames) || frames <= 0.0) return 0;
    // The cap keeps the cast within int and bounds the buffers; a long run at a low frequency
    // stops at 4194304 frames.
    return static_cast<int>(std::min(frames, static_cast<double>(kScopeMaxFrames)));
}

ScopeResult measureScope(qwxModuleCore& module, const ScopeSettings& settings) {
    std::vector<float> right;
    ScopeResult result = prepareScopeRun(settings, processingRate(*module.getEngine()), right);
    // averageChannels keeps its default of true, so output ends as the mean of both processed
    // channels.
    runModuleMeasurement(module, {.preRollFrames = kMeasurementSliceFrames,
                                  .left = result.output,
                                  .right = right,
                                  .postRollFrames = kMeasurementSliceFrames});
    finishScopeRun(result);
    return result;
}

ScopeResult measureScopeStage(qwxTube& stage, double rate, const ScopeSettings& settings) {
    std::vector<float> right;
    ScopeResult result = prepareScopeRun(settings, rate, right);
    const bool shiftHeld = shiftKeyHeld();
    // The settling call passes a null block for kStageSettleFrames samples before the real block.
    // The shift key is read once, so both calls see the same state.
    stage.processTestBlock(nullptr, kStageSettleFrames, shiftHeld);
    stage.processTestBlock(result.output.data(), static_cast<int>(result.output.size()), shiftHeld);
    finishScopeRun(result);
    return result;
}

}  // namespace tmn
