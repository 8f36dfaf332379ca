/*
 * Configures power_04 on the shared PowerSection, following the same pattern as power_03 but
 * without a presence network. The section is built from kPower04Section with
 * FeedbackGainForm::PositiveHalf and a null network. prepareBlocks passes it a presence of zero
 * along with the stored records and feedback coefficient. applyFloat caches drive and output gain,
 * and OnProcess scales the input by drive.
 */
#include "modules/power_amps/power_04.h"

#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kPower04DriveId = 23;
constexpr int kPower04LevelId = 28;

constexpr std::array<int, 2> kPower04ResendIds{kPower04LevelId, kPower04DriveId};

using Power04Data = Power04PresetData;

// One record serves both phase-inverter halves, so they start with identical words.
constexpr TubeDefaults kPower04PhaseInverterHalf{
    kTube12AT7,
    {TubeWord{9, 0.75f}, TubeWord{10, 430.0f}, TubeWord{21, 1.0f}, TubeWord{22, 0.9f}, TubeWord{24, 47.0f},
     TubeWord{28, 1.0f}, TubeWord{29, 0.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
    8};

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 8> kPower04Layout{
    floatField(TMN_FIELD(Power04Data, drive), kPower04DriveId, 5.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Power04Data, positiveInput), kPower04PhaseInverterHalf),
    tubeRecord(TMN_FIELD(Power04Data, negativeInput), kPower04PhaseInverterHalf),
    tubeRecord(TMN_FIELD(Power04Data, outputStage),
               {kTube6L6GC,
                {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 470.0f}, TubeWord{14, 0.67f},
                 TubeWord{15, 2.0f, TubeWordKind::Int32}},
                5}),
    floatField(TMN_FIELD(Power04Data, outputLevel), kPower04LevelId, 0.0f),
    transformerRecord(TMN_FIELD(Power04Data, transformer), {5}),
    powerSupplyRecord(TMN_FIELD(Power04Data, supply), {2, 0, 0.02f, 0.0001f, 15.0f}),
    floatField(TMN_FIELD(Power04Data, feedbackCoefficient), -1, 1.0f)
        .limitedTo(PowerSection::kFeedbackCoefficientRange),
};
static_assert(fitsBlock(kPower04Layout, sizeof(Power04Data)));

// Node 2 of the supply is computed and stored but not used.
constexpr PowerSectionConfig kPower04Section{false, {}, FeedbackGainForm::PositiveHalf, 1.0f, OutputRowBlend::Supply,
                                             1.0f,  2};

}  // namespace

// Passes nullptr where power_03 passes its presence network. The tubes, transformer and rectifier
// are declared before section, so they exist when it receives them.
power_04::power_04(tmn::ModuleHost* host)
    : LayoutModule(host, "power_04", kPower04Layout, kPower04ResendIds, blockBytes(data), tubes),
      section(kPower04Section, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier,
              transformer, nullptr) {
    finishConstruction();
}

void power_04::applyFloat(int id, float value) {
    switch (id) {
    case kPower04DriveId:
        drive = 0.1f * value;
        break;
    case kPower04LevelId:
        // The default level of 0 gives gainFromDb(-36).
        outputGain = gainFromDb(value - 36.0f);
        break;
    default:
        break;
    }
}

// Presence is fixed at 0.0 because this block has no presence field or network.
void power_04::prepareBlocks(float rate) {
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        0.0f, data.feedbackCoefficient);
}

void power_04::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // The input gain is 200 x 0.1 x knob, so the default knob of 5 gives 100, the same as power_03
    // at its default of 10.
    const float inputGain = 200.0f * drive;
    section.processBlock(
        channels, frames, channelCount, outputGain, [inputGain](float x) { return inputGain * x; },
        [inputGain](__m128 x) { return _mm_mul_ps(_mm_set1_ps(inputGain), x); });
}
