/*
 * Runs a two-channel amplifier whose Clean switch picks which of two preamp paths (a first valve
 * stage, a bright-capable gain pot with its own tone stack, and a second stage) feeds a shared
 * drive factor and power section. Bass, middle, treble and gain knobs have no stored bytes of
 * their own: applyFloat and readFloat map them through kAmp08ChannelKnobs to the Clean-on or
 * Clean-off field, chosen by the cached clean flag. prepareBlocks sets up both paths, so the
 * switch needs no re-preparation. OnProcess reads clean, bright, drive and outputGain once per
 * block, then pushes each sample through the supply, the preamp, the phase inverter, the output
 * stage, sag, the transformer and the feedback loop.
 */
#include "modules/amps/amp_08.h"

#include <algorithm>

#include "dsp/foundation/denormals.h"
#include "engine/chain/mappable_parameter.h"
#include "modules/amps/channel_knobs.h"
#include "modules/amps/copied_valve_record.h"
#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"
#include "platform/stored_switch.h"

namespace {

using namespace tmn;

// Parameter ids the handlers switch on; bass, middle, treble and gain are resolved per channel,
// the others are single controls.
constexpr int kAmp08BassId = 1;
constexpr int kAmp08MiddleId = 2;
constexpr int kAmp08TrebleId = 3;
constexpr int kAmp08CleanId = 4;
constexpr int kAmp08DeepId = 19;
constexpr int kAmp08BrightId = 20;
constexpr int kAmp08DriveId = 23;
constexpr int kAmp08LevelId = 28;
constexpr int kAmp08GainId = 106;

// Clean and Bright first, then the level and the drive.
constexpr std::array<int, 4> kAmp08ResendIds{kAmp08CleanId, kAmp08BrightId, kAmp08LevelId, kAmp08DriveId};

// Subtracted with half the active gain in the level handler. Example: level 0 dB and gain 5 give 0
// - 2.5 - 36 = -38.5 dB.
constexpr float kAmp08LevelOffsetDb = 36.0f;
// Bright capacitances passed to the Clean-off and Clean-on paths' prepare calls (100 pF and 120
// pF).
constexpr float kAmp08NormalBrightFarads = 1e-10f;
constexpr float kAmp08CleanBrightFarads = 1.2e-10f;

using Amp08Data = Amp08PresetData;

// The knobs that read and write the active channel's field: the Clean-on field first, then the Clean-off one.
constexpr std::array<ChannelKnob, 4> kAmp08ChannelKnobs{{
    {kAmp08BassId, TMN_SUBFIELD(Amp08Data, cleanTonestack, bass).offset,
     TMN_SUBFIELD(Amp08Data, normalTonestack, bass).offset},
    {kAmp08MiddleId, TMN_SUBFIELD(Amp08Data, cleanTonestack, middle).offset,
     TMN_SUBFIELD(Amp08Data, normalTonestack, middle).offset},
    {kAmp08TrebleId, TMN_SUBFIELD(Amp08Data, cleanTonestack, treble).offset,
     TMN_SUBFIELD(Amp08Data, normalTonestack, treble).offset},
    {kAmp08GainId, TMN_FIELD(Amp08Data, cleanGain).offset, TMN_FIELD(Amp08Data, normalGain).offset},
}};

// Builds ten-word 7025 defaults that differ only in words 22 and 28; the trailing 10 is the number
// of listed words.
constexpr TubeDefaults channelStage(float word22, float word28) {
    return {kTube7025,
            {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 375.0f}, TubeWord{20, 1.0f},
             TubeWord{21, 1.0f}, TubeWord{22, word22}, TubeWord{23, 5.0f}, TubeWord{24, 100.0f}, TubeWord{28, word28},
             TubeWord{29, 0.0f}},
            10};
}
// Also the base that copiedValveRecord overrides for the Clean-on first stage, so a change here
// reaches both first-stage records.
constexpr TubeDefaults kFirstStage = channelStage(1.5f, 68.0f);
constexpr TubeDefaults kAmp08SecondStage = channelStage(1.04f, 34.0f);

