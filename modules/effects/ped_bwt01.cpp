/*
 * Implements a three-triode overdrive module on top of LayoutModule. The layout table ties each
 * preset-data field to its default and id, and the constructor hands that table, the data block
 * and the tube array to the base. applyFloat turns each stored control value into cached gains and
 * filter settings. prepareBlocks sets every fixed filter, tube, tone stack and transformer for the
 * sample rate, then resends the stored controls. OnProcess runs each sample through one chain,
 * either per channel or with two channels in SIMD lanes, and mixes the result with the scaled dry
 * input.
 */
#include "modules/effects/ped_bwt01.h"

#include <bit>

#include "modules/effects/fixed_filter.h"
#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;
using PedBwt01Data = PedBwt01PresetData;

// Contents of the three reserved records, three 32-bit words each, copied in by uncheckedSpan; the
// float words are stored by bit pattern through std::bit_cast so the arrays stay constexpr.
constexpr std::array<std::int32_t, 3> kReservedWords1{std::bit_cast<std::int32_t>(1.5f),
                                                      std::bit_cast<std::int32_t>(0.5f), 2};
constexpr std::array<std::int32_t, 3> kReservedWords2{std::bit_cast<std::int32_t>(4.5f),
                                                      std::bit_cast<std::int32_t>(0.5f), 0};
constexpr std::array<std::int32_t, 3> kReservedWords3{0, std::bit_cast<std::int32_t>(0.5f), 1};

// Indices of the tube-record words that lowVoltageTriode overrides in each of the three valve
// stages.
constexpr int kPedBwt01SupplyWord = 10;
constexpr int kPedBwt01ClipSoftnessWord = 21;
constexpr int kAttenuationWord = 29;

// Builds one stage's tube defaults: the tube type plus three word overrides. Words 10 and 21 get
// the same 50 and 1.0 in every stage, and word 29 gets the per-stage dB; the trailing 3 matches
// the number of words listed.
constexpr TubeDefaults lowVoltageTriode(std::int32_t type, float attenuationDb) {
    return {type,
            {TubeWord{kPedBwt01SupplyWord, 50.0f}, TubeWord{kPedBwt01ClipSoftnessWord, 1.0f},
             TubeWord{kAttenuationWord, attenuationDb}},
            3};
}

// One entry per record or control, in the block's byte order, each with its default, so a fresh
// preset starts at gain 3, muffler 2, cool 0.5 and mix 100. The three floatView entries own no
// bytes of their own; ids 1-3 read and write the first three floats inside the tone-stack record.
constexpr std::array<LayoutField, 19> kPedBwt01Layout{
    genfilterRecord(TMN_FIELD(PedBwt01Data, filterA), {qwxGenfilter::kHighPass, 723.0f, 0.0f, 0.5f, 0.0f}),
    floatField(TMN_FIELD(PedBwt01Data, gain), ped_bwt01::kGainId, 3.0f).limitedTo(kKnobRange),
    genfilterRecord(TMN_FIELD(PedBwt01Data, filterB), {qwxGenfilter::kEqualizer, 2323.0f, 0.0f, 0.25f, 0.0f}),
    genfilterRecord(TMN_FIELD(PedBwt01Data, filterC), {qwxGenfilter::kHighPass, 5.0f, 0.0f, 0.5f, 0.0f}),
    genfilterRecord(TMN_FIELD(PedBwt01Data, postFilter), {qwxGenfilter::kEqualizer, 2340.0f, 4.0f, 0.25f, 0.0f}),
    tonestackRecord(TMN_FIELD(PedBwt01Data, toneStack), {5.0f, 5.0f, 5.0f, 0.0f, 3}),
    floatView(TMN_SUBFIELD(PedBwt01Data, toneStack, bass), ped_bwt01::kBassId),
    floatView(TMN_SUBFIELD(PedBwt01Data, toneStack, middle), ped_bwt01::kMiddleId),
    floatView(TMN_SUBFIELD(PedBwt01Data, toneStack, treble), ped_bwt01::kTrebleId),
    floatField(TMN_FIELD(PedBwt01Data, level), ped_bwt01::kLevelId, 0.0f),
    uncheckedSpan(TMN_FIELD(PedBwt01Data, reservedRecord1), {kReservedWords1.data(), 3}),
    uncheckedSpan(TMN_FIELD(PedBwt01Data, reservedRecord2), {kReservedWords2.data(), 3}),
    floatField(TMN_FIELD(PedBwt01Data, muffler), ped_bwt01::kMufflerId, 2.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(PedBwt01Data, cool), ped_bwt01::kCoolId, 0.5f).limitedTo(kKnobRange),
    tubeRecord(TMN_FIELD(PedBwt01Data, inputTube), lowVoltageTriode(kTube12AU7, -6.0f)),
    tubeRecord(TMN_FIELD(PedBwt01Data, firstDistortionTube), lowVoltageTriode(kTube12AU7, -3.0f)),
    tubeRecord(TMN_FIELD(PedBwt01Data, secondDistortionTube), lowVoltageTriode(kTube12AX7Syl, -7.0f)),
    uncheckedSpan(TMN_FIELD(PedBwt01Data, reservedRecord3), {kReservedWords3.data(), 3}),
    floatField(TMN_FIELD(PedBwt01Data, mix), ped_bwt01::kMixId, 100.0f),
};
// Build-time guard: fitsBlock checks the whole layout against the 1144-byte block size.
static_assert(fitsBlock(kPedBwt01Layout, sizeof(PedBwt01Data)));

