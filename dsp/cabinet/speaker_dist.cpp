#include "dsp/cabinet/speaker_dist.h"

#include <cmath>

#include "dsp/foundation/denormals.h"

namespace {

constexpr float kBypassBelow = 0.03f;
constexpr float kLeak = 0.999f;
constexpr float kLoopHighPassHz = 60.0f;
constexpr float kLoopLowPassHz = 15000.0f;

float finiteStress(float stress) noexcept { return std::isfinite(stress) ? stress : 0.0f; }

float signedLookup(const qwxAutoLut<2048>& table, float x) noexcept {
    return x > 0.0f ? table.lookup(x) : -table.lookup(-x);
}

}  // namespace

float speaker_dist::transfer(float x) const {
    const Curve& curve = building == Kind::log ? logParameters : atanParameters;
    if (curve.bypass) {
        return x;
    }
    if (building == Kind::log) {
        return std::log(curve.drive * x + 1.0f) * curve.scale;
    }
    return std::atan(curve.drive * x) * curve.scale;
}

void speaker_dist::setupLogCurve(const SpeakerDistSettings& settings, float sampleRate) {
    const float stress = finiteStress(settings.stressA);
    building = Kind::log;
    logParameters.bypass = stress < kBypassBelow;
    logParameters.drive = stress * 3.0f;
    logParameters.scale = 2.71f / (logParameters.drive + 1.0f);
    tableA.build(0.0f, 2.0f, *this);
    kitA.setup(sampleRate, kLoopHighPassHz, kLoopLowPassHz);
}

void speaker_dist::setupAtanCurve(const SpeakerDistSettings& settings, float sampleRate) {
    const float stress = finiteStress(settings.stressB);
    building = Kind::atan;
    atanParameters.bypass = stress < kBypassBelow;
    atanParameters.drive = stress * 0.5f * 0.01f;
    atanParameters.scale = 100.0f / (atanParameters.drive * 30.0f + 0.2f);
    tableB.build(0.0f, 100.0f, *this);
    kitB.setup(sampleRate, kLoopHighPassHz, kLoopLowPassHz);
}

void speaker_dist::reset() noexcept {
    kitA.highPass.clearState();
    kitB.highPass.clearState();
    for (int c = 0; c < 2; ++c) {
        previousInput[c] = 0.0f;
        firstIntegral[c] = 0.0f;
        secondIntegral[c] = 0.0f;
        previousCurve[c] = 0.0f;
    }
}

float speaker_dist::processSample(float x, int c) noexcept {
    const float d = (x - previousInput[c]) * kitA.differentiatorScale();
    previousInput[c] = x;
    const float a = signedLookup(tableA, d);
    firstIntegral[c] = tmn::flushDenormal((a + firstIntegral[c]) * kLeak);
    const float b = kitA.highPass.processFirstOrder(c, firstIntegral[c]);
    secondIntegral[c] = tmn::flushDenormal((b * kitA.integratorScale() + secondIntegral[c]) * kLeak);
    const float e = kitB.highPass.processFirstOrder(c, secondIntegral[c]) * kitB.integratorScale();
    const float f = signedLookup(tableB, e);
    const float y = (f - previousCurve[c]) * kitB.differentiatorScale();
    previousCurve[c] = f;
    return y;
}
