/*
 * Defines pre_06's 12-field preset layout and drives a DiodeFeedbackCore with three triodes. The
 * core holds the pots, the diode clipper, the tone stack and the fed-back samples. Knob ids reach
 * the tone stack, the two gain pots and the output gain. The headroom and feedback levels have no
 * id and reach the audio thread through LiveClipperLevels. prepareBlocks follows a fixed order.
 * Each block reads one snapshot of the clipper levels, scales the input by 0.125, runs the core
 * with the plain triode and oversampled steps, flushes denormals and applies the output gain.
 */
#include "modules/preamps/pre_06.h"

#include <algorithm>

#include "dsp/foundation/denormals.h"
#include "modules/family/plain_stage_steps.h"
#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kPre06BassId = 1;
constexpr int kPre06MiddleId = 2;
constexpr int kPre06TrebleId = 3;
constexpr int kPre06LevelId = 28;
constexpr int kPre06GainIId = 106;
constexpr int kPre06GainIIId = 107;

// Re-sent after the pots' set-up, so that the knobs' positions win.
constexpr std::array<int, 2> kPre06KnobResends{kPre06GainIId, kPre06GainIIId};

constexpr float kPre06InputScale = 0.125f;
// Level 0 dB gives gainFromDb(-40), a factor of 0.01. Neither gain knob enters this gain.
constexpr float kPre06LevelOffsetDb = 40.0f;

using Pre06Data = Pre06PresetData;

// The headroom and feedback fields have id -1, so no knob reaches them. They default to -9 dB and
// -6 dB and are limited to kLevelRangeDb.
constexpr std::array<LayoutField, 12> kPre06Layout{
    floatField(TMN_FIELD(Pre06Data, gainI), kPre06GainIId, 5.0f, kResendsLevel),
    floatField(TMN_FIELD(Pre06Data, gainII), kPre06GainIIId, 10.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Pre06Data, stage1),
               {kTube12AX7Syl,
                {TubeWord{6, 50.0f}, TubeWord{9, 0.25f}, TubeWord{10, 320.0f}, TubeWord{19, 0.5f}, TubeWord{21, 1.0f},
                 TubeWord{22, 2.7f}, TubeWord{23, 0.68f}, TubeWord{24, 100.0f}, TubeWord{28, 10.0f},
                 TubeWord{27, 2.2e-11f, TubeWordKind::AddedToType}},
                10}),
    tubeRecord(TMN_FIELD(Pre06Data, stage2),
               {kTube12AX7Syl,
                {TubeWord{9, 0.25f}, TubeWord{10, 320.0f}, TubeWord{21, 0.0f}, TubeWord{22, 1.7f}, TubeWord{24, 220.0f},
                 TubeWord{28, 100.0f}, TubeWord{29, 0.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
                8}),
    tubeRecord(TMN_FIELD(Pre06Data, stage3),
               {kTube12AX7Syl,
                {TubeWord{9, 0.25f}, TubeWord{10, 320.0f}, TubeWord{21, 1.0f}, TubeWord{22, 1.5f}, TubeWord{24, 150.0f},
                 TubeWord{28, 27.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32},
                 TubeWord{26, 4.7e-11f, TubeWordKind::AddedToType}},
                8}),
    floatField(TMN_FIELD(Pre06Data, outputLevel), kPre06LevelId, 0.0f),
    tonestackRecord(TMN_FIELD(Pre06Data, tonestack), {5.0f, 5.0f, 5.0f, 5.0f, 10}),
    floatView(TMN_SUBFIELD(Pre06Data, tonestack, bass), kPre06BassId),
    floatView(TMN_SUBFIELD(Pre06Data, tonestack, middle), kPre06MiddleId),
    floatView(TMN_SUBFIELD(Pre06Data, tonestack, treble), kPre06TrebleId),
    floatField(TMN_FIELD(Pre06Data, headroom), -1, -9.0f).limitedTo(kLevelRangeDb),
    floatField(TMN_FIELD(Pre06Data, feedback), -1, -6.0f).limitedTo(kLevelRangeDb),
};
static_assert(fitsBlock(kPre06Layout, sizeof(Pre06Data)));

}  // namespace

