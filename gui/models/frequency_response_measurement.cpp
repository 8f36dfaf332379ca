#include "gui/models/frequency_response_measurement.h"

#include <algorithm>
#include <cmath>

#include "engine/module/module_core.h"
#include "gui/models/bode_flogger.h"
#include "gui/models/measurement_spectrum.h"
#include "gui/models/module_measurement_run.h"

namespace tmn {

namespace {

// The impulse's height and position in the measured signal.
constexpr float kResponseImpulse = 0.01f;
constexpr int kResponseImpulsePosition = kMeasurementFftLength / 2;
// Undoes the impulse's height, so a unity module reads 0 dB.
constexpr float kResponseMagnitudeScale = 100.0f;
// How far a bin's phase may lie from its neighbour's before it is moved by pi, in units of pi.
constexpr float kResponsePhaseLimit = 0.75f;
// The impulse view normalises when the largest level lies above this.
constexpr float kImpulseViewNormaliseAbove = -1000.0f;

void setLevelRange(ResponseResult& result, ResponseView view, float largestLevel) {
    if (view == ResponseView::frequency) {
        result.levelLow = largestLevel - 64.0f;
        result.levelHigh = largestLevel + 1.0f;
        return;
    }
    if (largestLevel > kImpulseViewNormaliseAbove) {
        for (float& level : result.levels) level -= largestLevel;
    }
    result.levelLow = -64.0f;
    result.levelHigh = 6.0f;
}

}  // namespace

float& responseAlinearity() {
    static float alinearity = 4.5f;
    return alinearity;
}

ResponseResult measureFrequencyResponse(qwxModuleCore& module, ResponseView view) {
    ResponseResult result;
    result.endHz = processingRate(*module.getEngine()) * 0.5;

    std::vector<float> left(kMeasurementFftLength);
    std::vector<float> right(kMeasurementFftLength);
    left[kResponseImpulsePosition] = kResponseImpulse;
    right[kResponseImpulsePosition] = kResponseImpulse;
    runModuleMeasurement(module, {.preRollFrames = kMeasurementSliceFrames,
                                  .left = left,
                                  .right = right,
                                  .postRollFrames = kMeasurementSliceFrames});

    const std::vector<ComplexBin> bins = windowedSpectrum(left);
    result.levels.resize(bins.size());
    result.phases.resize(bins.size());
    float largestLevel = 0.0f;
    float previous = 0.0f;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const float magnitude = std::sqrt(bins[i].re * bins[i].re + bins[i].im * bins[i].im) * kResponseMagnitudeScale;
        result.levels[i] = levelOfMagnitude(magnitude);
        result.phases[i] = unwrapPhase(bins[i], previous, kResponsePhaseLimit);
        previous = result.phases[i];
        largestLevel = std::max(largestLevel, result.levels[i]);
        result.phaseLow = std::min(result.phaseLow, result.phases[i]);
        result.phaseHigh = std::max(result.phaseHigh, result.phases[i]);
    }
    result.phaseLow -= 1.0f;
    result.phaseHigh += 1.0f;
    setLevelRange(result, view, largestLevel);
    return result;
}

}  // namespace tmn
