/*
 * Configures power_03 on the shared PowerSection. The constructor hands the section this object's
 * valves, supply, transformer and presence network. applyFloat caches drive and output gain and
 * forwards presence. prepareBlocks passes the stored records, presence and feedback coefficient to
 * the section, and OnProcess runs the section over each block with an input gain scaled by drive.
 */
#include "modules/power_amps/power_03.h"

#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kPower03DriveId = 23;
constexpr int kPower03LevelId = 28;
constexpr int kPower03PresenceId = 199;

constexpr std::array<int, 2> kPower03ResendIds{kPower03DriveId, kPower03LevelId};

using Power03Data = Power03PresetData;

// The two phase-inverter halves share every word except word 24, which the two records set to 82
// and 100.
constexpr TubeDefaults power03PhaseInverterHalf(float plateLoad) {
    return {
        kTube12AX7Syl,
        {TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{21, 1.0f}, TubeWord{22, 1.0f}, TubeWord{23, 0.0f},
         TubeWord{24, plateLoad}, TubeWord{28, 27.0f}, TubeWord{29, 0.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
        9};
}

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 9> kPower03Layout{
    floatField(TMN_FIELD(Power03Data, drive), kPower03DriveId, 10.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Power03Data, positiveInput), power03PhaseInverterHalf(82.0f)),
    tubeRecord(TMN_FIELD(Power03Data, negativeInput), power03PhaseInverterHalf(100.0f)),
    tubeRecord(TMN_FIELD(Power03Data, outputStage), {kTubeKT66Pentode,
                                                     {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f},
                                                      TubeWord{10, 440.0f}, TubeWord{15, 2.0f, TubeWordKind::Int32}},
                                                     4}),
    powerSupplyRecord(TMN_FIELD(Power03Data, supply), {2, 0, 0.02f, 0.0001f, 15.0f}),
    floatField(TMN_FIELD(Power03Data, presence), kPower03PresenceId, 5.0f),
    floatField(TMN_FIELD(Power03Data, outputLevel), kPower03LevelId, 0.0f),
    transformerRecord(TMN_FIELD(Power03Data, transformer), {5}),
    floatField(TMN_FIELD(Power03Data, feedbackCoefficient), -1, 1.0f)
        .limitedTo(PowerSection::kFeedbackCoefficientRange),
};
static_assert(fitsBlock(kPower03Layout, sizeof(Power03Data)));

constexpr PowerSectionConfig kPower03Section{
    true, {4700.0f, 4700.0f, 1e-7f, true}, FeedbackGainForm::BothHalves, 4.0f, OutputRowBlend::Supply, 1.0f, 1};

}  // namespace

// The section receives tubes, rectifier, transformer and presence. These members are declared
// before section, so they are constructed before it receives them.
power_03::power_03(tmn::ModuleHost* host)
    : LayoutModule(host, "power_03", kPower03Layout, kPower03ResendIds, blockBytes(data), tubes),
      section(kPower03Section, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier,
              transformer, &presence) {
    finishConstruction();
}

void power_03::applyFloat(int id, float value) {
    switch (id) {
    case kPower03DriveId:
        drive = 0.1f * value;
        break;
    case kPower03LevelId:
        // The default level of 0 gives gainFromDb(-40).
        outputGain = gainFromDb(value - 40.0f);
        break;
    case kPower03PresenceId:
        // Presence is passed straight to the section instead of being cached here.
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
    // Read once per block, so a drive change takes effect at the next block. The default knob of
    // 10 gives 100 x 0.1 x 10 = 100, applied alike by the scalar and lane forms.
    const float inputGain = 100.0f * drive;
    section.processBlock(
        channels, frames, channelCount, outputGain, [inputGain](float x) { return inputGain * x; },
        [inputGain](__m128 x) { return _mm_mul_ps(_mm_set1_ps(inputGain), x); });
}