// Ids that prepareBlocks feeds back through applyFloat. The tone-stack ids 1-3 are not listed,
// because the tone stack receives its whole record through toneStack.prepare instead.
constexpr std::array<int, 5> kPedBwt01Resends{ped_bwt01::kGainId, ped_bwt01::kLevelId, ped_bwt01::kMufflerId,
                                              ped_bwt01::kCoolId, ped_bwt01::kMixId};

// The smallest transformer: size 0 would bypass it.
constexpr std::int32_t kSmallestTransformer = 1;

}  // namespace

// finishConstruction runs in the body, after the base and every member have been constructed.
ped_bwt01::ped_bwt01(tmn::ModuleHost* host)
    : LayoutModule(host, "ped_bwt01", kPedBwt01Layout, {}, blockBytes(data), tubes) {
    finishConstruction();
}

// Turns one control value into cached state; any other id, such as a filter or tube record, falls
// to default and changes nothing here.
void ped_bwt01::applyFloat(int id, float value) {
    switch (id) {
    case kGainId:
        // Gain sets the drive into the first distortion triode and moves both gain-dependent low
        // passes together: gain 3 gives drive 0.3 and corners at 8500 - 750 = 7750 Hz, while gain
        // 10 gives 6000 Hz.
        driveGain = value * 0.1f;
        inputLowPass.setFrequency(8500.0f - 250.0f * value);
        outputLowPass.setFrequency(8500.0f - 250.0f * value);
        break;
    case kMufflerId:
        // Muffler scales the transformer input, and compensation undoes that scale after the
        // transformer, so the knob changes how hard the transformer is driven rather than the
        // level. Muffler 2 gives drive 0.3 and compensation about 3.33; at knob 0 the +1 keeps the
        // drive at 0.1, so the division never sees zero.
        transformerDrive = (value + 1.0f) * 0.1f;
        compensation = 1.0f / transformerDrive;
        break;
    case kCoolId:
        // Cool moves four filters at once: at cool 2 the 550 Hz peak gets +3 dB gain and -2 dB
        // level, the 850 Hz shelf +1 dB and the 2500 Hz treble shelf -0.5 dB.
        coolPeak.setGainDb(1.5f * value);
        coolPeak.setLevelDb(-value);
        coolShelf.setGainDb(0.5f * value);
        trebleShelf.setGainDb(-0.25f * value);
        break;
    case kBassId:
        toneStack.setBass(value);
        break;
    case kMiddleId:
        toneStack.setMiddle(value);
        break;
    case kTrebleId:
        toneStack.setTreble(value);
        break;
    case kLevelId:
        // The level is offset by 20 dB, so the default 0 gives gainFromDb(-20).
        outputGain = gainFromDb(value - 20.0f);
        break;
    case kMixId:
        // Mix in percent splits into wet and dry weights that always sum to 1: mix 100 gives 1 and
        // 0, and mix 25 gives 0.25 and 0.75.
        wetGain = value * 0.01f;
        dryGain = 1.0f - wetGain;
        break;
    default:
        break;
    }
}

void ped_bwt01::prepareBlocks(float rate) {
    // The 1000 Hz corners of both low passes hold only until resendStored below passes the stored
    // gain to applyFloat, which sets the gain-dependent corner.
    setFixedFilter(inputLowPass, rate, qwxGenfilter::kLowPass, 1000.0f, 0.0f, 0.5f);
    setFixedFilter(outputLowPass, rate, qwxGenfilter::kLowPass, 1000.0f, 0.0f, 0.5f);
    setFixedFilter(interStage, rate, qwxGenfilter::kLowPass, 5000.0f, 0.0f, 0.5f);
    // Each tube is prepared from its own record, so the array order must stay kInputStage,
    // kFirstDistortion, kSecondDistortion.
    prepareTube(tubes[kInputStage], data.inputTube, rate);
    prepareTube(tubes[kFirstDistortion], data.firstDistortionTube, rate);
    prepareTube(tubes[kSecondDistortion], data.secondDistortionTube, rate);
    setFixedFilter(coolPeak, rate, qwxGenfilter::kEqualizer, 550.0f, 0.0f, 0.35f);
    setFixedFilter(coolShelf, rate, qwxGenfilter::kHighShelf, 850.0f, 0.0f, 0.5f);
    setFixedFilter(trebleShelf, rate, qwxGenfilter::kHighShelf, 2500.0f, 0.0f, 0.5f);
    // Runs after the fixed filters are set, so the frequencies and gains that applyFloat writes
    // come after setFixedFilter's fixed values, not before.
    resendStored(kPedBwt01Resends);
    toneStack.prepare(&data.toneStack, rate);
    // recordFilters follows the order filterA, filterB, filterC, postFilter; liveFilter depends on
    // index 3 being postFilter.
    prepareFilter(recordFilters[0], data.filterA, rate);
    prepareFilter(recordFilters[1], data.filterB, rate);
    prepareFilter(recordFilters[2], data.filterC, rate);
    prepareFilter(recordFilters[3], data.postFilter, rate);
    // The transformer is always prepared at size 1 from this local record, whatever the preset
    // holds, with false as its last flag.
    const TransformerSettings smallest{kSmallestTransformer};
    transformer.prepare(&smallest, rate, false);
}

