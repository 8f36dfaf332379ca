/*
 * Builds amp_05 from its stored preset-data block and runs it per sample or per stereo frame. The
 * layout table sets defaults and control ids, and applyFloat maps controls onto the gain pot, tone
 * stack, output shelf and cached gains. The phase inverter, output stage, supply sag and
 * transformer run through a PowerSection whose feedback loop is open. The output shelf sits
 * between the output stage and the sag and transformer steps, so the shelved signal is what loads
 * the supply. prepareBlocks resets the shelf to its drive-0 boost, then resends stored values so
 * the stored drive's shelf gain replaces it.
 */
#include "modules/amps/amp_05.h"

#include <initializer_list>

#include "dsp/foundation/denormals.h"
#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kAmp05BassId = 1;
constexpr int kAmp05MiddleId = 2;
constexpr int kAmp05TrebleId = 3;
constexpr int kAmp05DriveId = 23;
constexpr int kAmp05LevelId = 28;
constexpr int kAmp05GainId = 106;

// Re-sent after the output shelf is set up, so that the drive's shelf gain stands.
constexpr std::array<int, 3> kAmp05ResendIds{kAmp05GainId, kAmp05LevelId, kAmp05DriveId};

// With level 0 and gain 5, the output gain is gainFromDb(0 - 2.5 - 36), that is -38.5 dB. With
// drive 4, the shelf gain is 12 - 2 = 10 dB.
constexpr float kAmp05LevelOffsetDb = 36.0f;
constexpr float kAmp05PotOhms = 1000000.0f;
constexpr float kAmp05BrightFarads = 1.7e-10f;
constexpr float kAmp05NoLoad = -1.0f;
constexpr float kAmp05ShelfHz = 230.0f;
constexpr float kShelfBoostDb = 12.0f;  // at drive 0; each unit of drive takes 0.5 dB off
// The second triode's output is scaled by 1/32 before the first screen-sag stage. kOutputScale
// multiplies the transformer's output before the denormal flush.
constexpr float kScreenStageInputScale = 0.03125f;
constexpr float kOutputScale = 4.0f;

using Amp05Data = Amp05PresetData;

// A preamp valve stage: word 7 at 5 and word 9 at 0.75, then its own words.
constexpr TubeDefaults preampStage(std::initializer_list<TubeWord> own) {
    // Starts with the two shared words, then appends each own word in order and raises wordCount
    // each time. The input stage therefore ends with 2 + 5 = 7 words and the third stage with 2 +
    // 8 = 10.
    TubeDefaults defaults{kTube12AX7Syl, {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}}, 2};
    for (const TubeWord& word : own) {
        defaults.words[static_cast<std::size_t>(defaults.wordCount++)] = word;
    }
    return defaults;
}

