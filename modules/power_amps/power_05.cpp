/*
 * Defines the power_05 module through a coded preset layout, which ties each field of the
 * preset-data block to its parameter id and default, and through a PowerSection built over the
 * module's three valves, rectifier, transformer and presence network. applyFloat caches the master
 * knob and the output gain and passes presence on to the section. prepareBlocks hands the section
 * the stored valve, supply and transformer settings, the presence and the feedback coefficient for
 * a sample rate. OnProcess then runs each block through the section with an input scale taken from
 * the master.
 */
#include "modules/power_amps/power_05.h"

#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kMasterId = 23;
constexpr int kPower05LevelId = 28;
constexpr int kPower05PresenceId = 199;

// Only the master is re-sent, and its layout field is also marked kResendsLevel.
constexpr std::array<int, 1> kPower05ResendIds{kMasterId};

using Power05Data = Power05PresetData;

// Both phase-inverter halves use this one record, so their coded words match; the trailing 8
// equals the number of words listed.
constexpr TubeDefaults kPower05PhaseInverterHalf{
    kTube12AX7Syl,
    {TubeWord{9, 0.25f}, TubeWord{10, 340.0f}, TubeWord{21, 1.0f}, TubeWord{22, 2.0f}, TubeWord{24, 100.0f},
     TubeWord{28, 2.0f}, TubeWord{29, -3.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
    8};

// The stored fields, one line per member of the preset-data struct. The presence is zero after construction.
constexpr std::array<LayoutField, 9> kPower05Layout{
    floatField(TMN_FIELD(Power05Data, master), kMasterId, 5.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Power05Data, positiveInput), kPower05PhaseInverterHalf),
    tubeRecord(TMN_FIELD(Power05Data, negativeInput), kPower05PhaseInverterHalf),
    tubeRecord(TMN_FIELD(Power05Data, outputStage),
               {kTubeEL34,
                {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{10, 350.0f}, TubeWord{15, 2.0f, TubeWordKind::Int32},
                 TubeWord{22, 0.0f}, TubeWord{28, 2.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
                6}),
    floatField(TMN_FIELD(Power05Data, outputLevel), kPower05LevelId, 0.0f),
    powerSupplyRecord(TMN_FIELD(Power05Data, supply), {5, 0, 0.001f, 0.0004f, 25.0f}),
    transformerRecord(TMN_FIELD(Power05Data, transformer), {3}),
    floatView(TMN_FIELD(Power05Data, presence), kPower05PresenceId),
    floatField(TMN_FIELD(Power05Data, feedbackCoefficient), -1, 1.0f)
        .limitedTo(PowerSection::kFeedbackCoefficientRange),
};
static_assert(fitsBlock(kPower05Layout, sizeof(Power05Data)));

// Unlike power_06's section, the feedback gain uses the positive-half form and the output-row
// blend follows the first supply node.
constexpr PowerSectionConfig kPower05Section{
    true, {25000.0f, 4700.0f, 1e-7f, false}, FeedbackGainForm::PositiveHalf, 2.0f, OutputRowBlend::FirstNode, 0.25f, 1};

}  // namespace

// The section is declared after the tubes, rectifier, presence and transformer, so the blocks it
// holds are constructed before it.
power_05::power_05(tmn::ModuleHost* host)
    : LayoutModule(host, "power_05", kPower05Layout, kPower05ResendIds, blockBytes(data), tubes),
      section(kPower05Section, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier,
              transformer, &presence) {
    finishConstruction();
}

void power_05::applyFloat(int id, float value) {
    switch (id) {
    case kMasterId:
        master = value;
        break;
    case kPower05LevelId:
        // A level of 0 dB, the default, hands -39 to gainFromDb; a level of 39 hands it 0.
        outputGain = gainFromDb(value - 39.0f);
        break;
    case kPower05PresenceId:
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
    // Captured by value, so both lambdas apply one fixed scale for the whole block; the default
    // master of 5 gives 20.
    const float inputGain = 4.0f * master;
    section.processBlock(
        channels, frames, channelCount, outputGain, [inputGain](float x) { return inputGain * x; },
        [inputGain](__m128 x) { return _mm_mul_ps(_mm_set1_ps(inputGain), x); });
}
