/*
 * Builds a complete amplifier module from a fixed preset-data block. The layout table ties each
 * stored field to a parameter id and a default. applyFloat turns knob ids into state on the
 * two-channel front, the power section or two cached gains. prepareBlocks rebuilds the valve
 * stages, the power section and the front from the stored block at a sample rate. For each sample,
 * the rectifier's supply is first advanced through the section's supply nodes; the signal then
 * runs through the front, a drive scale, the phase inverter, the push-pull stage, sag, the
 * transformer and the feedback loop.
 */
#include "modules/amps/amp_06.h"

#include <algorithm>

#include "dsp/foundation/denormals.h"
#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"
#include "platform/stored_switch.h"

namespace {

using namespace tmn;

// These parameter ids are shared by the layout table and the switch in applyFloat, so an id
// changed in one must be changed in the other.
constexpr int kAmp06BassId = 1;
constexpr int kAmp06MiddleId = 2;
constexpr int kAmp06TrebleId = 3;
constexpr int kAmp06DriveId = 23;
constexpr int kAmp06LevelId = 28;
constexpr int kAmp06GainIId = 106;
constexpr int kAmp06GainIIId = 107;
constexpr int kAmp06TremoloDepthId = 166;
constexpr int kAmp06TremoloSpeedId = 167;
constexpr int kAmp06PresenceId = 199;

// Level is listed because applyFloat derives outputGain from data.gainI and data.gainII, which the
// gain fields tagged kResendsLevel can change after level was last applied.
constexpr std::array<int, 2> kAmp06ResendIds{kAmp06DriveId, kAmp06LevelId};

// Level is lowered by this fixed offset and by half the louder channel gain: with level 0 and
// gains 5 and 8, the result is 0 - 4 - 40 = -44 dB.
constexpr float kAmp06LevelOffsetDb = 40.0f;
// This factor is applied together with driveGain to the front's output. At drive 10, driveGain is
// 1, so d = 0.15 x t.
constexpr float kAmp06ToneStackScale = 0.15f;
// A set of the depth knob passes this share of it; preparation takes the stored depth whole.
constexpr float kAmp06DepthKnobScale = 0.75f;

using Amp06Data = Amp06PresetData;

// Both phase-inverter halves use this record and differ only in word 24: 82 for the positive input
// and 100 for the negative. The trailing 9 matches the count of words given.
constexpr TubeDefaults amp06PhaseInverterHalf(float plateLoad) {
    return {
        kTube12AX7Syl,
        {TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{21, 1.0f}, TubeWord{22, 1.0f}, TubeWord{23, 0.0f},
         TubeWord{24, plateLoad}, TubeWord{28, 27.0f}, TubeWord{29, 0.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
        9};
}

// The stored fields, one line per member of the preset-data struct. Channel I's input stage is Channel II's record as
// it stood with word 7 at 5, then its own words 24 and 29.
constexpr std::array<LayoutField, 21> kAmp06Layout{
    floatField(TMN_FIELD(Amp06Data, gainI), kAmp06GainIId, 5.0f, kResendsLevel),
    floatField(TMN_FIELD(Amp06Data, gainII), kAmp06GainIIId, 5.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Amp06Data, channelIIInput),
               {kTube12AX7Syl,
                {TubeWord{7, 2.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 360.0f}, TubeWord{22, 1.6f},
                 TubeWord{23, 10.0f}, TubeWord{24, 150.0f}, TubeWord{29, 0.0f}},
                7}),
    tubeRecord(
        TMN_FIELD(Amp06Data, channelIInput),
        {kTube12AX7Syl,
         {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 360.0f}, TubeWord{22, 1.6f},
          TubeWord{23, 10.0f}, TubeWord{24, 150.0f}, TubeWord{29, 0.0f}, TubeWord{24, 100.0f}, TubeWord{29, -2.0f}},
         9}),
    tubeRecord(TMN_FIELD(Amp06Data, thirdTriode),
               {kTube12AX7Syl,
                {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{20, 1.0f},
                 TubeWord{21, 0.75f}, TubeWord{22, 1.0f}, TubeWord{23, 0.0f}, TubeWord{28, 170.0f}, TubeWord{29, 0.0f},
                 TubeWord{31, 2006.0f, TubeWordKind::Int32}},
                10}),
    floatField(TMN_FIELD(Amp06Data, drive), kAmp06DriveId, 10.0f, kResendsLevel),
    tonestackRecord(TMN_FIELD(Amp06Data, tonestack), {5.0f, 5.0f, 5.0f, 0.0f, 4}),
    floatView(TMN_SUBFIELD(Amp06Data, tonestack, bass), kAmp06BassId),
    floatView(TMN_SUBFIELD(Amp06Data, tonestack, middle), kAmp06MiddleId),
    floatView(TMN_SUBFIELD(Amp06Data, tonestack, treble), kAmp06TrebleId),
    floatView(TMN_SUBFIELD(Amp06Data, tonestack, ownerWord), kAmp06PresenceId),
    tubeRecord(TMN_FIELD(Amp06Data, positiveInput), amp06PhaseInverterHalf(82.0f)),
    tubeRecord(TMN_FIELD(Amp06Data, negativeInput), amp06PhaseInverterHalf(100.0f)),
    tubeRecord(TMN_FIELD(Amp06Data, outputStage), {kTubeKT66Pentode,
                                                   {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f},
                                                    TubeWord{10, 440.0f}, TubeWord{15, 2.0f, TubeWordKind::Int32}},
                                                   4}),
    powerSupplyRecord(TMN_FIELD(Amp06Data, supply), {2, 0, 0.02f, 0.0001f, 15.0f}),
    floatField(TMN_FIELD(Amp06Data, outputLevel), kAmp06LevelId, 0.0f),
    tremoloRecord(TMN_FIELD(Amp06Data, tremolo), tremoloWithoutWarpSpeeds(6.0f, 0.0f, 0, kSwitchOn)),
    floatView(TMN_SUBFIELD(Amp06Data, tremolo, rate), kAmp06TremoloSpeedId),
    floatView(TMN_SUBFIELD(Amp06Data, tremolo, depth), kAmp06TremoloDepthId),
    transformerRecord(TMN_FIELD(Amp06Data, transformer), {5}),
    floatField(TMN_FIELD(Amp06Data, feedbackAmount), -1, 1.0f).limitedTo(PowerSection::kFeedbackCoefficientRange),
};
// Fails the build if any field of the layout falls outside the 1500-byte block.
static_assert(fitsBlock(kAmp06Layout, sizeof(Amp06Data)));

