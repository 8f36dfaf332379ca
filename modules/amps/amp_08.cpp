#include "modules/amps/amp_08.h"

#include <algorithm>

#include "dsp/foundation/denormals.h"
#include "engine/generic_native.h"
#include "modules/amps/channel_knobs.h"
#include "modules/amps/copied_valve_record.h"
#include "platform/decibels.h"
#include "platform/stored_switch.h"

namespace {

using namespace tmn;

constexpr int kBassId = 1;
constexpr int kMiddleId = 2;
constexpr int kTrebleId = 3;
constexpr int kCleanId = 4;
constexpr int kDeepId = 19;
constexpr int kBrightId = 20;
constexpr int kDriveId = 23;
constexpr int kLevelId = 28;
constexpr int kGainId = 106;

// Clean and Bright first, then the level and the drive.
constexpr std::array<int, 4> kResendIds{kCleanId, kBrightId, kLevelId, kDriveId};

constexpr float kLevelOffsetDb = 36.0f;
constexpr float kNormalBrightFarads = 1e-10f;
constexpr float kCleanBrightFarads = 1.2e-10f;

using Data = Amp08PresetData;

// The knobs that read and write the active channel's field: the Clean-on field first, then the Clean-off one.
constexpr std::array<ChannelKnob, 4> kChannelKnobs{{
    {kBassId, TMN_SUBFIELD(Data, cleanTonestack, bass).offset, TMN_SUBFIELD(Data, normalTonestack, bass).offset},
    {kMiddleId, TMN_SUBFIELD(Data, cleanTonestack, middle).offset, TMN_SUBFIELD(Data, normalTonestack, middle).offset},
    {kTrebleId, TMN_SUBFIELD(Data, cleanTonestack, treble).offset, TMN_SUBFIELD(Data, normalTonestack, treble).offset},
    {kGainId, TMN_FIELD(Data, cleanGain).offset, TMN_FIELD(Data, normalGain).offset},
}};

constexpr TubeDefaults channelStage(float word22, float word28) {
    return {kTube7025,
            {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 375.0f}, TubeWord{20, 1.0f},
             TubeWord{21, 1.0f}, TubeWord{22, word22}, TubeWord{23, 5.0f}, TubeWord{24, 100.0f}, TubeWord{28, word28},
             TubeWord{29, 0.0f}},
            10};
}
constexpr TubeDefaults kFirstStage = channelStage(1.5f, 68.0f);
constexpr TubeDefaults kSecondStage = channelStage(1.04f, 34.0f);

constexpr TubeDefaults kPhaseInverterHalf{
    kTube12AT7,
    {TubeWord{9, 0.75f}, TubeWord{10, 430.0f}, TubeWord{21, 1.0f}, TubeWord{22, 0.9f}, TubeWord{24, 47.0f},
     TubeWord{28, 1.0f}, TubeWord{29, 0.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
    8};

// The gain knob re-sends the level, although it has no bytes of its own.
constexpr LayoutField resendingLevel(LayoutField field) {
    field.resend = kResendsLevel;
    return field;
}

// The stored fields, one line per member of the preset-data struct. The knobs of the two channels have no id here:
// the entries without bytes address the active channel's field.
constexpr std::array<LayoutField, 23> kLayout{
    switchField(TMN_FIELD(Data, clean), kCleanId, true, kResendsLevel),
    floatField(TMN_FIELD(Data, normalGain), -1, 5.0f),
    floatField(TMN_FIELD(Data, cleanGain), -1, 5.0f),
    tubeRecord(TMN_FIELD(Data, normalFirstStage), kFirstStage),
    tubeRecord(TMN_FIELD(Data, normalSecondStage), kSecondStage),
    tubeRecord(TMN_FIELD(Data, cleanFirstStage),
               copiedValveRecord(kFirstStage,
                                 {TubeWord{22, 1.5f}, TubeWord{23, 25.0f}, TubeWord{28, 68.0f}, TubeWord{29, 0.0f}})),
    tubeRecord(TMN_FIELD(Data, cleanSecondStage), copiedValveRecord(kSecondStage, {TubeWord{29, 0.0f}})),
    floatField(TMN_FIELD(Data, drive), kDriveId, 10.0f, kResendsLevel),
    tonestackRecord(TMN_FIELD(Data, cleanTonestack), {5.0f, 5.0f, 5.0f, 0.0f, 1}),
    tonestackRecord(TMN_FIELD(Data, normalTonestack), {5.0f, 5.0f, 5.0f, 0.0f, 7}),
    tubeRecord(TMN_FIELD(Data, positiveInput), kPhaseInverterHalf),
    tubeRecord(TMN_FIELD(Data, negativeInput), kPhaseInverterHalf),
    tubeRecord(TMN_FIELD(Data, outputStage),
               {kTube6L6GC,
                {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 470.0f}, TubeWord{14, 0.67f},
                 TubeWord{15, 2.0f, TubeWordKind::Int32}},
                5}),
    floatField(TMN_FIELD(Data, outputLevel), kLevelId, 0.0f),
    transformerRecord(TMN_FIELD(Data, transformer), {5}),
    powerSupplyRecord(TMN_FIELD(Data, supply), {1, 0, 0.05f, 0.0001f, 15.0f}),
    switchField(TMN_FIELD(Data, deep), kDeepId, false),
    switchField(TMN_FIELD(Data, bright), kBrightId, true),
    floatField(TMN_FIELD(Data, feedbackCoefficient), -1, 1.0f),
    unstoredParameter(kBassId, FieldType::Float),
    unstoredParameter(kMiddleId, FieldType::Float),
    unstoredParameter(kTrebleId, FieldType::Float),
    resendingLevel(unstoredParameter(kGainId, FieldType::Float)),
};
static_assert(fitsBlock(kLayout, sizeof(Data)));

// The power section as power_04 has it: no presence network, the loop gain over the positive half, two supply nodes.
constexpr PowerSectionConfig kSection{false, {}, FeedbackGainForm::PositiveHalf, 1.0f, OutputRowBlend::Supply, 1.0f, 2};

}  // namespace

