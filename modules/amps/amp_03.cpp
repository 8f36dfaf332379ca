/*
 * Runs amp_03. A layout table maps the preset fields to ids and defaults; applyFloat and
 * applySwitch set the drive and level, both gain pots, the tone stack and the presence;
 * prepareBlocks sets every block from the stored records. A sample passes the input triode, then
 * the gain pot and coupling filter of the clean or normal path, two more triodes, the tone stack
 * and drive. A PowerSection then runs the feedback network, phase inverter, output stage, supply
 * sag and transformer. The section works on this module's phase-inverter and output valves,
 * rectifier, transformer and presence filter.
 */
#include "modules/amps/amp_03.h"

#include "dsp/foundation/denormals.h"
#include "modules/effects/fixed_filter.h"
#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"
#include "platform/stored_switch.h"

namespace {

using namespace tmn;

// Host ids. Ids 1 to 3 and 199 are views into the tonestack record, and 4 is the clean switch.
constexpr int kAmp03BassId = 1;
constexpr int kAmp03MiddleId = 2;
constexpr int kAmp03TrebleId = 3;
constexpr int kAmp03CleanId = 4;
constexpr int kAmp03DriveId = 23;
constexpr int kAmp03LevelId = 28;
constexpr int kAmp03GainId = 106;
constexpr int kAmp03PresenceId = 199;

constexpr std::array<int, 4> kAmp03ResendIds{kAmp03CleanId, kAmp03GainId, kAmp03LevelId, kAmp03DriveId};

constexpr float kAmp03LevelOffsetDb = -40.0f;
// Both gain pots are 1 Mohm. The clean path's bright capacitor is 100 pF and the normal path's is
// 300 pF.
constexpr float kAmp03PotOhms = 1000000.0f;
constexpr float kAmp03CleanBrightFarads = 1e-10f;
constexpr float kAmp03NormalBrightFarads = 3e-10f;

using Amp03Data = Amp03PresetData;

// The two halves differ only in the word with index 24: 82 for the positive half and 100 for the
// negative. The count 7 matches the number of words listed.
constexpr TubeDefaults amp03PhaseInverterHalf(float plateLoad) {
    return {kTube12AX7Syl,
            {TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{21, 1.0f}, TubeWord{22, 1.0f}, TubeWord{24, plateLoad},
             TubeWord{28, 27.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
            7};
}

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 18> kAmp03Layout{
    floatField(TMN_FIELD(Amp03Data, gain), kAmp03GainId, 5.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Amp03Data, inputStage), {kTube12AX7Syl,
                                                  {TubeWord{9, 0.75f}, TubeWord{10, 350.0f}, TubeWord{19, 2.0f},
                                                   TubeWord{22, 1.0f}, TubeWord{23, 0.3f}, TubeWord{29, -3.0f}},
                                                  6}),
    tubeRecord(TMN_FIELD(Amp03Data, secondTriode), {kTube12AX7Syl,
                                                    {TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{22, 1.0f},
                                                     TubeWord{23, 10.0f}, TubeWord{28, 2.0f}, TubeWord{29, -20.0f}},
                                                    6}),
    tubeRecord(TMN_FIELD(Amp03Data, thirdTriode),
               {kTube12AX7Syl,
                {TubeWord{9, 0.75f}, TubeWord{10, 410.0f}, TubeWord{19, 2.0f}, TubeWord{21, 1.0f}, TubeWord{22, 2.0f},
                 TubeWord{23, 0.5f}, TubeWord{24, 50.0f}, TubeWord{28, 120.0f}, TubeWord{29, 0.0f}},
                9}),
    tubeRecord(TMN_FIELD(Amp03Data, positiveInput), amp03PhaseInverterHalf(82.0f)),
    tubeRecord(TMN_FIELD(Amp03Data, negativeInput), amp03PhaseInverterHalf(100.0f)),
    tubeRecord(TMN_FIELD(Amp03Data, outputStage),
               {kTube6V6GT,
                {TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{14, 0.25f}, TubeWord{15, 2.0f, TubeWordKind::Int32},
                 TubeWord{22, 0.0f}, TubeWord{23, 0.01f}, TubeWord{24, 1.0f}},
                7}),
    tonestackRecord(TMN_FIELD(Amp03Data, tonestack), {5.0f, 5.0f, 5.0f, 5.0f, 0}),
    floatView(TMN_SUBFIELD(Amp03Data, tonestack, bass), kAmp03BassId),
    floatView(TMN_SUBFIELD(Amp03Data, tonestack, middle), kAmp03MiddleId),
    floatView(TMN_SUBFIELD(Amp03Data, tonestack, treble), kAmp03TrebleId),
    floatView(TMN_SUBFIELD(Amp03Data, tonestack, ownerWord), kAmp03PresenceId),
    floatField(TMN_FIELD(Amp03Data, drive), kAmp03DriveId, 4.0f, kResendsLevel),
    powerSupplyRecord(TMN_FIELD(Amp03Data, supply), {2, 0, 0.02f, 0.0001f, 15.0f}),
    transformerRecord(TMN_FIELD(Amp03Data, transformer), {3}),
    switchField(TMN_FIELD(Amp03Data, clean), kAmp03CleanId, true, kResendsLevel),
    floatField(TMN_FIELD(Amp03Data, outputLevel), kAmp03LevelId, 0.0f),
    floatField(TMN_FIELD(Amp03Data, feedbackAmount), -1, 1.0f).limitedTo(PowerSection::kFeedbackCoefficientRange),
};
static_assert(fitsBlock(kAmp03Layout, sizeof(Amp03Data)));

// Presence network: 25 kohm pot, 4.7 kohm load, 100 nF, no taper; the loop gain counts both phase-inverter halves,
// factor 2; the output stage's rows blend at the supply value; two supply nodes.
constexpr PowerSectionConfig kAmp03Section{
    true, {25000.0f, 4700.0f, 1e-7f, false}, FeedbackGainForm::BothHalves, 2.0f, OutputRowBlend::Supply, 1.0f, 2};

}  // namespace

// The section is given references to the two phase-inverter halves, the output valve, the
// rectifier, the transformer and the presence filter held here.
amp_03::amp_03(tmn::ModuleHost* host)
    : LayoutModule(host, "amp_03", kAmp03Layout, kAmp03ResendIds, blockBytes(data), tubes),
      section(kAmp03Section, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier, transformer,
              &presence) {
    finishConstruction();
}

void amp_03::applyFloat(int id, float value) {
    switch (id) {
    case kAmp03BassId:
        tonestack.setBass(value);
        break;
    case kAmp03MiddleId:
        tonestack.setMiddle(value);
        break;
    case kAmp03TrebleId:
        tonestack.setTreble(value);
        break;
    case kAmp03DriveId:
        // Drive is linear here: the default 4 gives 0.4, which the signal path scales again by
        // 0.33.
        driveGain = 0.1f * value;
        break;
    case kAmp03LevelId:
        // The level drops by half the gain knob plus 40 dB, so level 0 with gain 5 gives
        // gainFromDb(-42.5). Because it reads data.gain, it follows a gain change only when the
        // level is applied again.
        outputGain = gainFromDb(value - 0.5f * data.gain + kAmp03LevelOffsetDb);
        break;
    case kAmp03GainId:
        // Both pots take the same position, 0.1 x knob, so the clean switch can change paths
        // without moving a pot.
        cleanPot.setPosition(0.1f * value);
        normalPot.setPosition(0.1f * value);
        break;
    case kAmp03PresenceId:
        section.setPresence(value);
        break;
    default:
        break;
    }
}

// The id is ignored, since clean is the only switch field.
void amp_03::applySwitch(int, bool on) { clean = on; }

void amp_03::prepareBlocks(float rate) {
    // The pots start at the stored gain, the same position applyFloat gives them. The presence
    // reaches section.prepare through the tonestack record's ownerWord, which id 199 views.
    cleanPot.setup(0, true, rate, kAmp03PotOhms, kAmp03CleanBrightFarads, 0.1f * data.gain, -1.0f);
    normalPot.setup(0, true, rate, kAmp03PotOhms, kAmp03NormalBrightFarads, 0.1f * data.gain, -1.0f);
    tonestack.prepare(&data.tonestack, rate);
    prepareTube(tubes[kInputStage], data.inputStage, rate);
    prepareTube(tubes[kSecondTriode], data.secondTriode, rate);
    prepareTube(tubes[kThirdTriode], data.thirdTriode, rate);
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        data.tonestack.ownerWord, data.feedbackAmount);
    // These four filters have no stored record: the clean path's 321 Hz high pass and 200 Hz
    // shelf, and the normal path's 350 Hz and 2500 Hz shelves.
    setFixedFilter(cleanCoupling, rate, qwxGenfilter::kHighPass, 321.0f, 0.0f, 0.5f);
    setFixedFilter(cleanOutputShelf, rate, qwxGenfilter::kLowShelf, 200.0f, 4.0f, 0.5f);
    setFixedFilter(normalCoupling, rate, qwxGenfilter::kLowShelf, 350.0f, -6.0f, 0.5f);
    setFixedFilter(normalToneShelf, rate, qwxGenfilter::kHighShelf, 2500.0f, -6.0f, 0.5f);
}

