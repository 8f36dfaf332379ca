/*
 * Sets up and runs the cone distortion's two shaping curves and the filter loop between them. Each
 * setup sets `building` and that curve's parameters before building its table, because the table
 * build samples this object's transfer(), which reads both. Both setups leave tables and loop kits
 * that the sample paths only read. processSample and processStereoLanes update the same
 * per-channel memories, so either path may follow the other.
 */
#include "dsp/cabinet/speaker_dist.h"

#include <cmath>

#include "dsp/foundation/denormals.h"

namespace {

constexpr float kBypassBelow = 0.03f;
// Each integrator multiplies its sum by this every sample: a held input a settles at 999a, and the
// sum decays once the input stops.
constexpr float kLeak = 0.999f;
constexpr float kLoopHighPassHz = 60.0f;
constexpr float kLoopLowPassHz = 15000.0f;

// NaN or infinity becomes 0, which is below kBypassBelow, so that curve becomes the identity.
float finiteStress(float stress) noexcept { return std::isfinite(stress) ? stress : 0.0f; }

// The tables hold only non-negative inputs; a negative x reads the table at -x and negates it. x
// of exactly 0 also takes that branch.
float signedLookup(const qwxAutoLut<2048>& table, float x) noexcept {
    return x > 0.0f ? table.lookup(x) : -table.lookup(-x);
}

// A channel pair of memories on lanes 0 and 1 (lanes 2 and 3 zero), and back.
__m128 loadPair(const float (&pair)[2]) noexcept {
    // Reads only the two floats; the upper lanes are zeroed, and storePair writes back only lanes
    // 0 and 1.
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair)));
}

void storePair(float (&pair)[2], __m128 lanes) noexcept {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pair), _mm_castps_si128(lanes));
}

__m128 signedLookupLanes(const qwxAutoLut<2048>& table, __m128 x) noexcept {
    // Shuffle 0x55 puts lane 1 in lane 0 so that _mm_cvtss_f32 reads channel 1.
    const float second = _mm_cvtss_f32(_mm_shuffle_ps(x, x, 0x55));
    return _mm_setr_ps(signedLookup(table, _mm_cvtss_f32(x)), signedLookup(table, second), 0.0f, 0.0f);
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
    // Example: stress 0.5 gives drive 1.5 and scale 2.71 / 2.5 = 1.084.
    logParameters.scale = 2.71f / (logParameters.drive + 1.0f);
    // Runs after the fields above are set, because the build samples transfer().
    tableA.build(0.0f, 2.0f, *this);
    kitA.setup(sampleRate, kLoopHighPassHz, kLoopLowPassHz);
}

void speaker_dist::setupAtanCurve(const SpeakerDistSettings& settings, float sampleRate) {
    const float stress = finiteStress(settings.stressB);
    building = Kind::atan;
    atanParameters.bypass = stress < kBypassBelow;
    atanParameters.drive = stress * 0.5f * 0.01f;
    // Example: stress 10 gives drive 0.05 and scale 100 / 1.7 ≈ 58.8, so the table end atan(5) x
    // 58.8 is about 80.8.
    atanParameters.scale = 100.0f / (atanParameters.drive * 30.0f + 0.2f);
    tableB.build(0.0f, 100.0f, *this);
    kitB.setup(sampleRate, kLoopHighPassHz, kLoopLowPassHz);
}

void speaker_dist::reset() noexcept {
    // Tables and rate factors are kept; only the running state is cleared.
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
    // Flushed so that a decaying sum becomes exactly 0 rather than lingering as subnormals.
    firstIntegral[c] = tmn::flushDenormal((a + firstIntegral[c]) * kLeak);
    const float b = kitA.highPass.processFirstOrder(c, firstIntegral[c]);
    secondIntegral[c] = tmn::flushDenormal((b * kitA.integratorScale() + secondIntegral[c]) * kLeak);
    const float e = kitB.highPass.processFirstOrder(c, secondIntegral[c]) * kitB.integratorScale();
    const float f = signedLookup(tableB, e);
    // The memory keeps the curve output f, not y, so the next difference is taken on the curve.
    const float y = (f - previousCurve[c]) * kitB.differentiatorScale();
    previousCurve[c] = f;
    return y;
}

__m128 speaker_dist::processStereoLanes(__m128 x) noexcept {
    // Lanes 2 and 3 carry zeros through the chain and are never stored.
    const __m128 d = _mm_mul_ps(_mm_sub_ps(x, loadPair(previousInput)), _mm_set1_ps(kitA.differentiatorScale()));
    storePair(previousInput, x);
    const __m128 a = signedLookupLanes(tableA, d);
    const __m128 leak = _mm_set1_ps(kLeak);
    const __m128 first = tmn::flushDenormalLanes(_mm_mul_ps(_mm_add_ps(a, loadPair(firstIntegral)), leak));
    storePair(firstIntegral, first);
    const __m128 b = kitA.highPass.processStereoFirstOrder(first);
    const __m128 scaled = _mm_mul_ps(b, _mm_set1_ps(kitA.integratorScale()));
    const __m128 second = tmn::flushDenormalLanes(_mm_mul_ps(_mm_add_ps(scaled, loadPair(secondIntegral)), leak));
    storePair(secondIntegral, second);
    const __m128 e = _mm_mul_ps(kitB.highPass.processStereoFirstOrder(second), _mm_set1_ps(kitB.integratorScale()));
    const __m128 f = signedLookupLanes(tableB, e);
    const __m128 y = _mm_mul_ps(_mm_sub_ps(f, loadPair(previousCurve)), _mm_set1_ps(kitB.differentiatorScale()));
    storePair(previousCurve, f);
    return y;
}
