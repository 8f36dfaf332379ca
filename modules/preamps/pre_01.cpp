/*
 * Implements the pre_01 preamp: three triodes, a gain pot with a bright capacitor, a tone stack,
 * and one equaliser before and one after the chain. applyFloat moves the pot, sets the tone
 * controls or recomputes the module gain from the level and the stored gain. prepareBlocks sets up
 * the pot, re-sends the stored gain and level, then prepares the tone stack, the triodes and the
 * equalisers. liveFilter lets the layout module reach an equaliser by its record's byte offset.
 * OnProcess runs a two-channel block as stereo SIMD frames and any other block channel by channel
 * through the same chain.
 */
#include "modules/preamps/pre_01.h"

#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kPre01GainId = 0;
constexpr int kPre01BassId = 1;
constexpr int kPre01MiddleId = 2;
constexpr int kPre01TrebleId = 3;
constexpr int kPre01LevelId = 28;

// Re-sent after the gain pot's set-up: the gain re-sends the level itself.
constexpr std::array<int, 2> kPre01ResendIds{kPre01GainId, kPre01LevelId};

// The gain pot: a 1 Mohm pot with a 100 pF bright capacitor, tapered, no load.
constexpr float kPre01PotOhms = 1000000.0f;
constexpr float kPre01BrightFarads = 1e-10f;
constexpr float kPre01NoLoad = -1.0f;
// Applied before the input equaliser in both the scalar and the stereo path.
constexpr float kPre01InputScale = 0.25f;
constexpr float kPre01LevelOffsetDb = 32.0f;

using Pre01Data = Pre01PresetData;

// The two equalisers differ only in the sign of their third value, +6 against -6; the trailing
// counts of the three tube records equal the number of words listed.
constexpr std::array<LayoutField, 11> kPre01Layout{
    floatField(TMN_FIELD(Pre01Data, preampGain), kPre01GainId, 3.0f, kResendsLevel),
    floatField(TMN_FIELD(Pre01Data, outputLevel), kPre01LevelId, 0.0f),
    genfilterRecord(TMN_FIELD(Pre01Data, inputEqualiser), {qwxGenfilter::kEqualizer, 1445.0f, 6.0f, 0.7f, 0.0f}),
    genfilterRecord(TMN_FIELD(Pre01Data, outputEqualiser), {qwxGenfilter::kEqualizer, 1445.0f, -6.0f, 0.7f, 0.0f}),
    tonestackRecord(TMN_FIELD(Pre01Data, tonestack), {5.0f, 5.0f, 5.0f, 0.0f, 0}),
    floatView(TMN_SUBFIELD(Pre01Data, tonestack, bass), kPre01BassId),
    floatView(TMN_SUBFIELD(Pre01Data, tonestack, middle), kPre01MiddleId),
    floatView(TMN_SUBFIELD(Pre01Data, tonestack, treble), kPre01TrebleId),
    tubeRecord(TMN_FIELD(Pre01Data, stage1),
               {kTube12AX7Syl,
                {TubeWord{10, 175.0f}, TubeWord{20, 1.0f}, TubeWord{21, 1.0f}, TubeWord{22, 4.0f}, TubeWord{23, 0.25f},
                 TubeWord{24, 47.0f}, TubeWord{29, -9.0f}},
                7}),
    tubeRecord(TMN_FIELD(Pre01Data, stage2),
               {kTube12AX7Syl,
                {TubeWord{10, 375.0f}, TubeWord{20, 5.0f}, TubeWord{21, 1.0f}, TubeWord{23, 10.0f}, TubeWord{24, 67.0f},
                 TubeWord{28, 2.0f}, TubeWord{29, -8.0f}},
                7}),
    tubeRecord(TMN_FIELD(Pre01Data, stage3),
               {kTube12AX7Syl,
                {TubeWord{10, 375.0f}, TubeWord{20, 1.0f}, TubeWord{21, 1.0f}, TubeWord{24, 33.0f}, TubeWord{28, 2.0f},
                 TubeWord{31, 2006.0f, TubeWordKind::Int32}},
                6}),
};
static_assert(fitsBlock(kPre01Layout, sizeof(Pre01Data)));

}  // namespace