// Maps a record's byte offset to its live filter. Only postFilter's offset, 112, returns
// recordFilters[3]; any other offset, including filterA's 0, gives nullptr.
qwxGenfilter* ped_bwt01::liveFilter(int recordOffset) noexcept {
    return recordOffset == static_cast<int>(offsetof(PedBwt01Data, postFilter)) ? &recordFilters[3] : nullptr;
}

// Every block keeps separate state per channel index c, so calling it for one channel never
// disturbs another.
float ped_bwt01::processSample(float x, int c) noexcept {
    const float a = inputLowPass.processSample(c, x);
    const float b = coolShelf.processFirstOrder(c, a);
    const float cooled = coolPeak.processSample(c, b);
    const float t1 = tubes[kInputStage].processTriode(cooled, c);
    // driveGain is scaled by a further 0.3, so at gain 3 the first distortion triode receives 0.09
    // times the input triode's output.
    const float t2 = tubes[kFirstDistortion].processTriode(t1 * driveGain * 0.3f, c);
    const float t3 = interStage.processSample(c, t2);
    const float t4 = tubes[kSecondDistortion].processTriode(t3, c);
    const float t5 = outputLowPass.processSample(c, t4);
    const float t6 = transformer.processSample(t5 * transformerDrive, c, 1.0f) * compensation;
    const float t7 = toneStack.processSample(c, t6);
    const float y = trebleShelf.processFirstOrder(c, t7);
    // The dry path, the raw input times 10 times dryGain, is subtracted from 0.3 times the wet
    // signal; at mix 100 dryGain is 0 and only the wet path remains, then both are scaled by the
    // level gain.
    return (0.3f * y * wetGain - 10.0f * x * dryGain) * outputGain;
}

// Left is in lane 0 and right in lane 1; each filter and tube step runs on both lanes at once.
__m128 ped_bwt01::processStereoFrame(__m128 x) noexcept {
    using tube_lanes::lane1;
    using tube_lanes::pair;
    const __m128 a = inputLowPass.processStereoLanes(x);
    const __m128 b = coolShelf.processStereoFirstOrder(a);
    const __m128 cooled = coolPeak.processStereoLanes(b);
    const __m128 t1 = tubes[kInputStage].processStereoTriode(cooled);
    const __m128 driven = _mm_mul_ps(_mm_mul_ps(t1, _mm_set1_ps(driveGain)), _mm_set1_ps(0.3f));
    const __m128 t2 = tubes[kFirstDistortion].processStereoTriode(driven);
    const __m128 t3 = interStage.processStereoLanes(t2);
    const __m128 t4 = tubes[kSecondDistortion].processStereoTriode(t3);
    const __m128 t5 = _mm_mul_ps(outputLowPass.processStereoLanes(t4), _mm_set1_ps(transformerDrive));
    // The transformer has no lane-wise call, so each lane goes through processSample with its own
    // channel index, and pair rebuilds the vector; lane 0 must stay channel 0 and lane 1 channel
    // 1.
    const __m128 transformed =
        pair(transformer.processSample(_mm_cvtss_f32(t5), 0, 1.0f), transformer.processSample(lane1(t5), 1, 1.0f));
    const __m128 t6 = _mm_mul_ps(transformed, _mm_set1_ps(compensation));
    const __m128 t7 = toneStack.processStereoLanes(t6);
    const __m128 y = trebleShelf.processStereoFirstOrder(t7);
    const __m128 wet = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.3f), y), _mm_set1_ps(wetGain));
    // Same sign and factor 10 on the dry path as in processSample, so the mono and stereo paths
    // give the same result per channel.
    const __m128 dry = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(10.0f), x), _mm_set1_ps(dryGain));
    return _mm_mul_ps(_mm_sub_ps(wet, dry), _mm_set1_ps(outputGain));
}

// Exactly two channels take the SIMD path through runStereoFrames; any other count runs
// processSample channel by channel, with c selecting that channel's filter state.
void ped_bwt01::OnProcess(float** channels, int frames, int channelCount) noexcept {
    if (channelCount == 2) {
        runStereoFrames(channels[0], channels[1], frames, [this](__m128 x) { return processStereoFrame(x); });
        return;
    }
    // With zero channels or zero frames, the loops leave the buffers untouched.
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(samples[i], c);
        }
    }
}