// The loop through a 4.7 kohm presence network, factor 4 over both halves; two supply nodes for the front's stages.
constexpr PowerSectionConfig kAmp06Section{
    true, {4700.0f, 4700.0f, 1e-7f, true}, FeedbackGainForm::BothHalves, 4.0f, OutputRowBlend::Supply, 1.0f, 2};

}  // namespace

// Members are built in declaration order, so the tubes, rectifier, transformer and presence
// network referenced here already exist when section is built. finishConstruction runs only after
// section is complete.
amp_06::amp_06(tmn::ModuleHost* host)
    : LayoutModule(host, "amp_06", kAmp06Layout, kAmp06ResendIds, blockBytes(data), tubes),
      section(kAmp06Section, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier, transformer,
              &presence) {
    finishConstruction();
}

// Knob values of 0-10 become pot positions of 0-1 through the 0.1 factor. Unknown ids are ignored.
void amp_06::applyFloat(int id, float value) {
    switch (id) {
    case kAmp06BassId:
        path.toneStack().setBass(value);
        break;
    case kAmp06MiddleId:
        path.toneStack().setMiddle(value);
        break;
    case kAmp06TrebleId:
        path.toneStack().setTreble(value);
        break;
    case kAmp06DriveId:
        // For example, drive 7 gives a factor of 0.7 on the front's output.
        driveGain = 0.1f * value;
        break;
    case kAmp06LevelId:
        // This reads the stored gains at the moment level is applied, so it depends on data.gainI
        // and data.gainII already holding their new values.
        outputGain = gainFromDb(value - 0.5f * std::max(data.gainI, data.gainII) - kAmp06LevelOffsetDb);
        break;
    case kAmp06GainIId:
        path.gainPotI().setPosition(0.1f * value);
        break;
    case kAmp06GainIIId:
        path.gainPotII().setPosition(0.1f * value);
        break;
    case kAmp06TremoloDepthId:
        path.channelIITremolo().setDepth(kAmp06DepthKnobScale * value);
        break;
    case kAmp06TremoloSpeedId:
        path.channelIITremolo().setRate(value);
        break;
    case kAmp06PresenceId:
        section.setPresence(value);
        break;
    default:
        break;
    }
}

