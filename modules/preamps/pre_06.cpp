#include "modules/preamps/pre_06.h"

#include <algorithm>

#include "dsp/foundation/denormals.h"
#include "modules/family/plain_stage_steps.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kBassId = 1;
constexpr int kMiddleId = 2;
constexpr int kTrebleId = 3;
constexpr int kLevelId = 28;
constexpr int kGainIId = 106;
constexpr int kGainIIId = 107;

// Re-sent after the pots' set-up, so that the knobs' positions win.
constexpr std::array<int, 2> kKnobResends{kGainIId, kGainIIId};

constexpr float kInputScale = 0.125f;
constexpr float kLevelOffsetDb = 40.0f;

using Data = Pre06PresetData;

constexpr std::array<LayoutField, 12> kLayout{
    floatField(TMN_FIELD(Data, gainI), kGainIId, 5.0f, kResendsLevel),
    floatField(TMN_FIELD(Data, gainII), kGainIIId, 10.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Data, stage1),
               {kTube12AX7Syl,
                {TubeWord{6, 50.0f}, TubeWord{9, 0.25f}, TubeWord{10, 320.0f}, TubeWord{19, 0.5f}, TubeWord{21, 1.0f},
                 TubeWord{22, 2.7f}, TubeWord{23, 0.68f}, TubeWord{24, 100.0f}, TubeWord{28, 10.0f},
                 TubeWord{27, 2.2e-11f, TubeWordKind::AddedToType}},
                10}),
    tubeRecord(TMN_FIELD(Data, stage2),
               {kTube12AX7Syl,
                {TubeWord{9, 0.25f}, TubeWord{10, 320.0f}, TubeWord{21, 0.0f}, TubeWord{22, 1.7f}, TubeWord{24, 220.0f},
                 TubeWord{28, 100.0f}, TubeWord{29, 0.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
                8}),
    tubeRecord(TMN_FIELD(Data, stage3),
               {kTube12AX7Syl,
                {TubeWord{9, 0.25f}, TubeWord{10, 320.0f}, TubeWord{21, 1.0f}, TubeWord{22, 1.5f}, TubeWord{24, 150.0f},
                 TubeWord{28, 27.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32},
                 TubeWord{26, 4.7e-11f, TubeWordKind::AddedToType}},
                8}),
    floatField(TMN_FIELD(Data, outputLevel), kLevelId, 0.0f),
    tonestackRecord(TMN_FIELD(Data, tonestack), {5.0f, 5.0f, 5.0f, 5.0f, 10}),
    floatView(TMN_SUBFIELD(Data, tonestack, bass), kBassId),
    floatView(TMN_SUBFIELD(Data, tonestack, middle), kMiddleId),
    floatView(TMN_SUBFIELD(Data, tonestack, treble), kTrebleId),
    floatField(TMN_FIELD(Data, headroom), -1, -9.0f),
    floatField(TMN_FIELD(Data, feedback), -1, -6.0f),
};
static_assert(fitsBlock(kLayout, sizeof(Data)));

}  // namespace

pre_06::pre_06(qwxGenericNative* engine) : LayoutModule(engine, "pre_06", kLayout, {}, blockBytes(data), tubes) {
    finishConstruction();
}

void pre_06::applyFloat(int id, float value) {
    switch (id) {
    case kBassId:
        path.toneStack().setBass(value);
        break;
    case kMiddleId:
        path.toneStack().setMiddle(value);
        break;
    case kTrebleId:
        path.toneStack().setTreble(value);
        break;
    case kLevelId:
        outputGain = gainFromDb(value - kLevelOffsetDb);
        break;
    case kGainIId:
        path.gainPotI().setPosition(DiodeFeedbackCore::knobPosition(value));
        break;
    case kGainIIId:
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
    liveLevels.storeHeadroom(data.headroom);
    path.setUpPots(rate);
    resendStored(kKnobResends);
    path.resetFeedback();
    liveLevels.storeFeedback(data.feedback);
}

ClipperLevels pre_06::clipperLevels() const noexcept { return liveLevels.load(); }

LiveObjects pre_06::liveLevel(int recordOffset) noexcept {
    if (recordOffset == static_cast<int>(offsetof(Data, headroom))) return liveLevels.headroomObjects();
    if (recordOffset == static_cast<int>(offsetof(Data, feedback))) return liveLevels.feedbackObjects();
    return {};
}

void pre_06::OnProcess(float** channels, int frames, int channelCount) noexcept {
    const ClipperLevels levels = clipperLevels();
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float t = path.process(tubes[kStage1], tubes[kStage2], tubes[kStage3], kInputScale * samples[i], c,
                                         levels, plainTriodeStep, plainOversampledStep);
            samples[i] = outputGain * flushDenormal(t);
        }
    }
}