// The two halves share eight words and differ only in word 24, which is plateLoad: 100 for the
// negative input and 82 for the positive.
constexpr TubeDefaults amp05PhaseInverterHalf(float plateLoad) {
    return {
        kTube12AX7Syl,
        {TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{21, 1.0f}, TubeWord{22, 1.0f}, TubeWord{23, 0.0f},
         TubeWord{24, plateLoad}, TubeWord{28, 27.0f}, TubeWord{29, 0.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
        9};
}

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 16> kAmp05Layout{
    floatField(TMN_FIELD(Amp05Data, gain), kAmp05GainId, 5.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Amp05Data, inputStage),
               preampStage({TubeWord{10, 310.0f}, TubeWord{20, 1.0f}, TubeWord{21, 0.0f}, TubeWord{23, 0.5f},
                            TubeWord{29, -6.0f}})),
    tubeRecord(TMN_FIELD(Amp05Data, secondTriode),
               preampStage({TubeWord{10, 290.0f}, TubeWord{20, 1.0f}, TubeWord{21, 1.0f}, TubeWord{23, 0.3f},
                            TubeWord{28, 220.0f}, TubeWord{29, -14.0f}})),
    tubeRecord(TMN_FIELD(Amp05Data, thirdStage),
               preampStage({TubeWord{10, 283.0f}, TubeWord{19, 2.0f}, TubeWord{20, 1.0f}, TubeWord{21, 1.0f},
                            TubeWord{23, 0.5f}, TubeWord{28, 20.0f}, TubeWord{29, -20.0f},
                            TubeWord{31, 2006.0f, TubeWordKind::Int32}})),
    tubeRecord(TMN_FIELD(Amp05Data, fourthStage),
               preampStage({TubeWord{10, 283.0f}, TubeWord{20, 1.0f}, TubeWord{21, 1.0f}, TubeWord{28, 20.0f},
                            TubeWord{29, -12.0f}})),
    floatField(TMN_FIELD(Amp05Data, drive), kAmp05DriveId, 4.0f, kResendsLevel),
    tonestackRecord(TMN_FIELD(Amp05Data, tonestack), {5.0f, 5.0f, 5.0f, 0.0f, 1}),
    floatView(TMN_SUBFIELD(Amp05Data, tonestack, bass), kAmp05BassId),
    floatView(TMN_SUBFIELD(Amp05Data, tonestack, middle), kAmp05MiddleId),
    floatView(TMN_SUBFIELD(Amp05Data, tonestack, treble), kAmp05TrebleId),
    tubeRecord(TMN_FIELD(Amp05Data, negativeInput), amp05PhaseInverterHalf(100.0f)),
    tubeRecord(TMN_FIELD(Amp05Data, positiveInput), amp05PhaseInverterHalf(82.0f)),
    tubeRecord(TMN_FIELD(Amp05Data, outputStage),
               {kTubeEL84,
                {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{15, 2.0f, TubeWordKind::Int32}},
                3}),
    powerSupplyRecord(TMN_FIELD(Amp05Data, supply), {2, 0, 0.02f, 0.0001f, 15.0f}),
    transformerRecord(TMN_FIELD(Amp05Data, transformer), {5}),
    floatField(TMN_FIELD(Amp05Data, outputLevel), kAmp05LevelId, 0.0f),
};
// Checks at compile time that every field of the layout fits in the preset-data block.
static_assert(fitsBlock(kAmp05Layout, sizeof(Amp05Data)));

// No feedback loop: the section's steps run with the loop open; the transformer takes 0.125 x the shelf's output.
constexpr PowerSectionConfig kAmp05Section{
    false, {0.0f, 0.0f, 0.0f, false}, FeedbackGainForm::BothHalves, 1.0f, OutputRowBlend::Supply, 0.125f, 2};

}  // namespace

// No resend ids go to the base class, because prepareBlocks resends its own list. The section is
// given this object's phase-inverter halves, output tube, rectifier and transformer.
amp_05::amp_05(tmn::ModuleHost* host)
    : LayoutModule(host, "amp_05", kAmp05Layout, {}, blockBytes(data), tubes),
      section(kAmp05Section, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier, transformer,
              nullptr) {
    finishConstruction();
}

// Ids not listed are ignored.
void amp_05::applyFloat(int id, float value) {
    switch (id) {
    case kAmp05BassId:
        tonestack.setBass(value);
        break;
    case kAmp05MiddleId:
        tonestack.setMiddle(value);
        break;
    case kAmp05TrebleId:
        tonestack.setTreble(value);
        break;
    case kAmp05DriveId:
        driveGain = 0.1f * value;
        // Drive lowers the shelf boost by 0.5 dB per unit: drive 0 gives 12 dB and drive 10 gives
        // 7 dB.
        outputShelf.setGainDb(kShelfBoostDb - 0.5f * value);
        break;
    case kAmp05LevelId:
        // Reads the stored gain, so outputGain is stale after a gain change until the level is
        // applied again.
        outputGain = gainFromDb(value - 0.5f * data.gain - kAmp05LevelOffsetDb);
        break;
    case kAmp05GainId:
        gainPot.setPosition(0.1f * value);
        break;
    default:
        break;
    }
}