// One definition shared by both phase-inverter records, so the two halves start identical.
constexpr TubeDefaults kAmp08PhaseInverterHalf{
    kTube12AT7,
    {TubeWord{9, 0.75f}, TubeWord{10, 430.0f}, TubeWord{21, 1.0f}, TubeWord{22, 0.9f}, TubeWord{24, 47.0f},
     TubeWord{28, 1.0f}, TubeWord{29, 0.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
    8};

// The gain knob re-sends the level, although it has no bytes of its own.
constexpr LayoutField resendingLevel(LayoutField field) {
    // Marks the field so that setting it re-sends the level, letting outputGain pick up the new
    // gain compensation.
    field.resend = kResendsLevel;
    return field;
}

// The stored fields, one line per member of the preset-data struct. The knobs of the two channels have no id here:
// the entries without bytes address the active channel's field.
constexpr std::array<LayoutField, 23> kAmp08Layout{
    switchField(TMN_FIELD(Amp08Data, clean), kAmp08CleanId, true, kResendsLevel),
    floatField(TMN_FIELD(Amp08Data, normalGain), -1, 5.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(Amp08Data, cleanGain), -1, 5.0f).limitedTo(kKnobRange),
    tubeRecord(TMN_FIELD(Amp08Data, normalFirstStage), kFirstStage),
    tubeRecord(TMN_FIELD(Amp08Data, normalSecondStage), kAmp08SecondStage),
    tubeRecord(TMN_FIELD(Amp08Data, cleanFirstStage),
               copiedValveRecord(kFirstStage,
                                 {TubeWord{22, 1.5f}, TubeWord{23, 25.0f}, TubeWord{28, 68.0f}, TubeWord{29, 0.0f}})),
    tubeRecord(TMN_FIELD(Amp08Data, cleanSecondStage), copiedValveRecord(kAmp08SecondStage, {TubeWord{29, 0.0f}})),
    floatField(TMN_FIELD(Amp08Data, drive), kAmp08DriveId, 10.0f, kResendsLevel),
    tonestackRecord(TMN_FIELD(Amp08Data, cleanTonestack), {5.0f, 5.0f, 5.0f, 0.0f, 1}),
    tonestackRecord(TMN_FIELD(Amp08Data, normalTonestack), {5.0f, 5.0f, 5.0f, 0.0f, 7}),
    tubeRecord(TMN_FIELD(Amp08Data, positiveInput), kAmp08PhaseInverterHalf),
    tubeRecord(TMN_FIELD(Amp08Data, negativeInput), kAmp08PhaseInverterHalf),
    tubeRecord(TMN_FIELD(Amp08Data, outputStage),
               {kTube6L6GC,
                {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 470.0f}, TubeWord{14, 0.67f},
                 TubeWord{15, 2.0f, TubeWordKind::Int32}},
                5}),
    floatField(TMN_FIELD(Amp08Data, outputLevel), kAmp08LevelId, 0.0f),
    transformerRecord(TMN_FIELD(Amp08Data, transformer), {5}),
    powerSupplyRecord(TMN_FIELD(Amp08Data, supply), {1, 0, 0.05f, 0.0001f, 15.0f}),
    switchField(TMN_FIELD(Amp08Data, deep), kAmp08DeepId, false),
    switchField(TMN_FIELD(Amp08Data, bright), kAmp08BrightId, true),
    floatField(TMN_FIELD(Amp08Data, feedbackCoefficient), -1, 1.0f).limitedTo(PowerSection::kFeedbackCoefficientRange),
    unstoredParameter(kAmp08BassId, FieldType::Float),
    unstoredParameter(kAmp08MiddleId, FieldType::Float),
    unstoredParameter(kAmp08TrebleId, FieldType::Float),
    resendingLevel(unstoredParameter(kAmp08GainId, FieldType::Float)),
};
// Fails the build if any layout entry reaches past the end of the preset-data block.
static_assert(fitsBlock(kAmp08Layout, sizeof(Amp08Data)));

// The power section as power_04 has it: no presence network, the loop gain over the positive half, two supply nodes.
constexpr PowerSectionConfig kAmp08Section{false, {}, FeedbackGainForm::PositiveHalf, 1.0f, OutputRowBlend::Supply,
                                           1.0f,  2};

}  // namespace

// The power section keeps references to three of the tubes and to the rectifier and transformer,
// so these members must outlive it and must not be moved.
amp_08::amp_08(tmn::ModuleHost* host)
    : LayoutModule(host, "amp_08", kAmp08Layout, kAmp08ResendIds, blockBytes(data), tubes),
      section(kAmp08Section, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutput], rectifier, transformer,
              nullptr) {
    // The clean and bright copies are taken from data only after finishConstruction, so they
    // reflect the block as it leaves that call rather than the member initializers.
    finishConstruction();
    clean = data.clean == kSwitchOn;
    bright = data.bright == kSwitchOn;
}

// The clean flag selects the Clean-on offset (first in each entry) or the Clean-off one; ids not
// in the table give kNoBytes.
int amp_08::activeFieldOffset(int id) const noexcept { return channelKnobOffset(kAmp08ChannelKnobs, id, clean); }

// Reads id 106 through getParameter, which yields the active channel's stored gain, and clamps it
// only when the host row is continuous. Example: a loaded gain of 12 with a 0 to 10 row becomes
// 10.
float amp_08::compensatedGain() {
    float gain = 0.0f;
    getParameter(kAmp08GainId, &gain);
    const mappableParameter& row = getHost().parameterRow(kAmp08GainId);
    return row.kind == kParameterContinuous ? std::clamp(gain, row.minimum, row.maximum) : gain;
}

