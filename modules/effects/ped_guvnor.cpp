/*
 * Implements a drive module of two rail-limited gain stages, a hard diode clip, a tone stack and a
 * post filter. applyFloat caches the drive, output and mix gains and moves two corners along gain
 * curves. prepareBlocks prepares the records, fixed filters and clipper for the rate. OnProcess
 * runs processSample on each channel in turn with that channel's filter state; there is no SIMD
 * lane path.
 */
#include "modules/effects/ped_guvnor.h"

#include <algorithm>
#include <array>

#include "dsp/foundation/interpolate_points.h"
#include "modules/effects/fixed_filter.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;
using PedGuvnorData = PedGuvnorPresetData;

// Only gain is limited to the knob range; ids 1-3 act on the tone stack's first three floats
// through floatView.
constexpr std::array<LayoutField, 12> kPedGuvnorLayout{
    genfilterRecord(TMN_FIELD(PedGuvnorData, preShape), {qwxGenfilter::kHighPass, 723.0f, 0.0f, 0.5f, 0.0f}),
    floatField(TMN_FIELD(PedGuvnorData, gain), ped_guvnor::kGainId, 3.0f).limitedTo(kKnobRange),
    genfilterRecord(TMN_FIELD(PedGuvnorData, gainLowPass), {qwxGenfilter::kLowPass, 1023.0f, 0.0f, 0.5f, 0.0f}),
    genfilterRecord(TMN_FIELD(PedGuvnorData, gainHighPass), {qwxGenfilter::kHighPass, 100.0f, 0.0f, 0.5f, 0.0f}),
    genfilterRecord(TMN_FIELD(PedGuvnorData, postFilter), {qwxGenfilter::kLowShelf, 190.0f, 0.0f, 0.5f, 0.0f}),
    genfilterRecord(TMN_FIELD(PedGuvnorData, spareFilter), {qwxGenfilter::kHighPass, 783.0f, 0.0f, 0.5f, 0.0f}),
    tonestackRecord(TMN_FIELD(PedGuvnorData, toneStack), {5.0f, 5.0f, 5.0f, 0.0f, 2}),
    floatView(TMN_SUBFIELD(PedGuvnorData, toneStack, bass), ped_guvnor::kBassId),
    floatView(TMN_SUBFIELD(PedGuvnorData, toneStack, middle), ped_guvnor::kMiddleId),
    floatView(TMN_SUBFIELD(PedGuvnorData, toneStack, treble), ped_guvnor::kTrebleId),
    floatField(TMN_FIELD(PedGuvnorData, level), ped_guvnor::kLevelId, 0.0f),
    floatField(TMN_FIELD(PedGuvnorData, mix), ped_guvnor::kMixId, 100.0f),
};
static_assert(fitsBlock(kPedGuvnorLayout, sizeof(PedGuvnorData)));

// The resends are split in two, so that the gain can be sent again after prepareFilter has set the
// filter records.
constexpr std::array<int, 2> kFirstResends{ped_guvnor::kLevelId, ped_guvnor::kMixId};
constexpr std::array<int, 1> kGainResend{ped_guvnor::kGainId};

// The gain-dependent corners, as (gain, Hz) from 10 down to 0.
constexpr std::array<CurvePoint, 6> kGainHighPass{
    {{10.0f, 570.0f}, {9.0f, 500.0f}, {8.0f, 400.0f}, {7.0f, 280.0f}, {5.0f, 200.0f}, {0.0f, 150.0f}}};
// The points run from gain 10 down to 0, in the same order as kGainHighPass.
constexpr std::array<CurvePoint, 6> kGainLowPass{
    {{10.0f, 3500.0f}, {9.0f, 3000.0f}, {8.0f, 2500.0f}, {7.0f, 1800.0f}, {5.0f, 1600.0f}, {0.0f, 1300.0f}}};

// Half of the 9 V rail, so a zero input sits mid-rail and can swing 4.5 either way before
// withinRails clamps it.
constexpr float kPedGuvnorBias = 4.5f;
constexpr float kRail = 9.0f;
constexpr float kSecondStageGain = 68.0f;

// Limits a stage's output to 0-9: for example, 4.5 + 68 x 0.1 = 11.3 becomes 9.
float withinRails(float v) noexcept { return std::clamp(v, 0.0f, kRail); }

}  // namespace

