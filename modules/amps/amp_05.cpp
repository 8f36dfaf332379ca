#include "modules/amps/amp_05.h"

#include <initializer_list>

#include "dsp/foundation/denormals.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kBassId = 1;
constexpr int kMiddleId = 2;
constexpr int kTrebleId = 3;
constexpr int kDriveId = 23;
constexpr int kLevelId = 28;
constexpr int kGainId = 106;

// Re-sent after the output shelf is set up, so that the drive's shelf gain stands.
constexpr std::array<int, 3> kResendIds{kGainId, kLevelId, kDriveId};

constexpr float kLevelOffsetDb = 36.0f;
constexpr float kPotOhms = 1000000.0f;
constexpr float kBrightFarads = 1.7e-10f;
constexpr float kNoLoad = -1.0f;
constexpr float kShelfHz = 230.0f;
constexpr float kShelfBoostDb = 12.0f;  // at drive 0; each unit of drive takes 0.5 dB off
constexpr float kScreenStageInputScale = 0.03125f;
constexpr float kOutputScale = 4.0f;

using Data = Amp05PresetData;

// A preamp valve stage: word 7 at 5 and word 9 at 0.75, then its own words.
constexpr TubeDefaults preampStage(std::initializer_list<TubeWord> own) {
    TubeDefaults defaults{kTube12AX7Syl, {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}}, 2};
    for (const TubeWord& word : own) {
        defaults.words[static_cast<std::size_t>(defaults.wordCount++)] = word;
    }
    return defaults;
}

constexpr TubeDefaults phaseInverterHalf(float plateLoad) {
    return {
        kTube12AX7Syl,
        {TubeWord{9, 0.75f}, TubeWord{10, 380.0f}, TubeWord{21, 1.0f}, TubeWord{22, 1.0f}, TubeWord{23, 0.0f},
         TubeWord{24, plateLoad}, TubeWord{28, 27.0f}, TubeWord{29, 0.0f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}},
        9};
}

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 16> kLayout{
    floatField(TMN_FIELD(Data, gain), kGainId, 5.0f, kResendsLevel),
    tubeRecord(TMN_FIELD(Data, inputStage), preampStage({TubeWord{10, 310.0f}, TubeWord{20, 1.0f}, TubeWord{21, 0.0f},
                                                         TubeWord{23, 0.5f}, TubeWord{29, -6.0f}})),
    tubeRecord(TMN_FIELD(Data, secondTriode),
               preampStage({TubeWord{10, 290.0f}, TubeWord{20, 1.0f}, TubeWord{21, 1.0f}, TubeWord{23, 0.3f},
                            TubeWord{28, 220.0f}, TubeWord{29, -14.0f}})),
    tubeRecord(TMN_FIELD(Data, thirdStage),
               preampStage({TubeWord{10, 283.0f}, TubeWord{19, 2.0f}, TubeWord{20, 1.0f}, TubeWord{21, 1.0f},
                            TubeWord{23, 0.5f}, TubeWord{28, 20.0f}, TubeWord{29, -20.0f},
                            TubeWord{31, 2006.0f, TubeWordKind::Int32}})),
    tubeRecord(TMN_FIELD(Data, fourthStage), preampStage({TubeWord{10, 283.0f}, TubeWord{20, 1.0f}, TubeWord{21, 1.0f},
                                                          TubeWord{28, 20.0f}, TubeWord{29, -12.0f}})),
    floatField(TMN_FIELD(Data, drive), kDriveId, 4.0f, kResendsLevel),
    tonestackRecord(TMN_FIELD(Data, tonestack), {5.0f, 5.0f, 5.0f, 0.0f, 1}),
    floatView(TMN_SUBFIELD(Data, tonestack, bass), kBassId),
    floatView(TMN_SUBFIELD(Data, tonestack, middle), kMiddleId),
    floatView(TMN_SUBFIELD(Data, tonestack, treble), kTrebleId),
    tubeRecord(TMN_FIELD(Data, negativeInput), phaseInverterHalf(100.0f)),
    tubeRecord(TMN_FIELD(Data, positiveInput), phaseInverterHalf(82.0f)),
    tubeRecord(TMN_FIELD(Data, outputStage),
               {kTubeEL84,
                {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{9, 0.75f}, TubeWord{15, 2.0f, TubeWordKind::Int32}},
                3}),
    powerSupplyRecord(TMN_FIELD(Data, supply), {2, 0, 0.02f, 0.0001f, 15.0f}),
    transformerRecord(TMN_FIELD(Data, transformer), {5}),
    floatField(TMN_FIELD(Data, outputLevel), kLevelId, 0.0f),
};
static_assert(fitsBlock(kLayout, sizeof(Data)));

