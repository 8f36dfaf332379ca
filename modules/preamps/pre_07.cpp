#include "modules/preamps/pre_07.h"

#include "dsp/foundation/denormals.h"
#include "modules/family/plain_stage_steps.h"
#include "modules/preamps/four_stage_valves.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kBassId = 1;
constexpr int kMiddleId = 2;
constexpr int kTrebleId = 3;
constexpr int kLevelId = 28;
constexpr int kGainId = 106;

constexpr std::array<int, 1> kResendIds{kLevelId};

constexpr float kInputScale = 0.16f;
constexpr float kLevelOffsetDb = 34.0f;

using Data = Pre07PresetData;

constexpr std::array<LayoutField, 10> kLayout{
    floatField(TMN_FIELD(Data, gain), kGainId, 5.0f),
    tubeRecord(TMN_FIELD(Data, stage1), kFourStageInputStage),
    tubeRecord(TMN_FIELD(Data, stage2), kFourStageSecondStage),
    tubeRecord(TMN_FIELD(Data, stage3),
               {kTube12AX7Syl,
                {TubeWord{7, 2.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 406.0f}, TubeWord{13, 0.0f},
                 TubeWord{22, 1.0f}, TubeWord{24, 25.0f}, TubeWord{28, 120.0f}, TubeWord{29, -12.0f},
                 TubeWord{31, 0.0f, TubeWordKind::Int32}},
                9}),
    tubeRecord(TMN_FIELD(Data, stage4), kFourStageFourthStage),
    tonestackRecord(TMN_FIELD(Data, tonestack), {5.0f, 5.0f, 5.0f, 0.0f, 5}),
    floatView(TMN_SUBFIELD(Data, tonestack, bass), kBassId),
    floatView(TMN_SUBFIELD(Data, tonestack, middle), kMiddleId),
    floatView(TMN_SUBFIELD(Data, tonestack, treble), kTrebleId),
    floatField(TMN_FIELD(Data, outputLevel), kLevelId, 0.0f),
};
static_assert(fitsBlock(kLayout, sizeof(Data)));

// The fixed high shelf at the end of the path.
constexpr float kShelfHz = 434.84958f;
constexpr float kShelfGainDb = -1.0f;
constexpr float kShelfSlope = 0.5f;

}  // namespace

pre_07::pre_07(qwxGenericNative* engine)
    : LayoutModule(engine, "pre_07", kLayout, kResendIds, blockBytes(data), tubes) {
    finishConstruction();
}

void pre_07::applyFloat(int id, float value) {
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
    case kGainId:
        path.gainPot().setPosition(0.1f * value);
        break;
    default:
        break;
    }
}

void pre_07::prepareBlocks(float rate) {
    path.prepare(rate, data.tonestack, data.gain);
    prepareTube(tubes[0], data.stage1, rate);
    prepareTube(tubes[1], data.stage2, rate);
    prepareTube(tubes[2], data.stage3, rate);
    prepareTube(tubes[3], data.stage4, rate);
    path.lastShelf().setHighShelf(rate, kShelfHz, kShelfGainDb, kShelfSlope);
}

void pre_07::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float u = path.process(tubes, kInputScale * samples[i], c, plainTriodeStep, plainOversampledStep);
            samples[i] = outputGain * flushDenormal(u);
        }
    }
    path.flushState();
}
