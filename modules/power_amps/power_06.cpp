/*
 * Defines the power_06 module through a coded preset layout for its preset-data block and a
 * PowerSection over three valves, rectifier, transformer and presence network, with a drive
 * potentiometer in front of the section. applyFloat moves the pot, caches the output gain or
 * forwards presence to the section. prepareBlocks sets up the pot from the stored drive and then
 * prepares the section with the stored records, presence and feedback coefficient. OnProcess feeds
 * every sample through the pot's plain divider, times 100, into the section and scales the result
 * by the output gain.
 */
#include "modules/power_amps/power_06.h"

#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kPower06DriveId = 23;
constexpr int kPower06LevelId = 28;
constexpr int kPower06PresenceId = 199;

// Unlike power_05, the level is the re-sent id, and the drive's field carries no kResendsLevel
// mark.
constexpr std::array<int, 1> kPower06ResendIds{kPower06LevelId};

using Power06Data = Power06PresetData;

// The two halves differ only in word 24, 82 for the positive and 90 for the negative input; the
// trailing 7 equals the number of words listed.
constexpr TubeDefaults power06PhaseInverterHalf(float plateLoad) {
    return {kTube12AX7Syl,
            {TubeWord{9, 0.75f}, TubeWord{10, 422.0f}, TubeWord{22, 2.5f}, TubeWord{24, plateLoad}, TubeWord{28, 2.0f},
             TubeWord{29, -6.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
            7};
}

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 9> kPower06Layout{
    floatField(TMN_FIELD(Power06Data, presence), kPower06PresenceId, 0.0f),
    floatField(TMN_FIELD(Power06Data, drive), kPower06DriveId, 7.0f),
    tubeRecord(TMN_FIELD(Power06Data, positiveInput), power06PhaseInverterHalf(82.0f)),
    tubeRecord(TMN_FIELD(Power06Data, negativeInput), power06PhaseInverterHalf(90.0f)),
    tubeRecord(TMN_FIELD(Power06Data, outputStage),
               {kTubeEL34,
                {TubeWord{7, 4.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 454.0f},
                 TubeWord{15, 2.0f, TubeWordKind::Int32}, TubeWord{22, 0.0f}, TubeWord{29, -8.0f},
                 TubeWord{31, 2006.0f, TubeWordKind::Int32}, TubeWord{32, 8.0f}},
                8}),
    powerSupplyRecord(TMN_FIELD(Power06Data, supply), {3, 0, 0.08f, 0.0004f, 5.0f}),
    floatField(TMN_FIELD(Power06Data, outputLevel), kPower06LevelId, 0.0f),
    transformerRecord(TMN_FIELD(Power06Data, transformer), {5}),
    floatField(TMN_FIELD(Power06Data, feedbackCoefficient), -1, 1.0f)
        .limitedTo(PowerSection::kFeedbackCoefficientRange),
};
static_assert(fitsBlock(kPower06Layout, sizeof(Power06Data)));

// Unlike power_05, the feedback gain uses both halves and the output-row blend follows the supply.
constexpr PowerSectionConfig kPower06Section{
    true, {25000.0f, 4700.0f, 1e-7f, false}, FeedbackGainForm::BothHalves, 1.5f, OutputRowBlend::Supply, 1.0f, 1};

}  // namespace

power_06::power_06(tmn::ModuleHost* host)
    : LayoutModule(host, "power_06", kPower06Layout, kPower06ResendIds, blockBytes(data), tubes),
      section(kPower06Section, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier,
              transformer, &presence) {
    finishConstruction();
}

void power_06::applyFloat(int id, float value) {
    switch (id) {
    case kPower06DriveId:
        // The 0-10 knob maps to a pot position of 0-1; the default of 7 gives 0.7.
        drivePot.setPosition(0.1f * value);
        break;
    case kPower06LevelId:
        outputGain = gainFromDb(value - 30.0f);
        break;
    case kPower06PresenceId:
        section.setPresence(value);
        break;
    default:
        break;
    }
}

void power_06::prepareBlocks(float rate) {
    // The pot is set up before the section, from the stored drive scaled as in applyFloat, so a
    // prepared module starts with the pot at the stored knob position.
    drivePot.setup(0, true, rate, 1e6f, 1e-9f, 0.1f * data.drive, -1.0f);
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        data.presence, data.feedbackCoefficient);
}

void power_06::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // The lambdas capture this, so each sample passes through the pot's live divider state before
    // being multiplied by 100; the mono and stereo paths use the same factor.
    section.processBlock(
        channels, frames, channelCount, outputGain, [this](float x) { return 100.0f * drivePot.plainDivider(x); },
        [this](__m128 x) { return _mm_mul_ps(_mm_set1_ps(100.0f), drivePot.stereoPlainDivider(x)); });
}
