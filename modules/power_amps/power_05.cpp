#include "modules/power_amps/power_05.h"

#include "dsp/foundation/denormals.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kMasterId = 23;
constexpr int kLevelId = 28;
constexpr int kPresenceId = 199;

constexpr std::array<int, 1> kResendIds{kMasterId};

using Data = Power05PresetData;

constexpr TubeDefaults kPhaseInverterHalf{
    kTube12AX7Syl,
    {TubeWord{9, 0.25f}, TubeWord{10, 340.0f}, TubeWord{21, 1.0f}, TubeWord{22, 2.0f}, TubeWord{24, 100.0f},
     TubeWord{28, 2.0f}, TubeWord{29, -3.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
    8};

// The stored fields, one line per member of the preset-data struct. The presence is zero after construction.
constexpr std::array<LayoutField, 9> kLayout{
    floatField(TMN_FIELD(Data, master), kMasterId, 5.0f, kResendsLevel),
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
    floatView(TMN_FIELD(Data, presence), kPresenceId),
    floatField(TMN_FIELD(Data, feedbackCoefficient), -1, 1.0f),
};
static_assert(fitsBlock(kLayout, sizeof(Data)));

constexpr PowerSectionConfig kSection{
    true, {25000.0f, 4700.0f, 1e-7f, false}, FeedbackGainForm::PositiveHalf, 2.0f, OutputRowBlend::FirstNode, 0.25f, 1};

}  // namespace

power_05::power_05(qwxGenericNative* engine)
    : LayoutModule(engine, "power_05", kLayout, kResendIds, blockBytes(data), tubes),
      section(kSection, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier, transformer,
              &presence) {
    finishConstruction();
}

void power_05::applyFloat(int id, float value) {
    switch (id) {
    case kMasterId:
        master = value;
        break;
    case kLevelId:
        outputGain = gainFromDb(value - 39.0f);
        break;
    case kPresenceId:
        section.setPresence(value);
        break;
    default:
        break;
    }
}

void power_05::prepareBlocks(float rate) {
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        data.presence, data.feedbackCoefficient);
}

void power_05::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float t = section.process(4.0f * master * samples[i], c);
            samples[i] = flushDenormal(t) * outputGain;
        }
    }
}
