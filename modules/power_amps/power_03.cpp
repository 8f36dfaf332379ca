#include "modules/power_amps/power_03.h"

#include "dsp/foundation/denormals.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kDriveId = 23;
constexpr int kLevelId = 28;
constexpr int kPresenceId = 199;

constexpr std::array<int, 2> kResendIds{kDriveId, kLevelId};

using Data = Power03PresetData;

constexpr TubeDefaults phaseInverterHalf(float plateLoad) {
    return {
        kTube12AX7Syl,
        {TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{21, 1.0f}, TubeWord{22, 1.0f}, TubeWord{23, 0.0f},
         TubeWord{24, plateLoad}, TubeWord{28, 27.0f}, TubeWord{29, 0.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
        9};
}

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 9> kLayout{
    floatField(TMN_FIELD(Data, drive), kDriveId, 10.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Data, positiveInput), phaseInverterHalf(82.0f)),
    tubeRecord(TMN_FIELD(Data, negativeInput), phaseInverterHalf(100.0f)),
    tubeRecord(TMN_FIELD(Data, outputStage), {kTubeKT66Pentode,
                                              {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f},
                                               TubeWord{10, 440.0f}, TubeWord{15, 2.0f, TubeWordKind::Int32}},
                                              4}),
    powerSupplyRecord(TMN_FIELD(Data, supply), {2, 0, 0.02f, 0.0001f, 15.0f}),
    floatField(TMN_FIELD(Data, presence), kPresenceId, 5.0f),
    floatField(TMN_FIELD(Data, outputLevel), kLevelId, 0.0f),
    transformerRecord(TMN_FIELD(Data, transformer), {5}),
    floatField(TMN_FIELD(Data, feedbackCoefficient), -1, 1.0f),
};
static_assert(fitsBlock(kLayout, sizeof(Data)));

constexpr PowerSectionConfig kSection{
    true, {4700.0f, 4700.0f, 1e-7f, true}, FeedbackGainForm::BothHalves, 4.0f, OutputRowBlend::Supply, 1.0f, 1};

}  // namespace

power_03::power_03(qwxGenericNative* engine)
    : LayoutModule(engine, "power_03", kLayout, kResendIds, blockBytes(data), tubes),
      section(kSection, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier, transformer,
              &presence) {
    finishConstruction();
}

void power_03::applyFloat(int id, float value) {
    switch (id) {
    case kDriveId:
        drive = 0.1f * value;
        break;
    case kLevelId:
        outputGain = gainFromDb(value - 40.0f);
        break;
    case kPresenceId:
        section.setPresence(value);
        break;
    default:
        break;
    }
}

void power_03::prepareBlocks(float rate) {
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        data.presence, data.feedbackCoefficient);
}

void power_03::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float t = section.process(100.0f * drive * samples[i], c);
            samples[i] = flushDenormal(t) * outputGain;
        }
    }
}