// The base class gets an empty resend list; prepareBlocks re-sends the ids itself once the pot is
// set up.
pre_01::pre_01(tmn::ModuleHost* host) : LayoutModule(host, "pre_01", kPre01Layout, {}, blockBytes(data), tubes) {
    finishConstruction();
}

void pre_01::applyFloat(int id, float value) {
    switch (id) {
    case kPre01GainId:
        gainControl.setPosition(value * 0.1f);
        break;
    case kPre01BassId:
        tonestack.setBass(value);
        break;
    case kPre01MiddleId:
        tonestack.setMiddle(value);
        break;
    case kPre01TrebleId:
        tonestack.setTreble(value);
        break;
    case kPre01LevelId:
        // The whole stored gain is subtracted: a gain of 3, the default, and a level of 0 give
        // gainFromDb(0 - 3 - 32), that is -35 dB.
        moduleGain = gainFromDb(value - data.preampGain - kPre01LevelOffsetDb);
        break;
    default:
        break;
    }
}

void pre_01::prepareBlocks(float rate) {
    // The pot's position is the stored gain times 0.1, so the default of 3 gives 0.3; it must be
    // set up before resendStored, which moves it again through applyFloat.
    gainControl.setup(0, true, rate, kPre01PotOhms, kPre01BrightFarads, data.preampGain * 0.1f, kPre01NoLoad);
    resendStored(kPre01ResendIds);
    tonestack.prepare(&data.tonestack, rate);
    prepareTube(tubes[kStage1], data.stage1, rate);
    prepareTube(tubes[kStage2], data.stage2, rate);
    prepareTube(tubes[kStage3], data.stage3, rate);
    prepareFilter(inputEqualiser, data.inputEqualiser, rate);
    prepareFilter(outputEqualiser, data.outputEqualiser, rate);
}

// Compares the record's byte offset in the preset-data block with each equaliser's offset; offsets
// of any other record yield nullptr.
qwxGenfilter* pre_01::liveFilter(int recordOffset) noexcept {
    if (recordOffset == static_cast<int>(offsetof(Pre01PresetData, inputEqualiser))) {
        return &inputEqualiser;
    }
    if (recordOffset == static_cast<int>(offsetof(Pre01PresetData, outputEqualiser))) {
        return &outputEqualiser;
    }
    return nullptr;
}

// Each sample is scaled by 0.25, then passes the input equaliser, stage 1, the pot's high-pass
// mix, stages 2 and 3, the tone stack and the output equaliser, and is scaled by the module gain;
// c selects each block's per-channel state.
float pre_01::processSample(float x, int c) noexcept {
    const float y = inputEqualiser.processSample(c, x * kPre01InputScale);
    const float a = gainControl.highPassMix(c, tubes[kStage1].processTriode(y, c));
    const float b = tubes[kStage3].processTriode(tubes[kStage2].processTriode(a, c), c);
    const float t = tonestack.processSample(c, b);
    return outputEqualiser.processSample(c, t) * moduleGain;
}

// The chain is the same as in processSample, with both channels in the lanes of one __m128.
__m128 pre_01::processStereoFrame(__m128 x) noexcept {
    const __m128 y = inputEqualiser.processStereoLanes(_mm_mul_ps(x, _mm_set1_ps(kPre01InputScale)));
    const __m128 a = gainControl.stereoHighPassMix(tubes[kStage1].processStereoTriode(y));
    const __m128 b = tubes[kStage3].processStereoTriode(tubes[kStage2].processStereoTriode(a));
    const __m128 t = tonestack.processStereoLanes(b);
    return _mm_mul_ps(outputEqualiser.processStereoLanes(t), _mm_set1_ps(moduleGain));
}

void pre_01::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // Only a two-channel block takes the stereo path; a mono or wider block runs each channel in
    // turn, passing its index as the channel.
    if (channelCount == 2) {
        runStereoFrames(channels[0], channels[1], frames, [this](__m128 x) { return processStereoFrame(x); });
        return;
    }
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(samples[i], c);
        }
    }
}