ped_guvnor::ped_guvnor(tmn::ModuleHost* host)
    : LayoutModule(host, "ped_guvnor", kPedGuvnorLayout, {}, blockBytes(data), {}) {
    finishConstruction();
}

void ped_guvnor::applyFloat(int id, float value) {
    switch (id) {
    case kGainId:
        // Gain 3 gives driveGain 19.2; both corners follow their gain curves through
        // interpolatePoints.
        driveGain = value * 6.4f;
        gainHighPass.setFrequency(
            interpolatePoints(static_cast<int>(kGainHighPass.size()), kGainHighPass.data(), value));
        gainLowPass.setFrequency(interpolatePoints(static_cast<int>(kGainLowPass.size()), kGainLowPass.data(), value));
        break;
    case kBassId:
        toneStack.setBass(value);
        break;
    case kMiddleId:
        toneStack.setMiddle(value);
        break;
    case kTrebleId:
        toneStack.setTreble(value);
        break;
    case kLevelId:
        // The level is offset by 19 dB, so the default 0 gives gainFromDb(-19).
        outputGain = gainFromDb(value - 19.0f);
        break;
    case kMixId:
        // Wet and dry weights always sum to 1.
        wetGain = value * 0.01f;
        dryGain = 1.0f - wetGain;
        break;
    default:
        break;
    }
}

void ped_guvnor::prepareBlocks(float rate) {
    resendStored(kFirstResends);
    toneStack.prepare(&data.toneStack, rate);
    prepareFilter(preShape, data.preShape, rate);
    prepareFilter(gainLowPass, data.gainLowPass, rate);
    prepareFilter(gainHighPass, data.gainHighPass, rate);
    prepareFilter(postFilter, data.postFilter, rate);
    prepareFilter(spareFilter, data.spareFilter, rate);
    // After the records, so that the gain's corners are in force from the first sample.
    resendStored(kGainResend);
    // This 15 Hz high pass follows the second stage and takes the 4.5 bias out before the clipper.
    setFixedFilter(dcBlocker, rate, qwxGenfilter::kHighPass, 15.0f, 0.0f, 0.5f);
    DiodeSettings hardClip{};
    hardClip.threshold = 1.6f;
    hardClip.k = 25.0f;
    hardClip.type = 8;
    clipper.prepare(&hardClip);
    // The smoothing corners track the rate at 0.375 of it, for example 18 kHz at 48 kHz.
    for (qwxGenfilter* smoothing : {&smoothing1, &smoothing2, &smoothing3}) {
        setFixedFilter(*smoothing, rate, qwxGenfilter::kLowPass, 0.375f * rate, 0.0f, 0.7f);
    }
}

qwxGenfilter* ped_guvnor::liveFilter(int recordOffset) noexcept {
    // Both preShape (offset 0) and postFilter can be edited live; any other offset gives nullptr.
    if (recordOffset == static_cast<int>(offsetof(PedGuvnorData, preShape))) {
        return &preShape;
    }
    return recordOffset == static_cast<int>(offsetof(PedGuvnorData, postFilter)) ? &postFilter : nullptr;
}

float ped_guvnor::processSample(float x, int c) noexcept {
    // First stage: the input times driveGain goes through preShape, is biased to 4.5 and clamped
    // to 0-9, then smoothed, and the raw input is added back before the gain-dependent high and
    // low passes.
    const float a = preShape.processFirstOrder(c, x * driveGain);
    const float u = withinRails(a + kPedGuvnorBias);
    const float w = smoothing1.processSample(c, u) + x;
    const float z = gainHighPass.processFirstOrder(c, w);
    const float r1 = gainLowPass.processFirstOrder(c, z);
    // The second stage amplifies by 68 around the same bias and is clamped again, so its output
    // stays within 0-9.
    const float q = withinRails(kPedGuvnorBias + kSecondStageGain * r1);
    const float s = dcBlocker.processFirstOrder(c, q);
    const float m = smoothing2.processSample(c, s);
    const float g = -clipper.clip(m);  // the clipper inverts
    const float k = smoothing3.processSample(c, g);
    const float t = toneStack.processSample(c, k);
    const float p = postFilter.processSampleFlushed(c, t);
    // The dry path, 10 times the input times dryGain, is added, then both are scaled by the level
    // gain.
    return (p * wetGain + 10.0f * x * dryGain) * outputGain;
}

void ped_guvnor::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // Every channel count, two included, takes this per-sample path.
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(samples[i], c);
        }
    }
}
