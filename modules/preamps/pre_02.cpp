/*
 * Defines pre_02's preset layout, turns the stored block and the knob ids into live DSP state, and
 * runs the audio path. Each sample is scaled by 8 and sent into the input triode. Its output feeds
 * two paths. The clean share goes through a first-order high-pass, two triodes and a low-pass. The
 * distortion share goes through a high-pass, the clipper pair, a low shelf and a low-pass. The two
 * paths are summed into the tone stack and scaled by the output gain. Two-channel blocks run both
 * channels per frame in SSE lanes, and other channel counts run channel by channel.
 */
#include "modules/preamps/pre_02.h"

#include <algorithm>

#include "dsp/amp_blocks/diode_settings.h"
#include "dsp/foundation/tapers.h"
#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kPre02BassId = 1;
constexpr int kPre02MiddleId = 2;
constexpr int kPre02TrebleId = 3;
constexpr int kPre02LevelId = 28;
constexpr int kCleanLevelId = 106;
constexpr int kDistortionDriveId = 107;

// applyFloat derives the output gain from both stored knob fields, so the level id is listed here
// after the two knobs.
constexpr std::array<int, 3> kPre02ResendIds{kCleanLevelId, kDistortionDriveId, kPre02LevelId};

constexpr float kPre02InputScale = 8.0f;
constexpr float kCleanScale = 0.3f;
constexpr float kDistortionScale = 10.0f;
constexpr float kClipperOffset = 0.4f;
// With the layout defaults (level 0 dB, clean 6, drive 0.5), applyFloat gives 0 - 6.5 / 6 - 16 ≈
// -17.08 dB of output gain.
constexpr float kPre02LevelOffsetDb = 16.0f;

using Pre02Data = Pre02PresetData;

// Ids 1 to 3 are views onto the tone stack record's first three floats, not separate storage.
// reservedStages and reserved have no entry here. In each tube record the trailing number equals
// the count of words it lists.
constexpr std::array<LayoutField, 16> kPre02Layout{
    floatField(TMN_FIELD(Pre02Data, cleanLevel), kCleanLevelId, 6.0f, kResendsLevel),
    floatField(TMN_FIELD(Pre02Data, distortionDrive), kDistortionDriveId, 0.5f, kResendsLevel),
    floatField(TMN_FIELD(Pre02Data, outputLevel), kPre02LevelId, 0.0f),
    tonestackRecord(TMN_FIELD(Pre02Data, tonestack), {5.0f, 5.0f, 5.0f, 0.0f, 1}),
    floatView(TMN_SUBFIELD(Pre02Data, tonestack, bass), kPre02BassId),
    floatView(TMN_SUBFIELD(Pre02Data, tonestack, middle), kPre02MiddleId),
    floatView(TMN_SUBFIELD(Pre02Data, tonestack, treble), kPre02TrebleId),
    tubeRecord(TMN_FIELD(Pre02Data, inputStage), {kTube12AX7Syl, {TubeWord{29, -12.0f}}, 1}),
    tubeRecord(TMN_FIELD(Pre02Data, cleanStage1),
               {kTube12AT7, {TubeWord{20, 1.0f}, TubeWord{21, 0.1f}, TubeWord{28, 2.0f}, TubeWord{29, -8.0f}}, 4}),
    tubeRecord(TMN_FIELD(Pre02Data, cleanStage2),
               {kTube12AT7, {TubeWord{10, 430.0f}, TubeWord{21, 1.0f}, TubeWord{28, 2.0f}, TubeWord{29, -24.0f}}, 4}),
    genfilterRecord(TMN_FIELD(Pre02Data, cleanHighPass), {qwxGenfilter::kHighPass, 145.0f, 0.0f, 0.7f, 0.0f}),
    genfilterRecord(TMN_FIELD(Pre02Data, distortionHighPass), {qwxGenfilter::kHighPass, 445.0f, 0.0f, 0.5f, 0.0f}),
    genfilterRecord(TMN_FIELD(Pre02Data, spareFilter), {qwxGenfilter::kHighPass, 245.0f, 0.0f, 0.7f, 0.0f}),
    genfilterRecord(TMN_FIELD(Pre02Data, cleanLowPass), {qwxGenfilter::kLowPass, 5645.0f, 0.0f, 0.7f, 0.0f}),
    genfilterRecord(TMN_FIELD(Pre02Data, distortionLowPass), {qwxGenfilter::kLowPass, 5745.0f, 0.0f, 0.7f, 0.0f}),
    genfilterRecord(TMN_FIELD(Pre02Data, distortionShelf), {qwxGenfilter::kLowShelf, 245.0f, 8.0f, 0.5f, 0.0f}),
};
static_assert(fitsBlock(kPre02Layout, sizeof(Pre02Data)));

