#include "modules/amps/amp_04.h"

#include "dsp/foundation/denormals.h"
#include "modules/effects/fixed_filter.h"
#include "modules/family/supply_sag.h"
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

constexpr std::array<int, 4> kResendIds{kCleanId, kGainId, kLevelId, kDriveId};

constexpr float kCleanLevelOffsetDb = -32.0f;
constexpr float kNormalLevelOffsetDb = -38.0f;
constexpr float kPotOhms = 1000000.0f;
constexpr float kBrightFarads = 1e-10f;

using Data = Amp04PresetData;

constexpr TubeDefaults triode(bool softLimit, float outputLevelDb) {
    if (softLimit) {
        return {
            kTube7025, {TubeWord{9, 0.85f}, TubeWord{10, 410.0f}, TubeWord{21, 1.0f}, TubeWord{29, outputLevelDb}}, 4};
    }
    return {kTube7025, {TubeWord{9, 0.85f}, TubeWord{10, 410.0f}, TubeWord{29, outputLevelDb}}, 3};
}

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 14> kLayout{
    floatField(TMN_FIELD(Data, gain), kGainId, 5.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Data, inputStage), triode(false, -10.0f)),
    tubeRecord(TMN_FIELD(Data, secondTriode), triode(true, -14.0f)),
    tubeRecord(TMN_FIELD(Data, thirdTriode), triode(true, -11.0f)),
    tubeRecord(TMN_FIELD(Data, outputStage),
               {kTubeEL84, {TubeWord{9, 0.85f}, TubeWord{15, 3.0f, TubeWordKind::Int32}, TubeWord{24, 4.0f}}, 3}),
    tonestackRecord(TMN_FIELD(Data, tonestack), {5.0f, 5.0f, 5.0f, 0.0f, 1}),
    floatView(TMN_SUBFIELD(Data, tonestack, bass), kBassId),
    floatView(TMN_SUBFIELD(Data, tonestack, middle), kMiddleId),
    floatView(TMN_SUBFIELD(Data, tonestack, treble), kTrebleId),
    floatField(TMN_FIELD(Data, drive), kDriveId, 4.0f, kResendsLevel),
    powerSupplyRecord(TMN_FIELD(Data, supply), {1, 0, 0.05f, 0.0001f, 15.0f}),
    transformerRecord(TMN_FIELD(Data, transformer), {3}),
    switchField(TMN_FIELD(Data, clean), kCleanId, true, kResendsLevel),
    floatField(TMN_FIELD(Data, outputLevel), kLevelId, 0.0f),
};
static_assert(fitsBlock(kLayout, sizeof(Data)));

}  // namespace

amp_04::amp_04(qwxGenericNative* engine)
    : LayoutModule(engine, "amp_04", kLayout, kResendIds, blockBytes(data), tubes) {
    finishConstruction();
}

void amp_04::applyFloat(int id, float value) {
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
    case kLevelId: {
        const float offset = data.clean == kSwitchOn ? kCleanLevelOffsetDb : kNormalLevelOffsetDb;
        outputGain = gainFromDb(value - 0.5f * data.gain + offset);
        break;
    }
    case kGainId:
        pot.setPosition(0.1f * value);
        break;
    default:
        break;
    }
}

void amp_04::applySwitch(int, bool on) { clean = on; }

void amp_04::prepareBlocks(float rate) {
    pot.setup(0, true, rate, kPotOhms, kBrightFarads, 0.1f * data.gain, -1.0f);
    tonestack.prepare(&data.tonestack, rate);
    prepareTube(tubes[kInputStage], data.inputStage, rate);
    prepareTube(tubes[kSecondTriode], data.secondTriode, rate);
    prepareTube(tubes[kThirdTriode], data.thirdTriode, rate);
    setFixedFilter(cleanOutputShelf, rate, qwxGenfilter::kLowShelf, 200.0f, 4.0f, 0.5f);
    prepareTube(tubes[kOutputStage], data.outputStage, rate);
    outputStage.prepare(tubes[kOutputStage]);
    rectifier.prepare(rate, &data.supply.settings);
    transformer.prepare(&data.transformer.settings, rate, data.outputStage.configuration == kTubeConfigSingleEnded);
    setFixedFilter(normalCoupling, rate, qwxGenfilter::kHighPass, 321.0f, 0.0f, 0.5f);
}

float amp_04::processSample(float x, int c) noexcept {
    const float s0 = rectifier.supply(c);
    const SupplyNodes nodes = advanceSupplyNodes(rectifier, c, s0, 2);

    const float u1 = tubes[kInputStage].processTriodeSag(x, nodes.w2, c);
    const float y = clean ? pot.highPassMix(c, u1) * 0.125f : normalCoupling.processFirstOrder(c, pot.plainDivider(u1));
    const float u2 = tubes[kSecondTriode].processTriodeSag(y, nodes.w2, c);
    const float u3 = tubes[kThirdTriode].processTriodeSag(u2, nodes.w1, c);
    const float t = tonestack.processSample(c, u3) * driveGain;
    float o = outputStage.process(t, -t, s0, c);
    if (clean) {
        o = cleanOutputShelf.processFirstOrderUnflushed(c, o);
    }
    const float out = 0.25f * o;
    drainThenCharge(rectifier, c, out);
    const float r = transformer.processSample(out, c, s0);
    return flushDenormal(r * outputGain * 8.0f);
}

void amp_04::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // The channels run side by side, sample by sample: their chains are independent, so their steps overlap.
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channelCount; ++c) {
            channels[c][i] = processSample(channels[c][i], c);
        }
    }
    cleanOutputShelf.flushState();
}
