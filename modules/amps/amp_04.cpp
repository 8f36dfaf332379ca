/*
 * Builds amp_04 from its stored preset-data block and runs it one sample at a time or one stereo
 * frame at a time. The layout table sets each stored field's default and control id. applyFloat
 * and applySwitch turn control values into block settings or cached gains, and prepareBlocks
 * builds every block from the stored data at a given rate. Both processing paths read the
 * rectifier's supply first and load it with the scaled output afterwards, so each sample's sag
 * depends on earlier output.
 */
#include "modules/amps/amp_04.h"

#include "dsp/foundation/denormals.h"
#include "modules/effects/fixed_filter.h"
#include "modules/family/stereo_frames.h"
#include "modules/family/supply_sag.h"
#include "platform/decibels.h"
#include "platform/stored_switch.h"

namespace {

using namespace tmn;

constexpr int kAmp04BassId = 1;
constexpr int kAmp04MiddleId = 2;
constexpr int kAmp04TrebleId = 3;
constexpr int kAmp04CleanId = 4;
constexpr int kAmp04DriveId = 23;
constexpr int kAmp04LevelId = 28;
constexpr int kAmp04GainId = 106;

// Control ids passed to the base class for resending. The cached level gain reads the stored gain
// and Clean values, so it stays stale until the level is applied again.
constexpr std::array<int, 4> kAmp04ResendIds{kAmp04CleanId, kAmp04GainId, kAmp04LevelId, kAmp04DriveId};

// With level 0 and gain 5, Clean on gives 0 - 2.5 - 32 = -34.5 dB and Clean off gives 0 - 2.5 - 38
// = -40.5 dB.
constexpr float kCleanLevelOffsetDb = -32.0f;
constexpr float kNormalLevelOffsetDb = -38.0f;
constexpr float kAmp04PotOhms = 1000000.0f;
constexpr float kAmp04BrightFarads = 1e-10f;

using Amp04Data = Amp04PresetData;

// The last number is how many listed words are set. softLimit adds word 21 at 1.0 and raises the
// count from 3 to 4, and outputLevelDb fills word 29.
constexpr TubeDefaults triode(bool softLimit, float outputLevelDb) {
    if (softLimit) {
        return {
            kTube7025, {TubeWord{9, 0.85f}, TubeWord{10, 410.0f}, TubeWord{21, 1.0f}, TubeWord{29, outputLevelDb}}, 4};
    }
    return {kTube7025, {TubeWord{9, 0.85f}, TubeWord{10, 410.0f}, TubeWord{29, outputLevelDb}}, 3};
}

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 14> kAmp04Layout{
    floatField(TMN_FIELD(Amp04Data, gain), kAmp04GainId, 5.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Amp04Data, inputStage), triode(false, -10.0f)),
    tubeRecord(TMN_FIELD(Amp04Data, secondTriode), triode(true, -14.0f)),
    tubeRecord(TMN_FIELD(Amp04Data, thirdTriode), triode(true, -11.0f)),
    tubeRecord(TMN_FIELD(Amp04Data, outputStage),
               {kTubeEL84, {TubeWord{9, 0.85f}, TubeWord{15, 3.0f, TubeWordKind::Int32}, TubeWord{24, 4.0f}}, 3}),
    tonestackRecord(TMN_FIELD(Amp04Data, tonestack), {5.0f, 5.0f, 5.0f, 0.0f, 1}),
    floatView(TMN_SUBFIELD(Amp04Data, tonestack, bass), kAmp04BassId),
    floatView(TMN_SUBFIELD(Amp04Data, tonestack, middle), kAmp04MiddleId),
    floatView(TMN_SUBFIELD(Amp04Data, tonestack, treble), kAmp04TrebleId),
    floatField(TMN_FIELD(Amp04Data, drive), kAmp04DriveId, 4.0f, kResendsLevel),
    powerSupplyRecord(TMN_FIELD(Amp04Data, supply), {1, 0, 0.05f, 0.0001f, 15.0f}),
    transformerRecord(TMN_FIELD(Amp04Data, transformer), {3}),
    switchField(TMN_FIELD(Amp04Data, clean), kAmp04CleanId, true, kResendsLevel),
    floatField(TMN_FIELD(Amp04Data, outputLevel), kAmp04LevelId, 0.0f),
};
static_assert(fitsBlock(kAmp04Layout, sizeof(Amp04Data)));

}  // namespace

amp_04::amp_04(tmn::ModuleHost* host)
    : LayoutModule(host, "amp_04", kAmp04Layout, kAmp04ResendIds, blockBytes(data), tubes) {
    finishConstruction();
}

// Ids not listed are ignored. For example, drive 4 gives driveGain 0.4 and gain 5 puts the pot at
// 0.5.
void amp_04::applyFloat(int id, float value) {
    switch (id) {
    case kAmp04BassId:
        tonestack.setBass(value);
        break;
    case kAmp04MiddleId:
        tonestack.setMiddle(value);
        break;
    case kAmp04TrebleId:
        tonestack.setTreble(value);
        break;
    case kAmp04DriveId:
        driveGain = 0.1f * value;
        break;
    case kAmp04LevelId: {
        // Uses the stored Clean word, not the cached clean flag.
        const float offset = data.clean == kSwitchOn ? kCleanLevelOffsetDb : kNormalLevelOffsetDb;
        outputGain = gainFromDb(value - 0.5f * data.gain + offset);
        break;
    }
    case kAmp04GainId:
        pot.setPosition(0.1f * value);
        break;
    default:
        break;
    }
}

