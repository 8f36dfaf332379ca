/*
 * Builds the amp_10 module from its preset layout and runs it sample by sample or, for stereo, two
 * channels at a time. Parameter ids go through applyFloat into the front core, drive, level or
 * presence, and prepareBlocks rebuilds every block from the stored data. Each sample takes the
 * rectifier's supply, advances the power section's supply nodes, then runs the front core, the
 * drive scale, phase inverter, output stage, sag, transformer and loop. The clipper levels are
 * read once per block and handed to every sample of it.
 */
#include "modules/amps/amp_10.h"

#include <algorithm>

#include "dsp/foundation/denormals.h"
#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

// Ids 1, 2, 3 and 199 have no fields of their own; the layout below maps them onto floats inside
// the tonestack record.
constexpr int kAmp10BassId = 1;
constexpr int kAmp10MiddleId = 2;
constexpr int kAmp10TrebleId = 3;
constexpr int kAmp10DriveId = 23;
constexpr int kAmp10LevelId = 28;
constexpr int kAmp10GainIId = 106;
constexpr int kAmp10GainIIId = 107;
constexpr int kAmp10PresenceId = 199;

// Re-sent after the pots' set-up, so that the knobs' positions win; each re-sends the level.
constexpr std::array<int, 3> kAmp10KnobResends{kAmp10GainIId, kAmp10GainIIId, kAmp10DriveId};

// Scales the raw input before the front core, so a full-scale 1.0 enters stage 1 as 0.125.
constexpr float kAmp10InputScale = 0.125f;
// With drive at its default of 5 the front core's output reaches the phase inverter at 0.1 x 5 =
// 0.5; at drive 10 it passes at 1.0.
constexpr float kDriveScale = 0.1f;
// A stored level of 0 dB gives gainFromDb(-40) as the output factor.
constexpr float kAmp10LevelOffsetDb = 40.0f;

using Amp10Data = Amp10PresetData;