float amp_03::processSample(float x, int c) noexcept {
    // s0 is the supply before this sample's advance. The first two triodes see nodes.w2, the third
    // triode and the phase inverter nodes.w1, and the output stage and transformer s0.
    const float s0 = rectifier.supply(c);
    const SupplyNodes nodes = section.advanceSupply(s0, c);

    const float u1 = tubes[kInputStage].processTriodeSag(x, nodes.w2, c);
    // Before its filter, the clean path scales by 0.125 and the normal path by 0.5. Only the
    // normal path adds a high shelf after the tone stack, and only the clean path a low shelf
    // after the output stage.
    const float p = clean ? cleanPot.highPassMix(c, u1) : normalPot.highPassMix(c, u1);
    const float y =
        clean ? cleanCoupling.processFirstOrder(c, p * 0.125f) : normalCoupling.processFirstOrder(c, p * 0.5f);
    const float u2 = tubes[kSecondTriode].processTriodeSag(y, nodes.w2, c);
    const float u3 = tubes[kThirdTriode].processOversampled(c, u2, nodes.w1);
    float t = tonestack.processSample(c, u3);
    if (!clean) {
        t = normalToneShelf.processFirstOrderUnflushed(c, t);
    }
    const float d = t * driveGain * 0.33f;

    // Each sample the section runs the feedback network, phase inversion, output stage, sag,
    // transformer and loop closing in this order, and closeLoop gets the transformer's output.
    section.runFeedbackNetwork(c);
    const PowerSection::PhaseInverterOutput phases = section.invertPhase(d, nodes.w1, c);
    const float o = section.driveOutputStage(phases, s0, c);
    float out = 0.25f * o;
    if (clean) {
        out = cleanOutputShelf.processFirstOrderUnflushed(c, out);
    }
    section.sag(out, c);
    const float r = section.transform(out, s0, c);
    section.closeLoop(r, c);
    return flushDenormal(r * outputGain);
}