// The resend list is empty here. prepareBlocks re-sends the two knobs itself, after the pots are
// set up.
pre_06::pre_06(tmn::ModuleHost* host) : LayoutModule(host, "pre_06", kPre06Layout, {}, blockBytes(data), tubes) {
    finishConstruction();
}

void pre_06::applyFloat(int id, float value) {
    switch (id) {
    case kPre06BassId:
        path.toneStack().setBass(value);
        break;
    case kPre06MiddleId:
        path.toneStack().setMiddle(value);
        break;
    case kPre06TrebleId:
        path.toneStack().setTreble(value);
        break;
    case kPre06LevelId:
        // This depends only on the level value, so no other id needs to re-send it.
        outputGain = gainFromDb(value - kPre06LevelOffsetDb);
        break;
    case kPre06GainIId:
        path.gainPotI().setPosition(DiodeFeedbackCore::knobPosition(value));
        break;
    case kPre06GainIIId:
        path.gainPotII().setPosition(DiodeFeedbackCore::knobPosition(value));
        break;
    default:
        break;
    }
}

void pre_06::prepareBlocks(float rate) {
    prepareTube(tubes[kStage1], data.stage1, rate);
    prepareTube(tubes[kStage2], data.stage2, rate);
    prepareTube(tubes[kStage3], data.stage3, rate);
    path.prepareBlocks(rate, data.tonestack);
    // The stored headroom is published before the pots are set up. The feedback level is published
    // only after resetFeedback has cleared the fed-back samples.
    liveLevels.storeHeadroom(data.headroom);
    path.setUpPots(rate);
    // Without this step, the positions left by setUpPots would stand until a knob moved.
    resendStored(kPre06KnobResends);
    path.resetFeedback();
    liveLevels.storeFeedback(data.feedback);
}

ClipperLevels pre_06::clipperLevels() const noexcept { return liveLevels.load(); }

LiveObjects pre_06::liveLevel(int recordOffset) noexcept {
    // offsetof yields a size_t, so it is cast before the comparison with the int offset. Any other
    // offset gets an empty LiveObjects.
    if (recordOffset == static_cast<int>(offsetof(Pre06Data, headroom))) return liveLevels.headroomObjects();
    if (recordOffset == static_cast<int>(offsetof(Pre06Data, feedback))) return liveLevels.feedbackObjects();
    return {};
}

void pre_06::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // The levels are loaded once, so every sample of a block uses the same headroom and feedback
    // even if the level editor writes during the block.
    const ClipperLevels levels = clipperLevels();
    const float gain = outputGain;
    qwxTube& stage1 = tubes[kStage1];
    qwxTube& stage2 = tubes[kStage2];
    qwxTube& stage3 = tubes[kStage3];
    runChannels(
        channels, frames, channelCount,
        [&](float x, int c) {
            // The input is scaled by 0.125 before the first stage. The core receives the plain
            // triode step for its valve stages and the plain oversampled step for its oversampled
            // stage.
            const float t = path.process(stage1, stage2, stage3, kPre06InputScale * x, c, levels, plainTriodeStep,
                                         plainOversampledStep);
            return gain * flushDenormal(t);
        },
        [&](__m128 x) {
            const __m128 t = path.processStereo(stage1, stage2, stage3, _mm_mul_ps(_mm_set1_ps(kPre06InputScale), x),
                                                levels, plainStereoTriodeStep, plainStereoOversampledStep);
            // No extra scale is applied here: the result is only flushed and multiplied by the
            // gain cached for the block.
            return _mm_mul_ps(_mm_set1_ps(gain), flushDenormalLanes(t));
        });
}
