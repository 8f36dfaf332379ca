#include "modules/amps/amp_03.h"

#include "dsp/foundation/denormals.h"
#include "modules/effects/fixed_filter.h"
#include "platform/decibels.h"
#include "platform/stored_switch.h"

namespace {

using namespace tmn;

constexpr int kBassId = 1;
constexpr int kMiddleId = 2;
constexpr int kTrebleId = 3;
constexpr int kCleanId = 4;
constexpr int kDriveId = 23;
constexpr int kLevelId = 28;
constexpr int kGainId = 106;
constexpr int kPresenceId = 199;

constexpr std::array<int, 4> kResendIds{kCleanId, kGainId, kLevelId, kDriveId};

constexpr float kLevelOffsetDb = -40.0f;
constexpr float kPotOhms = 1000000.0f;
constexpr float kCleanBrightFarads = 1e-10f;
constexpr float kNormalBrightFarads = 3e-10f;

using Data = Amp03PresetData;

constexpr TubeDefaults phaseInverterHalf(float plateLoad) {
    return {kTube12AX7Syl,
            {TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{21, 1.0f}, TubeWord{22, 1.0f}, TubeWord{24, plateLoad},
             TubeWord{28, 27.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
            7};
}

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 18> kLayout{
    floatField(TMN_FIELD(Data, gain), kGainId, 5.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Data, inputStage), {kTube12AX7Syl,
                                             {TubeWord{9, 0.75f}, TubeWord{10, 350.0f}, TubeWord{19, 2.0f},
                                              TubeWord{22, 1.0f}, TubeWord{23, 0.3f}, TubeWord{29, -3.0f}},
                                             6}),
    tubeRecord(TMN_FIELD(Data, secondTriode), {kTube12AX7Syl,
                                               {TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{22, 1.0f},
                                                TubeWord{23, 10.0f}, TubeWord{28, 2.0f}, TubeWord{29, -20.0f}},
                                               6}),
    tubeRecord(TMN_FIELD(Data, thirdTriode),
               {kTube12AX7Syl,
                {TubeWord{9, 0.75f}, TubeWord{10, 410.0f}, TubeWord{19, 2.0f}, TubeWord{21, 1.0f}, TubeWord{22, 2.0f},
                 TubeWord{23, 0.5f}, TubeWord{24, 50.0f}, TubeWord{28, 120.0f}, TubeWord{29, 0.0f}},
                9}),
    tubeRecord(TMN_FIELD(Data, positiveInput), phaseInverterHalf(82.0f)),
    tubeRecord(TMN_FIELD(Data, negativeInput), phaseInverterHalf(100.0f)),
    tubeRecord(TMN_FIELD(Data, outputStage),
               {kTube6V6GT,
                {TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{14, 0.25f}, TubeWord{15, 2.0f, TubeWordKind::Int32},
                 TubeWord{22, 0.0f}, TubeWord{23, 0.01f}, TubeWord{24, 1.0f}},
                7}),
    tonestackRecord(TMN_FIELD(Data, tonestack), {5.0f, 5.0f, 5.0f, 5.0f, 0}),
    floatView(TMN_SUBFIELD(Data, tonestack, bass), kBassId),
    floatView(TMN_SUBFIELD(Data, tonestack, middle), kMiddleId),
    floatView(TMN_SUBFIELD(Data, tonestack, treble), kTrebleId),
    floatView(TMN_SUBFIELD(Data, tonestack, ownerWord), kPresenceId),
    floatField(TMN_FIELD(Data, drive), kDriveId, 4.0f, kResendsLevel),
    powerSupplyRecord(TMN_FIELD(Data, supply), {2, 0, 0.02f, 0.0001f, 15.0f}),
    transformerRecord(TMN_FIELD(Data, transformer), {3}),
    switchField(TMN_FIELD(Data, clean), kCleanId, true, kResendsLevel),
    floatField(TMN_FIELD(Data, outputLevel), kLevelId, 0.0f),
    floatField(TMN_FIELD(Data, feedbackAmount), -1, 1.0f),
};
static_assert(fitsBlock(kLayout, sizeof(Data)));

// Presence network: 25 kohm pot, 4.7 kohm load, 100 nF, no taper; the loop gain counts both phase-inverter halves,
// factor 2; the output stage's rows blend at the supply value; two supply nodes.
constexpr PowerSectionConfig kSection{
    true, {25000.0f, 4700.0f, 1e-7f, false}, FeedbackGainForm::BothHalves, 2.0f, OutputRowBlend::Supply, 1.0f, 2};

}  // namespace

amp_03::amp_03(qwxGenericNative* engine)
    : LayoutModule(engine, "amp_03", kLayout, kResendIds, blockBytes(data), tubes),
      section(kSection, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier, transformer,
              &presence) {
    finishConstruction();
}

void amp_03::applyFloat(int id, float value) {
    switch (id) {
    case kBassId:
        tonestack.setBass(value);
        break;
    case kMiddleId:
        tonestack.setMiddle(value);
        break;
    case kTrebleId:
        tonestack.setTreble(value);
        break;
    case kDriveId:
        driveGain = 0.1f * value;
        break;
    case kLevelId:
        outputGain = gainFromDb(value - 0.5f * data.gain + kLevelOffsetDb);
        break;
    case kGainId:
        cleanPot.setPosition(0.1f * value);
        normalPot.setPosition(0.1f * value);
        break;
    case kPresenceId:
        section.setPresence(value);
        break;
    default:
        break;
    }
}

void amp_03::applySwitch(int, bool on) { clean = on; }

void amp_03::prepareBlocks(float rate) {
    cleanPot.setup(0, true, rate, kPotOhms, kCleanBrightFarads, 0.1f * data.gain, -1.0f);
    normalPot.setup(0, true, rate, kPotOhms, kNormalBrightFarads, 0.1f * data.gain, -1.0f);
    tonestack.prepare(&data.tonestack, rate);
    prepareTube(tubes[kInputStage], data.inputStage, rate);
    prepareTube(tubes[kSecondTriode], data.secondTriode, rate);
    prepareTube(tubes[kThirdTriode], data.thirdTriode, rate);
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        data.tonestack.ownerWord, data.feedbackAmount);
    setFixedFilter(cleanCoupling, rate, qwxGenfilter::kHighPass, 321.0f, 0.0f, 0.5f);
    setFixedFilter(cleanOutputShelf, rate, qwxGenfilter::kLowShelf, 200.0f, 4.0f, 0.5f);
    setFixedFilter(normalCoupling, rate, qwxGenfilter::kLowShelf, 350.0f, -6.0f, 0.5f);
    setFixedFilter(normalToneShelf, rate, qwxGenfilter::kHighShelf, 2500.0f, -6.0f, 0.5f);
}

float amp_03::processSample(float x, int c) noexcept {
    const float s0 = rectifier.supply(c);
    const SupplyNodes nodes = section.advanceSupply(s0, c);

    const float u1 = tubes[kInputStage].processTriodeSag(x, nodes.w2, c);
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

void amp_03::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // The channels run side by side, sample by sample: their chains are independent, so their steps overlap.
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channelCount; ++c) {
            channels[c][i] = processSample(channels[c][i], c);
        }
    }
    normalToneShelf.flushState();
    cleanOutputShelf.flushState();
}