// Drive and level only update cached factors; every other id is treated as a per-channel knob.
void amp_08::applyFloat(int id, float value) {
    switch (id) {
    case kAmp08DriveId:
        // Drive 10 gives a factor of 1.0, drive 5 gives 0.5.
        drive = 0.1f * value;
        return;
    case kAmp08LevelId:
        // Uses the gain of whichever channel is active now, so switching Clean leaves outputGain
        // stale until the level is re-sent.
        outputGain = gainFromDb(value - 0.5f * compensatedGain() - kAmp08LevelOffsetDb);
        return;
    default:
        break;
    }
    // Ids that are not channel knobs stop here without touching any block.
    const int offset = activeFieldOffset(id);
    if (offset == kNoBytes) {
        return;
    }
    // Passes the value as stored back to the DSP, not the value given, so the tone stack or pot
    // follows whatever storeFloat kept.
    storeFloat(offset, value);
    const float stored = storedFloat(offset);
    switch (id) {
    case kAmp08BassId:
        activeChannel().toneStack().setBass(stored);
        break;
    case kAmp08MiddleId:
        activeChannel().toneStack().setMiddle(stored);
        break;
    case kAmp08TrebleId:
        activeChannel().toneStack().setTreble(stored);
        break;
    case kAmp08GainId:
        activeChannel().gainPot().setKnob(stored);
        break;
    default:
        break;
    }
}

// Clean and Bright only change flags that OnProcess reads at the next block; Deep retunes the
// Clean-off tone stack at once, even while the Clean-on path runs.
void amp_08::applySwitch(int id, bool on) {
    switch (id) {
    case kAmp08CleanId:
        clean = on;
        break;
    case kAmp08DeepId:
        normal.toneStack().setVariant(on);
        break;
    case kAmp08BrightId:
        bright = on;
        break;
    default:
        break;
    }
}

// Ids outside the channel-knob table read as 0.
float amp_08::readFloat(int id) {
    const int offset = activeFieldOffset(id);
    return offset == kNoBytes ? 0.0f : storedFloat(offset);
}

// Both paths are prepared from their own stored tone stacks and gains, so either can run the
// moment Clean changes.
void amp_08::prepareBlocks(float rate) {
    cleanPath.prepare(rate, data.cleanTonestack, kAmp08CleanBrightFarads, data.cleanGain);
    normal.prepare(rate, data.normalTonestack, kAmp08NormalBrightFarads, data.normalGain);
    // The Deep variant is applied to the Clean-off tone stack after that path's prepare.
    normal.toneStack().setVariant(data.deep == kSwitchOn);
    prepareTube(tubes[kNormalFirst], data.normalFirstStage, rate);
    prepareTube(tubes[kCleanFirst], data.cleanFirstStage, rate);
    prepareTube(tubes[kNormalSecond], data.normalSecondStage, rate);
    prepareTube(tubes[kCleanSecond], data.cleanSecondStage, rate);
    // The feedback coefficient from the block scales the loop gain that closeLoop applies.
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        0.0f, data.feedbackCoefficient);
}

void amp_08::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // The path and its two tubes are bound once per block, so a Clean change mid-block waits for
    // the next call.
    BrightPotChannel& channel = clean ? cleanPath : normal;
    qwxTube& first = tubes[clean ? kCleanFirst : kNormalFirst];
    qwxTube& second = tubes[clean ? kCleanSecond : kNormalSecond];
    // The Clean-off pot always runs with its bright capacitor.
    const bool withBrightCapacitor = !clean || bright;

    // Two channels are run together in SIMD lanes, one frame per lambda call.
    if (channelCount == 2) {
        runStereoFrames(channels[0], channels[1], frames, [&](__m128 x) {
            // Each frame advances the supply first: w2 feeds the preamp stages' sag, w1 the phase
            // inverter, and s0 the output stage and transformer.
            const __m128 s0 = stereoSupply(rectifier);
            const StereoSupplyNodes nodes = section.advanceStereoSupply(s0);
            const auto stage = [&nodes](qwxTube& tube, __m128 v) { return tube.processStereoTriodeSag(v, nodes.w2); };
            const __m128 b =
                _mm_mul_ps(_mm_set1_ps(drive), channel.processStereo(first, second, x, withBrightCapacitor, stage));
            const PowerSection::StereoPhases phases = section.invertPhaseStereo(b, nodes.w1);
            const __m128 y = section.driveOutputStageStereo(phases, s0);
            // Sag follows the output stage, and closeLoop takes the transformer output, so the
            // feedback reaches the following frame.
            section.sagStereo(y);
            const __m128 t = section.transformStereo(y, s0);
            section.closeLoopStereo(t);
            return _mm_mul_ps(flushDenormalLanes(t), _mm_set1_ps(outputGain));
        });
        return;
    }
    // Any other channel count runs each channel on its own, with c selecting that channel's state
    // in every block.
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
            // Denormals are flushed before outputGain is applied.
            samples[i] = flushDenormal(t) * outputGain;
        }
    }
}