amp_08::amp_08(qwxGenericNative* engine)
    : LayoutModule(engine, "amp_08", kLayout, kResendIds, blockBytes(data), tubes),
      section(kSection, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutput], rectifier, transformer, nullptr) {
    finishConstruction();
    clean = data.clean == kSwitchOn;
    bright = data.bright == kSwitchOn;
}

int amp_08::activeFieldOffset(int id) const noexcept { return channelKnobOffset(kChannelKnobs, id, clean); }

float amp_08::compensatedGain() {
    float gain = 0.0f;
    getParameter(kGainId, &gain);
    const mappableParameter& row = getEngine()->getParameterRow(kGainId);
    return row.kind == kParameterContinuous ? std::clamp(gain, row.minimum, row.maximum) : gain;
}

void amp_08::applyFloat(int id, float value) {
    switch (id) {
    case kDriveId:
        drive = 0.1f * value;
        return;
    case kLevelId:
        outputGain = gainFromDb(value - 0.5f * compensatedGain() - kLevelOffsetDb);
        return;
    default:
        break;
    }
    const int offset = activeFieldOffset(id);
    if (offset == kNoBytes) {
        return;
    }
    storeFloat(offset, value);
    const float stored = storedFloat(offset);
    switch (id) {
    case kBassId:
        activeChannel().toneStack().setBass(stored);
        break;
    case kMiddleId:
        activeChannel().toneStack().setMiddle(stored);
        break;
    case kTrebleId:
        activeChannel().toneStack().setTreble(stored);
        break;
    case kGainId:
        activeChannel().gainPot().setKnob(stored);
        break;
    default:
        break;
    }
}

void amp_08::applySwitch(int id, bool on) {
    switch (id) {
    case kCleanId:
        clean = on;
        break;
    case kDeepId:
        normal.toneStack().setVariant(on);
        break;
    case kBrightId:
        bright = on;
        break;
    default:
        break;
    }
}

float amp_08::readFloat(int id) {
    const int offset = activeFieldOffset(id);
    return offset == kNoBytes ? 0.0f : storedFloat(offset);
}

void amp_08::prepareBlocks(float rate) {
    cleanPath.prepare(rate, data.cleanTonestack, kCleanBrightFarads, data.cleanGain);
    normal.prepare(rate, data.normalTonestack, kNormalBrightFarads, data.normalGain);
    normal.toneStack().setVariant(data.deep == kSwitchOn);
    prepareTube(tubes[kNormalFirst], data.normalFirstStage, rate);
    prepareTube(tubes[kCleanFirst], data.cleanFirstStage, rate);
    prepareTube(tubes[kNormalSecond], data.normalSecondStage, rate);
    prepareTube(tubes[kCleanSecond], data.cleanSecondStage, rate);
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        0.0f, data.feedbackCoefficient);
}

void amp_08::OnProcess(float** channels, int frames, int channelCount) noexcept {
    BrightPotChannel& channel = clean ? cleanPath : normal;
    qwxTube& first = tubes[clean ? kCleanFirst : kNormalFirst];
    qwxTube& second = tubes[clean ? kCleanSecond : kNormalSecond];
    // The Clean-off pot always runs with its bright capacitor.
    const bool withBrightCapacitor = !clean || bright;

    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float s0 = rectifier.supply(c);
            const SupplyNodes nodes = section.advanceSupply(s0, c);
            const auto stage = [&nodes](qwxTube& tube, float x, int ch) {
                return tube.processTriodeSag(x, nodes.w2, ch);
            };
            const float b = drive * channel.process(first, second, samples[i], c, withBrightCapacitor, stage);
            const PowerSection::PhaseInverterOutput phases = section.invertPhase(b, nodes.w1, c);
            const float y = section.driveOutputStage(phases, s0, c);
            section.sag(y, c);
            const float t = section.transform(y, s0, c);
            section.closeLoop(t, c);
            samples[i] = flushDenormal(t) * outputGain;
        }
    }
}