// One definition shared by both phase-inverter records, so the two halves start alike.
constexpr TubeDefaults kAmp10PhaseInverterHalf{
    kTube12AX7Syl,
    {TubeWord{9, 0.25f}, TubeWord{10, 340.0f}, TubeWord{21, 1.0f}, TubeWord{22, 2.0f}, TubeWord{24, 100.0f},
     TubeWord{28, 2.0f}, TubeWord{29, -3.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
    8};

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 20> kAmp10Layout{
    floatField(TMN_FIELD(Amp10Data, gainI), kAmp10GainIId, 5.0f, kResendsLevel),
    floatField(TMN_FIELD(Amp10Data, gainII), kAmp10GainIIId, 10.0f, kResendsLevel),
    floatField(TMN_FIELD(Amp10Data, drive), kAmp10DriveId, 5.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Amp10Data, stage1),
               {kTube12AX7Syl,
                {TubeWord{6, 50.0f}, TubeWord{9, 0.25f}, TubeWord{10, 320.0f}, TubeWord{19, 0.5f}, TubeWord{21, 1.0f},
                 TubeWord{22, 2.7f}, TubeWord{23, 0.68f}, TubeWord{24, 100.0f}, TubeWord{28, 10.0f},
                 TubeWord{27, 2.2e-11f, TubeWordKind::AddedToType}},
                10}),
    tubeRecord(TMN_FIELD(Amp10Data, stage2),
               {kTube12AX7Syl,
                {TubeWord{9, 0.25f}, TubeWord{10, 320.0f}, TubeWord{21, 0.0f}, TubeWord{22, 1.7f}, TubeWord{24, 220.0f},
                 TubeWord{28, 100.0f}, TubeWord{29, 0.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
                8}),
    tubeRecord(TMN_FIELD(Amp10Data, stage3),
               {kTube12AX7Syl,
                {TubeWord{9, 0.25f}, TubeWord{10, 320.0f}, TubeWord{21, 1.0f}, TubeWord{22, 1.5f}, TubeWord{24, 150.0f},
                 TubeWord{28, 27.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32},
                 TubeWord{26, 4.7e-11f, TubeWordKind::AddedToType}},
                8}),
    tubeRecord(TMN_FIELD(Amp10Data, positiveInput), kAmp10PhaseInverterHalf),
    tubeRecord(TMN_FIELD(Amp10Data, negativeInput), kAmp10PhaseInverterHalf),
    tubeRecord(TMN_FIELD(Amp10Data, outputStage),
               {kTubeEL34,
                {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{10, 350.0f}, TubeWord{15, 2.0f, TubeWordKind::Int32},
                 TubeWord{22, 0.0f}, TubeWord{28, 2.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
                6}),
    floatField(TMN_FIELD(Amp10Data, outputLevel), kAmp10LevelId, 0.0f),
    powerSupplyRecord(TMN_FIELD(Amp10Data, supply), {5, 0, 0.001f, 0.0004f, 25.0f}),
    transformerRecord(TMN_FIELD(Amp10Data, transformer), {3}),
    tonestackRecord(TMN_FIELD(Amp10Data, tonestack), {5.0f, 5.0f, 5.0f, 5.0f, 10}),
    floatView(TMN_SUBFIELD(Amp10Data, tonestack, bass), kAmp10BassId),
    floatView(TMN_SUBFIELD(Amp10Data, tonestack, middle), kAmp10MiddleId),
    floatView(TMN_SUBFIELD(Amp10Data, tonestack, treble), kAmp10TrebleId),
    floatView(TMN_SUBFIELD(Amp10Data, tonestack, ownerWord), kAmp10PresenceId),
    floatField(TMN_FIELD(Amp10Data, feedbackCoefficient), -1, 1.0f).limitedTo(PowerSection::kFeedbackCoefficientRange),
    floatField(TMN_FIELD(Amp10Data, headroom), -1, -9.0f).limitedTo(kLevelRangeDb),
    floatField(TMN_FIELD(Amp10Data, clipperReturn), -1, -6.0f).limitedTo(kLevelRangeDb),
};
// Fails the build if any field of the layout reaches past the end of the 1524-byte block.
static_assert(fitsBlock(kAmp10Layout, sizeof(Amp10Data)));

// The presence network of the loop: 25 kohm pot, 4.7 kohm load, 100 nF, no taper; the loop gain counts the positive
// phase-inverter half; the output stage's rows follow supply node 1, the transformer takes a quarter of its output;
// two supply nodes are computed and only node 1 is used.
constexpr PowerSectionConfig kAmp10Section{
    true, {25000.0f, 4700.0f, 1e-7f, false}, FeedbackGainForm::PositiveHalf, 2.0f, OutputRowBlend::FirstNode, 0.25f, 2};

}  // namespace

// The section holds references to the tubes, rectifier, transformer and presence; these members
// are declared before section in the header and so exist when it is built.
amp_10::amp_10(tmn::ModuleHost* host)
    : LayoutModule(host, "amp_10", kAmp10Layout, {}, blockBytes(data), tubes),
      section(kAmp10Section, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier, transformer,
              &presence) {
    // Runs only after section is built, since the base class may call back into members set up
    // above.
    finishConstruction();
}

// Ids without a case, including -1 for the editor-only fields, are ignored.
void amp_10::applyFloat(int id, float value) {
    switch (id) {
    case kAmp10BassId:
        front.toneStack().setBass(value);
        break;
    case kAmp10MiddleId:
        front.toneStack().setMiddle(value);
        break;
    case kAmp10TrebleId:
        front.toneStack().setTreble(value);
        break;
    case kAmp10DriveId:
        drive = value;
        break;
    // Caches the factor so the audio path multiplies by outputGain without a decibel conversion
    // per sample.
    case kAmp10LevelId:
        outputGain = gainFromDb(value - kAmp10LevelOffsetDb);
        break;
    // Both gain knobs go through the same knob-to-position mapping before reaching the pots.
    case kAmp10GainIId:
        front.gainPotI().setPosition(DiodeFeedbackCore::knobPosition(value));
        break;
    case kAmp10GainIIId:
        front.gainPotII().setPosition(DiodeFeedbackCore::knobPosition(value));
        break;
    case kAmp10PresenceId:
        section.setPresence(value);
        break;
    default:
        break;
    }
}

// Order matters: tubes and section first, then the front core, the pots and the knob resends, and
// only then the feedback reset and the fed-back level, so that stale clipper samples from before
// the rebuild are cleared.
void amp_10::prepareBlocks(float rate) {
    prepareTube(tubes[kStage1], data.stage1, rate);
    prepareTube(tubes[kStage2], data.stage2, rate);
    prepareTube(tubes[kStage3], data.stage3, rate);
    // The section receives the presence value from the tonestack's owner word and the feedback
    // coefficient in one call.
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        data.tonestack.ownerWord, data.feedbackCoefficient);
    front.prepareBlocks(rate, data.tonestack);
    liveLevels.storeHeadroom(data.headroom);
    front.setUpPots(rate);
    resendStored(kAmp10KnobResends);
    front.resetFeedback();
    liveLevels.storeFeedback(data.clipperReturn);
}

// Gives one consistent snapshot, so a block never mixes clipper levels from before and after a GUI
// edit.
ClipperLevels amp_10::clipperLevels() const noexcept { return liveLevels.load(); }

// Matches by byte offset in the block; any other offset gets an empty LiveObjects.
LiveObjects amp_10::liveLevel(int recordOffset) noexcept {
    if (recordOffset == static_cast<int>(offsetof(Amp10Data, headroom))) return liveLevels.headroomObjects();
    if (recordOffset == static_cast<int>(offsetof(Amp10Data, clipperReturn))) return liveLevels.feedbackObjects();
    return {};
}

// The supply is computed once and w1 is shared by every stage of this sample, so all stages sag
// against the same supply node.
float amp_10::processSample(float input, int c, const ClipperLevels& levels, bool monoLanes) noexcept {
    const float s0 = rectifier.supply(c);
    const float w1 = section.advanceSupply(s0, c).w1;
    const auto stage = [w1](qwxTube& tube, float x, int channel) { return tube.processTriodeSag(x, w1, channel); };
    const auto oversampled = [w1](qwxTube& tube, float x, int channel) {
        return tube.processOversampled(channel, x, w1);
    };
    // The lambdas let the front core pick plain or oversampled processing for each tube while the
    // module fixes the sag input.
    const float e = front.process(tubes[kStage1], tubes[kStage2], tubes[kStage3], kAmp10InputScale * input, c, levels,
                                  stage, oversampled);
    const float m = e * kDriveScale * drive;
    // Runs before the phase inverter and closeLoop runs after the transformer; processStereoFrame
    // makes the same calls in the same order, which its bit-identical results depend on.
    section.runFeedbackNetwork(c);
    const PowerSection::PhaseInverterOutput phases =
        monoLanes ? section.invertPhaseMono(m, w1) : section.invertPhase(m, w1, c);
    const float y = section.driveOutputStage(phases, w1, c);
    section.sag(y, c);
    const float t = section.transform(y, s0, c);
    section.closeLoop(t, c);
    // Denormals are flushed before the level is applied, so very quiet tails do not reach the host
    // as denormal values.
    return flushDenormal(t) * outputGain;
}

__m128 amp_10::processStereoFrame(__m128 input, const ClipperLevels& levels) noexcept {
    const __m128 s0 = stereoSupply(rectifier);
    const __m128 w1 = section.advanceStereoSupply(s0).w1;
    const auto stage = [w1](qwxTube& tube, __m128 x) { return tube.processStereoTriodeSag(x, w1); };
    const auto oversampled = [w1](qwxTube& tube, __m128 x) { return tube.processStereoOversampled(x, w1); };
    const __m128 e = front.processStereo(tubes[kStage1], tubes[kStage2], tubes[kStage3],
                                         _mm_mul_ps(_mm_set1_ps(kAmp10InputScale), input), levels, stage, oversampled);
    // Multiplies in the same order as the scalar path, e x 0.1 then x drive, to keep the lanes
    // bit-identical to it.
    const __m128 m = _mm_mul_ps(_mm_mul_ps(e, _mm_set1_ps(kDriveScale)), _mm_set1_ps(drive));
    section.runFeedbackNetworkStereo();
    // Both lanes share one inverter step here, unlike the scalar path's per-channel invertPhase.
    const PowerSection::StereoPhases phases = section.invertPhaseStereoAlike(m, w1);
    const __m128 y = section.driveOutputStageStereo(phases, w1);
    section.sagStereo(y);
    const __m128 t = section.transformStereo(y, s0);
    section.closeLoopStereo(t);
    return _mm_mul_ps(flushDenormalLanes(t), _mm_set1_ps(outputGain));
}

void amp_10::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // Loaded once, so the GUI thread's writes during the block only take effect in the next one.
    const ClipperLevels levels = clipperLevels();
    if (channelCount == 2) {
        section.beginStereoBlock();
        runStereoFrames(channels[0], channels[1], frames,
                        [this, &levels](__m128 x) { return processStereoFrame(x, levels); });
        section.endStereoBlock();
        return;
    }
    // Counts other than 1 and 2 run each channel's lane through invertPhase without a mono block;
    // a count of 0 processes nothing.
    const bool monoLanes = channelCount == 1;
    if (monoLanes) section.beginMonoBlock();
    // Each channel runs its whole block before the next channel starts; per-channel state is
    // indexed by c.
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(samples[i], c, levels, monoLanes);
        }
    }
    if (monoLanes) section.endMonoBlock();
}