// A level knob through the soft reverse-log taper; a knob outside 0 to 10 counts as its nearest end, where the taper's
// logarithm would leave its domain.
float taperedKnob(float knob) noexcept { return reverseLogTaperSoft(std::clamp(knob * 0.1f, 0.0f, 1.0f)); }

// A clipper's settings: zero but for threshold, curve factor, normalise switch and type.
void preparePre02Clipper(qwxDiode& clipper, float threshold, float curveFactor, std::int32_t type) {
    DiodeSettings settings{};
    settings.threshold = threshold;
    settings.k = curveFactor;
    settings.normalise = 0;
    settings.type = type;
    clipper.prepare(&settings);
}

}  // namespace

pre_02::pre_02(tmn::ModuleHost* host)
    : LayoutModule(host, "pre_02", kPre02Layout, kPre02ResendIds, blockBytes(data), tubes) {
    // This runs in pre_02's own constructor body, once its members exist. A virtual call made from
    // the base constructor would reach only LayoutModule's versions.
    finishConstruction();
}

void pre_02::applyFloat(int id, float value) {
    switch (id) {
    case kPre02BassId:
        tonestack.setBass(value);
        break;
    case kPre02MiddleId:
        tonestack.setMiddle(value);
        break;
    case kPre02TrebleId:
        tonestack.setTreble(value);
        break;
    case kPre02LevelId:
        // Level 3 dB with clean 6 and drive 6 gives 3 - 2 - 16 = -15 dB. The raw knob values in
        // data are used, not the tapered factors.
        outputGain = gainFromDb(value - (data.cleanLevel + data.distortionDrive) / 6.0f - kPre02LevelOffsetDb);
        break;
    case kCleanLevelId:
        // The clamp in taperedKnob makes knob 12 act as 10 and knob -2 act as 0.
        cleanLevel = taperedKnob(value);
        break;
    case kDistortionDriveId:
        distortionLevel = taperedKnob(value);
        break;
    default:
        break;
    }
}

void pre_02::prepareBlocks(float rate) {
    tonestack.prepare(&data.tonestack, rate);
    prepareFilter(cleanHighPass, data.cleanHighPass, rate);
    prepareFilter(distortionHighPass, data.distortionHighPass, rate);
    // spare is prepared like the others, though neither processSample nor processStereoFrame runs
    // it.
    prepareFilter(spare, data.spareFilter, rate);
    prepareFilter(cleanLowPass, data.cleanLowPass, rate);
    prepareFilter(distortionLowPass, data.distortionLowPass, rate);
    prepareFilter(distortionShelf, data.distortionShelf, rate);
    prepareTube(tubes[kInputStage], data.inputStage, rate);
    prepareTube(tubes[kCleanStage1], data.cleanStage1, rate);
    prepareTube(tubes[kCleanStage2], data.cleanStage2, rate);
    // The clipper settings are fixed here and not read from the preset block, so no record changes
    // them.
    preparePre02Clipper(clipper1, 0.8f, 0.4f, 7);
    preparePre02Clipper(clipper2, 0.4f, 0.02f, 6);
}

qwxGenfilter* pre_02::liveFilter(int recordOffset) noexcept {
    switch (recordOffset) {
    case offsetof(Pre02PresetData, cleanHighPass):
        return &cleanHighPass;
    case offsetof(Pre02PresetData, distortionHighPass):
        return &distortionHighPass;
    case offsetof(Pre02PresetData, cleanLowPass):
        return &cleanLowPass;
    case offsetof(Pre02PresetData, distortionLowPass):
        return &distortionLowPass;
    case offsetof(Pre02PresetData, distortionShelf):
        return &distortionShelf;
    default:
        // spareFilter's offset lands here too, so an edit to that record has no live block.
        return nullptr;
    }
}