// Every switch id sets Clean, since Clean is the layout's only switch field.
void amp_04::applySwitch(int, bool on) { clean = on; }

void amp_04::prepareBlocks(float rate) {
    // The pot starts at 0.1 x the stored gain, so gain 5 gives 0.5.
    pot.setup(0, true, rate, kAmp04PotOhms, kAmp04BrightFarads, 0.1f * data.gain, -1.0f);
    tonestack.prepare(&data.tonestack, rate);
    prepareTube(tubes[kInputStage], data.inputStage, rate);
    prepareTube(tubes[kSecondTriode], data.secondTriode, rate);
    prepareTube(tubes[kThirdTriode], data.thirdTriode, rate);
    setFixedFilter(cleanOutputShelf, rate, qwxGenfilter::kLowShelf, 200.0f, 4.0f, 0.5f);
    prepareTube(tubes[kOutputStage], data.outputStage, rate);
    // The output stage is prepared from tubes[kOutputStage] only after that tube is prepared. The
    // transformer is told whether the output record is single-ended.
    outputStage.prepare(tubes[kOutputStage]);
    rectifier.prepare(rate, &data.supply.settings);
    transformer.prepare(&data.transformer.settings, rate, data.outputStage.configuration == kTubeConfigSingleEnded);
    setFixedFilter(normalCoupling, rate, qwxGenfilter::kHighPass, 321.0f, 0.0f, 0.5f);
}

float amp_04::processSample(float x, int c) noexcept {
    const float s0 = rectifier.supply(c);
    const SupplyNodes nodes = advanceSupplyNodes(rectifier, c, s0, 2);

    const float u1 = tubes[kInputStage].processTriodeSag(x, nodes.w2, c);
    // Clean takes the bright high-pass mix scaled by 1/8. Otherwise it takes the plain divider
    // followed by the 321 Hz high pass.
    const float y = clean ? pot.highPassMix(c, u1) * 0.125f : normalCoupling.processFirstOrder(c, pot.plainDivider(u1));
    const float u2 = tubes[kSecondTriode].processTriodeSag(y, nodes.w2, c);
    const float u3 = tubes[kThirdTriode].processTriodeSag(u2, nodes.w1, c);
    const float t = tonestack.processSample(c, u3) * driveGain;
    // The output stage is driven push-pull with t and -t.
    float o = outputStage.process(t, -t, s0, c);
    if (clean) {
        o = cleanOutputShelf.processFirstOrderUnflushed(c, o);
    }
    const float out = 0.25f * o;
    // The rectifier is loaded with the output before the transformer runs, so the next sample's
    // supply reflects it.
    drainThenCharge(rectifier, c, out);
    const float r = transformer.processSample(out, c, s0);
    return flushDenormal(r * outputGain * 8.0f);
}

// Mirrors processSample on lanes 0 and 1. The Clean branch is chosen once for both lanes.
__m128 amp_04::processStereoFrame(__m128 x) noexcept {
    const __m128 s0 = stereoSupply(rectifier);
    const StereoSupplyNodes nodes = advanceTwoStereoSupplyNodes(rectifier, s0);

    const __m128 u1 = tubes[kInputStage].processStereoTriodeSag(x, nodes.w2);
    const __m128 y = clean ? _mm_mul_ps(pot.stereoHighPassMix(u1), _mm_set1_ps(0.125f))
                           : normalCoupling.processStereoFirstOrder(pot.stereoPlainDivider(u1));
    const __m128 u2 = tubes[kSecondTriode].processStereoTriodeSag(y, nodes.w2);
    const __m128 u3 = tubes[kThirdTriode].processStereoTriodeSag(u2, nodes.w1);
    const __m128 t = _mm_mul_ps(tonestack.processStereoLanes(u3), _mm_set1_ps(driveGain));
    __m128 o = outputStage.processStereo(t, negateLanes(t), s0);
    if (clean) {
        o = cleanOutputShelf.processStereoFirstOrderUnflushed(o);
    }
    const __m128 out = _mm_mul_ps(_mm_set1_ps(0.25f), o);
    drainThenChargeStereo(rectifier, out);
    const __m128 r = transformer.processStereoLanes(out, s0);
    return flushDenormalLanes(_mm_mul_ps(_mm_mul_ps(r, _mm_set1_ps(outputGain)), _mm_set1_ps(8.0f)));
}

void amp_04::OnProcess(float** channels, int frames, int channelCount) noexcept {
    runChannels(
        channels, frames, channelCount, [this](float x, int c) { return processSample(x, c); },
        [this](__m128 x) { return processStereoFrame(x); });
    // The shelf's per-sample steps skip denormal flushing, so its state is flushed once after each
    // block.
    cleanOutputShelf.flushState();
}