// No feedback loop: the section's steps run with the loop open; the transformer takes 0.125 x the shelf's output.
constexpr PowerSectionConfig kSection{
    false, {0.0f, 0.0f, 0.0f, false}, FeedbackGainForm::BothHalves, 1.0f, OutputRowBlend::Supply, 0.125f, 2};

}  // namespace

amp_05::amp_05(qwxGenericNative* engine)
    : LayoutModule(engine, "amp_05", kLayout, {}, blockBytes(data), tubes),
      section(kSection, tubes[kPositiveInput], tubes[kNegativeInput], tubes[kOutputStage], rectifier, transformer,
              nullptr) {
    finishConstruction();
}

void amp_05::applyFloat(int id, float value) {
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
        outputShelf.setGainDb(kShelfBoostDb - 0.5f * value);
        break;
    case kLevelId:
        outputGain = gainFromDb(value - 0.5f * data.gain - kLevelOffsetDb);
        break;
    case kGainId:
        gainPot.setPosition(0.1f * value);
        break;
    default:
        break;
    }
}

void amp_05::prepareBlocks(float rate) {
    gainPot.setup(0, true, rate, kPotOhms, kBrightFarads, 0.1f * data.gain, kNoLoad);
    outputShelf.setSampleRate(rate);
    outputShelf.setType(qwxGenfilter::kLowShelf);
    outputShelf.setFrequency(kShelfHz);
    outputShelf.setGainDb(kShelfBoostDb);
    resendStored(kResendIds);
    tonestack.prepare(&data.tonestack, rate);
    prepareTube(tubes[kInputStage], data.inputStage, rate);
    prepareTube(tubes[kSecondTriode], data.secondTriode, rate);
    prepareTube(tubes[kThirdStage], data.thirdStage, rate);
    prepareTube(tubes[kFourthStage], data.fourthStage, rate);
    section.prepare(
        rate,
        {data.positiveInput, data.negativeInput, data.outputStage, data.supply.settings, data.transformer.settings},
        0.0f, 0.0f);
}

float amp_05::processSample(float x, int c) noexcept {
    const float s0 = rectifier.supply(c);
    const SupplyNodes nodes = section.advanceSupply(s0, c);
    const float u1 = tubes[kInputStage].processTriodeSag(x, nodes.w2, c);
    const float p = gainPot.highPassMix(c, u1);
    const float u2 = tubes[kSecondTriode].processTriodeSag(p, nodes.w2, c);
    const float u3 = tubes[kThirdStage].processScreenSag(u2 * kScreenStageInputScale, nodes.w1, c);
    const float u4 = tubes[kFourthStage].processScreenSag(u3, nodes.w1, c);
    const float d = tonestack.processSample(c, u4) * driveGain;

    const float o = section.driveOutputStage(section.invertPhase(d, nodes.w1, c), s0, c);
    outputStageProbe[c] = o;
    const float z = outputShelf.processFirstOrderUnflushed(c, -o);
    section.sag(z, c);
    const float r = section.transform(z, s0, c);
    return flushDenormal(kOutputScale * r) * outputGain;
}

void amp_05::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // The channels run side by side, sample by sample: their chains are independent, so their steps overlap.
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channelCount; ++c) {
            channels[c][i] = processSample(channels[c][i], c);
        }
    }
    outputShelf.flushState();
}
