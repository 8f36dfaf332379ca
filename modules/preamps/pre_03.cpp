#include "modules/preamps/pre_03.h"

#include <algorithm>

#include "dsp/foundation/denormals.h"
#include "modules/family/plain_stage_steps.h"
#include "platform/decibels.h"
#include "platform/stored_switch.h"

namespace {

using namespace tmn;

constexpr int kBassId = 1;
constexpr int kMiddleId = 2;
constexpr int kTrebleId = 3;
constexpr int kLevelId = 28;
constexpr int kGainIId = 106;
constexpr int kGainIIId = 107;
constexpr int kTremoloDepthId = 166;
constexpr int kTremoloSpeedId = 167;

constexpr std::array<int, 1> kResendIds{kLevelId};

constexpr float kLevelOffsetDb = 32.0f;
constexpr float kToneStackScale = 0.15f;
// A set of the depth knob passes this share of it; preparation takes the stored depth whole.
constexpr float kDepthKnobScale = 0.75f;

using Data = Pre03PresetData;

// Channel I's input stage is Channel II's record as it stood with word 7 at 5, then its own words 24 and 29.
constexpr std::array<LayoutField, 13> kLayout{
    floatField(TMN_FIELD(Data, gainI), kGainIId, 5.0f, kResendsLevel),
    floatField(TMN_FIELD(Data, gainII), kGainIIId, 5.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Data, channelIIInput),
               {kTube12AX7Syl,
                {TubeWord{7, 2.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 360.0f}, TubeWord{22, 1.6f},
                 TubeWord{23, 10.0f}, TubeWord{24, 150.0f}, TubeWord{29, 0.0f}},
                7}),
    tubeRecord(
        TMN_FIELD(Data, channelIInput),
        {kTube12AX7Syl,
         {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 360.0f}, TubeWord{22, 1.6f},
          TubeWord{23, 10.0f}, TubeWord{24, 150.0f}, TubeWord{29, 0.0f}, TubeWord{24, 100.0f}, TubeWord{29, -2.0f}},
         9}),
    tubeRecord(TMN_FIELD(Data, sumStage),
               {kTube12AX7Syl,
                {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{20, 1.0f},
                 TubeWord{21, 0.75f}, TubeWord{22, 1.0f}, TubeWord{23, 0.0f}, TubeWord{28, 170.0f}, TubeWord{29, 0.0f},
                 TubeWord{31, 2006.0f, TubeWordKind::Int32}},
                10}),
    tonestackRecord(TMN_FIELD(Data, tonestack), {5.0f, 5.0f, 5.0f, 0.0f, 4}),
    floatView(TMN_SUBFIELD(Data, tonestack, bass), kBassId),
    floatView(TMN_SUBFIELD(Data, tonestack, middle), kMiddleId),
    floatView(TMN_SUBFIELD(Data, tonestack, treble), kTrebleId),
    floatField(TMN_FIELD(Data, outputLevel), kLevelId, 0.0f),
    tremoloRecord(TMN_FIELD(Data, tremolo), tremoloWithoutWarpSpeeds(6.0f, 0.0f, 0, kSwitchOn)),
    floatView(TMN_SUBFIELD(Data, tremolo, rate), kTremoloSpeedId),
    floatView(TMN_SUBFIELD(Data, tremolo, depth), kTremoloDepthId),
};
static_assert(fitsBlock(kLayout, sizeof(Data)));

}  // namespace

pre_03::pre_03(qwxGenericNative* engine)
    : LayoutModule(engine, "pre_03", kLayout, kResendIds, blockBytes(data), tubes) {
    finishConstruction();
}

void pre_03::applyFloat(int id, float value) {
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
        outputGain = gainFromDb(value - 0.5f * std::max(data.gainI, data.gainII) - kLevelOffsetDb);
        break;
    case kGainIId:
        path.gainPotI().setPosition(0.1f * value);
        break;
    case kGainIIId:
        path.gainPotII().setPosition(0.1f * value);
        break;
    case kTremoloDepthId:
        path.channelIITremolo().setDepth(kDepthKnobScale * value);
        break;
    case kTremoloSpeedId:
        path.channelIITremolo().setRate(value);
        break;
    default:
        break;
    }
}

void pre_03::prepareBlocks(float rate) {
    prepareTube(tubes[kChannelIIInput], data.channelIIInput, rate);
    prepareTube(tubes[kChannelIInput], data.channelIInput, rate);
    prepareTube(tubes[kSumStage], data.sumStage, rate);
    path.prepare(rate, data.tonestack, data.tremolo, data.gainI, data.gainII);
}

void pre_03::OnProcess(float** channels, int frames, int channelCount) noexcept {
    path.beginBlock(channelCount);
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float t = path.process(tubes[kChannelIIInput], tubes[kChannelIInput], tubes[kSumStage], samples[i], c,
                                         plainTriodeStep);
            samples[i] = outputGain * flushDenormal(kToneStackScale * t);
        }
    }
    path.flushState();
}