// Both channels sit in lanes 0 and 1 and take the same steps as processSample; clean is read once
// per frame.
__m128 amp_03::processStereoFrame(__m128 x) noexcept {
    const __m128 s0 = stereoSupply(rectifier);
    const StereoSupplyNodes nodes = section.advanceStereoSupply(s0);

    const __m128 u1 = tubes[kInputStage].processStereoTriodeSag(x, nodes.w2);
    const __m128 p = clean ? cleanPot.stereoHighPassMix(u1) : normalPot.stereoHighPassMix(u1);
    const __m128 y = clean ? cleanCoupling.processStereoFirstOrder(_mm_mul_ps(p, _mm_set1_ps(0.125f)))
                           : normalCoupling.processStereoFirstOrder(_mm_mul_ps(p, _mm_set1_ps(0.5f)));
    const __m128 u2 = tubes[kSecondTriode].processStereoTriodeSag(y, nodes.w2);
    const __m128 u3 = tubes[kThirdTriode].processStereoOversampled(u2, nodes.w1);
    __m128 t = tonestack.processStereoLanes(u3);
    if (!clean) {
        t = normalToneShelf.processStereoFirstOrderUnflushed(t);
    }
    const __m128 d = _mm_mul_ps(_mm_mul_ps(t, _mm_set1_ps(driveGain)), _mm_set1_ps(0.33f));

    section.runFeedbackNetworkStereo();
    const PowerSection::StereoPhases phases = section.invertPhaseStereo(d, nodes.w1);
    const __m128 o = section.driveOutputStageStereo(phases, s0);
    __m128 out = _mm_mul_ps(_mm_set1_ps(0.25f), o);
    if (clean) {
        out = cleanOutputShelf.processStereoFirstOrderUnflushed(out);
    }
    section.sagStereo(out);
    const __m128 r = section.transformStereo(out, s0);
    section.closeLoopStereo(r);
    return flushDenormalLanes(_mm_mul_ps(r, _mm_set1_ps(outputGain)));
}

void amp_03::OnProcess(float** channels, int frames, int channelCount) noexcept {
    runChannels(
        channels, frames, channelCount, [this](float x, int c) { return processSample(x, c); },
        [this](__m128 x) { return processStereoFrame(x); });
    // The two shelves stepped unflushed per sample are flushed once per block.
    normalToneShelf.flushState();
    cleanOutputShelf.flushState();
}
