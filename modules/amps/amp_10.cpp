#include "modules/amps/amp_10.h"

#include <algorithm>

#include "dsp/foundation/denormals.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kBassId = 1;
constexpr int kMiddleId = 2;
constexpr int kTrebleId = 3;
constexpr int kDriveId = 23;
constexpr int kLevelId = 28;
constexpr int kGainIId = 106;
constexpr int kGainIIId = 107;
constexpr int kPresenceId = 199;

// Re-sent after the pots' set-up, so that the knobs' positions win; each re-sends the level.
constexpr std::array<int, 3> kKnobResends{kGainIId, kGainIIId, kDriveId};

constexpr float kInputScale = 0.125f;
constexpr float kDriveScale = 0.1f;
constexpr float kLevelOffsetDb = 40.0f;

using Data = Amp10PresetData;

constexpr TubeDefaults kPhaseInverterHalf{
    kTube12AX7Syl,
    {TubeWord{9, 0.25f}, TubeWord{10, 340.0f}, TubeWord{21, 1.0f}, TubeWord{22, 2.0f}, TubeWord{24, 100.0f},
     TubeWord{28, 2.0f}, TubeWord{29, -3.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
    8};

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 20> kLayout{
    floatField(TMN_FIELD(Data, gainI), kGainIId, 5.0f, kResendsLevel),
    floatField(TMN_FIELD(Data, gainII), kGainIIId, 10.0f, kResendsLevel),
    floatField(TMN_FIELD(Data, drive), kDriveId, 5.0f, kResendsLevel),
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
    tubeRecord(TMN_FIELD(Data, positiveInput), kPhaseInverterHalf),
    tubeRecord(TMN_FIELD(Data, negativeInput), kPhaseInverterHalf),
    tubeRecord(TMN_FIELD(Data, outputStage),
               {kTubeEL34,
                {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{10, 350.0f}, TubeWord{15, 2.0f, TubeWordKind::Int32},
                 TubeWord{22, 0.0f}, TubeWord{28, 2.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
                6}),
    floatField(TMN_FIELD(Data, outputLevel), kLevelId, 0.0f),
    powerSupplyRecord(TMN_FIELD(Data, supply), {5, 0, 0.001f, 0.0004f, 25.0f}),
    transformerRecord(TMN_FIELD(Data, transformer), {3}),
    tonestackRecord(TMN_FIELD(Data, tonestack), {5.0f, 5.0f, 5.0f, 5.0f, 10}),
    floatView(TMN_SUBFIELD(Data, tonestack, bass), kBassId),
    floatView(TMN_SUBFIELD(Data, tonestack, middle), kMiddleId),
    floatView(TMN_SUBFIELD(Data, tonestack, treble), kTrebleId),
    floatView(TMN_SUBFIELD(Data, tonestack, ownerWord), kPresenceId),
    floatField(TMN_FIELD(Data, feedbackCoefficient), -1, 1.0f),
    floatField(TMN_FIELD(Data, headroom), -1, -9.0f),
    floatField(TMN_FIELD(Data, clipperReturn), -1, -6.0f),
};
static_assert(fitsBlock(kLayout, sizeof(Data)));

// The presence network of the loop: 25 kohm pot, 4.7 kohm load, 100 nF, no taper; the loop gain counts the positive
// phase-inverter half; the output stage's rows follow supply node 1, the transformer takes a quarter of its output;
// two supply nodes are computed and only node 1 is used.
constexpr PowerSectionConfig kSection{
    true, {25000.0f, 4700.0f, 1e-7f, false}, FeedbackGainForm::PositiveHalf, 2.0f, OutputRowBlend::FirstNode, 0.25f, 2};

}  // namespace

amp_10::amp_10(qwxGenericNative* engine)
    : LayoutModule(engine, "amp_10", kLayout, {}, blockBytes(data), tubes),
      section(kSection, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier, transformer,
              &presence) {
    finishConstruction();
}

void amp_10::applyFloat(int id, float value) {
    switch (id) {
    case kBassId:
        front.toneStack().setBass(value);
        break;
    case kMiddleId:
        front.toneStack().setMiddle(value);
        break;
    case kTrebleId:
        front.toneStack().setTreble(value);
        break;
    case kDriveId:
        drive = value;
        break;
    case kLevelId:
        outputGain = gainFromDb(value - kLevelOffsetDb);
        break;
    case kGainIId:
        front.gainPotI().setPosition(DiodeFeedbackCore::knobPosition(value));
        break;
    case kGainIIId:
        front.gainPotII().setPosition(DiodeFeedbackCore::knobPosition(value));
        break;
    case kPresenceId:
        section.setPresence(value);
        break;
    default:
        break;
    }
}

void amp_10::prepareBlocks(float rate) {
    prepareTube(tubes[kStage1], data.stage1, rate);
    prepareTube(tubes[kStage2], data.stage2, rate);
    prepareTube(tubes[kStage3], data.stage3, rate);
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        data.tonestack.ownerWord, data.feedbackCoefficient);
    front.prepareBlocks(rate, data.tonestack);
    liveLevels.storeHeadroom(data.headroom);
    front.setUpPots(rate);
    resendStored(kKnobResends);
    front.resetFeedback();
    liveLevels.storeFeedback(data.clipperReturn);
}

ClipperLevels amp_10::clipperLevels() const noexcept { return liveLevels.load(); }

LiveObjects amp_10::liveLevel(int recordOffset) noexcept {
    if (recordOffset == static_cast<int>(offsetof(Data, headroom))) return liveLevels.headroomObjects();
    if (recordOffset == static_cast<int>(offsetof(Data, clipperReturn))) return liveLevels.feedbackObjects();
    return {};
}

float amp_10::processSample(float input, int c, const ClipperLevels& levels) noexcept {
    const float s0 = rectifier.supply(c);
    const float w1 = section.advanceSupply(s0, c).w1;
    const auto stage = [w1](qwxTube& tube, float x, int channel) { return tube.processTriodeSag(x, w1, channel); };
    const auto oversampled = [w1](qwxTube& tube, float x, int channel) {
        return tube.processOversampled(channel, x, w1);
    };
    const float e = front.process(tubes[kStage1], tubes[kStage2], tubes[kStage3], kInputScale * input, c, levels, stage,
                                  oversampled);
    const float m = e * kDriveScale * drive;
    section.runFeedbackNetwork(c);
    const PowerSection::PhaseInverterOutput phases = section.invertPhase(m, w1, c);
    const float y = section.driveOutputStage(phases, w1, c);
    section.sag(y, c);
    const float t = section.transform(y, s0, c);
    section.closeLoop(t, c);
    return flushDenormal(t) * outputGain;
}

void amp_10::OnProcess(float** channels, int frames, int channelCount) noexcept {
    const ClipperLevels levels = clipperLevels();
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(samples[i], c, levels);
        }
    }
}