// The three preamp valves come first. Then the power section gets its three valve records, supply
// and transformer settings, the tone stack's owner word as presence, and the feedback amount.
// Last, the front gets the tone stack, the tremolo and both channel gains.
void amp_06::prepareBlocks(float rate) {
    prepareTube(tubes[kChannelIIInput], data.channelIIInput, rate);
    prepareTube(tubes[kChannelIInput], data.channelIInput, rate);
    prepareTube(tubes[kThirdTriode], data.thirdTriode, rate);
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        data.tonestack.ownerWord, data.feedbackAmount);
    path.prepare(rate, data.tonestack, data.tremolo, data.gainI, data.gainII);
}

// The supply is stepped once per sample, before any stage runs, so every stage of this sample sees
// the same node voltages.
float amp_06::processSample(float x, int c) noexcept {
    const float s0 = rectifier.supply(c);
    const SupplyNodes nodes = section.advanceSupply(s0, c);
    // The input stages run on supply node 2, the third triode on node 1.
    qwxTube& thirdTriode = tubes[kThirdTriode];
    // Stages are told apart by address, so any stage other than the third triode gets node w2.
    const auto sagStep = [&nodes, &thirdTriode](qwxTube& stage, float in, int ch) noexcept {
        return stage.processTriodeSag(in, &stage == &thirdTriode ? nodes.w1 : nodes.w2, ch);
    };
    const float t = path.process(tubes[kChannelIIInput], tubes[kChannelIInput], thirdTriode, x, c, sagStep);
    // Example: with t = 0.4 and drive 5, d = 0.4 x 0.15 x 0.5 = 0.03.
    const float d = t * kAmp06ToneStackScale * driveGain;

    // runFeedbackNetwork at the start and closeLoop with the transformer output r at the end
    // bracket the forward path. Sag is taken from the output-stage value o, before the
    // transformer.
    section.runFeedbackNetwork(c);
    const float o = section.driveOutputStage(section.invertPhase(d, nodes.w1, c), s0, c);
    section.sag(o, c);
    const float r = section.transform(o, s0, c);
    section.closeLoop(r, c);
    // Denormals are flushed before the output gain scales the sample.
    return flushDenormal(r) * outputGain;
}

// Uses the same call order as processSample, with the supply, nodes and stages advanced for both
// lanes in one pass.
__m128 amp_06::processStereoFrame(__m128 x) noexcept {
    const __m128 s0 = stereoSupply(rectifier);
    const StereoSupplyNodes nodes = section.advanceStereoSupply(s0);
    // The input stages run on supply node 2, the third triode on node 1.
    qwxTube& thirdTriode = tubes[kThirdTriode];
    const auto sagStep = [&nodes, &thirdTriode](qwxTube& stage, __m128 in) noexcept {
        return stage.processStereoTriodeSag(in, &stage == &thirdTriode ? nodes.w1 : nodes.w2);
    };
    const __m128 t = path.processStereo(tubes[kChannelIIInput], tubes[kChannelIInput], thirdTriode, x, sagStep);
    // This is the lane-wise form of d = t x 0.15 x driveGain.
    const __m128 d = _mm_mul_ps(_mm_mul_ps(t, _mm_set1_ps(kAmp06ToneStackScale)), _mm_set1_ps(driveGain));

    section.runFeedbackNetworkStereo();
    const __m128 o = section.driveOutputStageStereo(section.invertPhaseStereo(d, nodes.w1), s0);
    section.sagStereo(o);
    const __m128 r = section.transformStereo(o, s0);
    section.closeLoopStereo(r);
    return _mm_mul_ps(flushDenormalLanes(r), _mm_set1_ps(outputGain));
}

// Each block opens the front for the channel count and closes with flushState. runChannels
// receives both the scalar per-channel step and the two-lane frame step.
void amp_06::OnProcess(float** channels, int frames, int channelCount) noexcept {
    path.beginBlock(channelCount);
    runChannels(
        channels, frames, channelCount, [this](float x, int c) { return processSample(x, c); },
        [this](__m128 x) { return processStereoFrame(x); });
    path.flushState();
}