float pre_02::clipDistortion(float u) const noexcept {
    const float h = clipper2.clipPositiveAtZero(u + kClipperOffset) - kClipperOffset;
    return clipper1.clipPositiveAtZero(h);
}

float pre_02::processSample(float x, int c) noexcept {
    const float a = tubes[kInputStage].processTriode(x * kPre02InputScale, c);

    // The clean high-pass uses its unflushed first-order step. The flushState call at the end of
    // OnProcess is the only flush its state gets.
    const float v = cleanHighPass.processFirstOrderUnflushed(c, a * cleanLevel * kCleanScale);
    const float w = tubes[kCleanStage2].processTriode(tubes[kCleanStage1].processTriode(v, c), c);
    // kCleanScale is applied on entry to the high-pass and again here, so the clean path is scaled
    // by 0.3 at both ends.
    const float p = cleanLowPass.processSample(c, w) * kCleanScale;

    // The distortion share is scaled by 10 where the clean share is scaled by 0.3, so the clippers
    // see about 33 times the drive level.
    const float u = distortionHighPass.processSample(c, a * distortionLevel * kDistortionScale);
    const float k = distortionLowPass.processSample(c, distortionShelf.processSample(c, clipDistortion(u)));

    // Both paths are summed before the tone stack, so one tone setting shapes the clean and the
    // distorted signal alike.
    return tonestack.processSample(c, k + p) * outputGain;
}

__m128 pre_02::processStereoFrame(__m128 x) noexcept {
    using tube_lanes::lane1;
    using tube_lanes::pair;
    const __m128 a = tubes[kInputStage].processStereoTriode(_mm_mul_ps(x, _mm_set1_ps(kPre02InputScale)));

    const __m128 cleanShare = _mm_mul_ps(_mm_mul_ps(a, _mm_set1_ps(cleanLevel)), _mm_set1_ps(kCleanScale));
    const __m128 v = cleanHighPass.processStereoFirstOrderUnflushed(cleanShare);
    const __m128 w = tubes[kCleanStage2].processStereoTriode(tubes[kCleanStage1].processStereoTriode(v));
    const __m128 p = _mm_mul_ps(cleanLowPass.processStereoLanes(w), _mm_set1_ps(kCleanScale));

    const __m128 distortionShare =
        _mm_mul_ps(_mm_mul_ps(a, _mm_set1_ps(distortionLevel)), _mm_set1_ps(kDistortionScale));
    const __m128 u = distortionHighPass.processStereoLanes(distortionShare);
    // The clippers have only a scalar form, so lanes 0 and 1 are taken out, clipped one at a time
    // and packed back with pair. The filters and tubes keep the lane form.
    const __m128 clipped = pair(clipDistortion(_mm_cvtss_f32(u)), clipDistortion(lane1(u)));
    const __m128 k = distortionLowPass.processStereoLanes(distortionShelf.processStereoLanes(clipped));

    return _mm_mul_ps(tonestack.processStereoLanes(_mm_add_ps(k, p)), _mm_set1_ps(outputGain));
}

void pre_02::OnProcess(float** channels, int frames, int channelCount) noexcept {
    if (channelCount == 2) {
        // Only the two-channel case uses lanes. Mono input, or more than two channels, runs sample
        // by sample, with c selecting each block's per-channel state.
        runStereoFrames(channels[0], channels[1], frames, [this](__m128 x) { return processStereoFrame(x); });
    } else {
        for (int c = 0; c < channelCount; ++c) {
            float* samples = channels[c];
            for (int i = 0; i < frames; ++i) {
                samples[i] = processSample(samples[i], c);
            }
        }
    }
    // This runs once, after every channel has run, and serves the unflushed first-order steps of
    // both the scalar and the lane form.
    cleanHighPass.flushState();
}
