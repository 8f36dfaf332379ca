#include "modules/power_amps/power_04.h"

#include "dsp/foundation/denormals.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kDriveId = 23;
constexpr int kLevelId = 28;

constexpr std::array<int, 2> kResendIds{kLevelId, kDriveId};

using Data = Power04PresetData;

constexpr TubeDefaults kPhaseInverterHalf{
    kTube12AT7,
    {TubeWord{9, 0.75f}, TubeWord{10, 430.0f}, TubeWord{21, 1.0f}, TubeWord{22, 0.9f}, TubeWord{24, 47.0f},
     TubeWord{28, 1.0f}, TubeWord{29, 0.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
    8};

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 8> kLayout{
    floatField(TMN_FIELD(Data, drive), kDriveId, 5.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Data, positiveInput), kPhaseInverterHalf),
    tubeRecord(TMN_FIELD(Data, negativeInput), kPhaseInverterHalf),
    tubeRecord(TMN_FIELD(Data, outputStage),
               {kTube6L6GC,
                {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 470.0f}, TubeWord{14, 0.67f},
                 TubeWord{15, 2.0f, TubeWordKind::Int32}},
                5}),
    floatField(TMN_FIELD(Data, outputLevel), kLevelId, 0.0f),
    transformerRecord(TMN_FIELD(Data, transformer), {5}),
    powerSupplyRecord(TMN_FIELD(Data, supply), {2, 0, 0.02f, 0.0001f, 15.0f}),
    floatField(TMN_FIELD(Data, feedbackCoefficient), -1, 1.0f),
};
static_assert(fitsBlock(kLayout, sizeof(Data)));

// Node 2 of the supply is computed and stored but not used.
constexpr PowerSectionConfig kSection{false, {}, FeedbackGainForm::PositiveHalf, 1.0f, OutputRowBlend::Supply, 1.0f, 2};

}  // namespace

power_04::power_04(qwxGenericNative* engine)
    : LayoutModule(engine, "power_04", kLayout, kResendIds, blockBytes(data), tubes),
      section(kSection, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier, transformer,
              nullptr) {
    finishConstruction();
}

void power_04::applyFloat(int id, float value) {
    switch (id) {
    case kDriveId:
        drive = 0.1f * value;
        break;
    case kLevelId:
        outputGain = gainFromDb(value - 36.0f);
        break;
    default:
        break;
    }
}

void power_04::prepareBlocks(float rate) {
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        0.0f, data.feedbackCoefficient);
}

void power_04::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float t = section.process(200.0f * drive * samples[i], c);
            samples[i] = flushDenormal(t) * outputGain;
        }
    }
}