void amp_05::prepareBlocks(float rate) {
    // The pot starts at 0.1 x the stored gain, so gain 5 gives 0.5.
    gainPot.setup(0, true, rate, kAmp05PotOhms, kAmp05BrightFarads, 0.1f * data.gain, kAmp05NoLoad);
    outputShelf.setSampleRate(rate);
    outputShelf.setType(qwxGenfilter::kLowShelf);
    outputShelf.setFrequency(kAmp05ShelfHz);
    outputShelf.setGainDb(kShelfBoostDb);
    outputShelf.clearState();
    outputStageProbe[0] = outputStageProbe[1] = 0.0f;
    // Must come after the shelf is reset to 12 dB. Otherwise the stored drive's shelf gain would
    // be lost, and driveGain and outputGain would not be recomputed for this preparation.
    resendStored(kAmp05ResendIds);
    tonestack.prepare(&data.tonestack, rate);
    prepareTube(tubes[kInputStage], data.inputStage, rate);
    prepareTube(tubes[kSecondTriode], data.secondTriode, rate);
    prepareTube(tubes[kThirdStage], data.thirdStage, rate);
    prepareTube(tubes[kFourthStage], data.fourthStage, rate);
    // The section takes the phase-inverter, output-tube, supply and transformer records and builds
    // those blocks.
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        0.0f, 0.0f);
}

float amp_05::processSample(float x, int c) noexcept {
    const float s0 = rectifier.supply(c);
    // The supply is read before the section advances it. w2 sags the two triodes, and w1 sags the
    // screen stages and the phase inverter.
    const SupplyNodes nodes = section.advanceSupply(s0, c);
    const float u1 = tubes[kInputStage].processTriodeSag(x, nodes.w2, c);
    const float p = gainPot.highPassMix(c, u1);
    const float u2 = tubes[kSecondTriode].processTriodeSag(p, nodes.w2, c);
    const float u3 = tubes[kThirdStage].processScreenSag(u2 * kScreenStageInputScale, nodes.w1, c);
    const float u4 = tubes[kFourthStage].processScreenSag(u3, nodes.w1, c);
    const float d = tonestack.processSample(c, u4) * driveGain;

    const float o = section.driveOutputStage(section.invertPhase(d, nodes.w1, c), s0, c);
    // The probe keeps the output stage's result before it is negated and shelved.
    outputStageProbe[c] = o;
    const float z = outputShelf.processFirstOrderUnflushed(c, -o);
    // The shelved signal z both loads the supply and feeds the transformer.
    section.sag(z, c);
    const float r = section.transform(z, s0, c);
    // 4 x r is flushed before outputGain is applied. The stereo path keeps the same order so both
    // paths give equal results.
    return flushDenormal(kOutputScale * r) * outputGain;
}

__m128 amp_05::processStereoFrame(__m128 x) noexcept {
    const __m128 s0 = stereoSupply(rectifier);
    const StereoSupplyNodes nodes = section.advanceStereoSupply(s0);
    const __m128 u1 = tubes[kInputStage].processStereoTriodeSag(x, nodes.w2);
    const __m128 p = gainPot.stereoHighPassMix(u1);
    const __m128 u2 = tubes[kSecondTriode].processStereoTriodeSag(p, nodes.w2);
    const __m128 u3 =
        tubes[kThirdStage].processStereoScreenSag(_mm_mul_ps(u2, _mm_set1_ps(kScreenStageInputScale)), nodes.w1);
    const __m128 u4 = tubes[kFourthStage].processStereoScreenSag(u3, nodes.w1);
    const __m128 d = _mm_mul_ps(tonestack.processStereoLanes(u4), _mm_set1_ps(driveGain));

    const __m128 o = section.driveOutputStageStereo(section.invertPhaseStereo(d, nodes.w1), s0);
    // The probes take lane 0 through _mm_cvtss_f32 and lane 1 through lane1.
    outputStageProbe[0] = _mm_cvtss_f32(o);
    outputStageProbe[1] = tube_lanes::lane1(o);
    const __m128 z = outputShelf.processStereoFirstOrderUnflushed(negateLanes(o));
    section.sagStereo(z);
    const __m128 r = section.transformStereo(z, s0);
    return _mm_mul_ps(flushDenormalLanes(_mm_mul_ps(_mm_set1_ps(kOutputScale), r)), _mm_set1_ps(outputGain));
}

void amp_05::OnProcess(float** channels, int frames, int channelCount) noexcept {
    runChannels(
        channels, frames, channelCount, [this](float x, int c) { return processSample(x, c); },
        [this](__m128 x) { return processStereoFrame(x); });
    // The shelf's per-sample steps skip denormal flushing, so its state is flushed once after each
    // block.
    outputShelf.flushState();
}
