/*
 * Runs power_02's power amplifier. The layout table declares the stored fields and their defaults.
 * applyFloat and applySwitch turn control changes into cached factors and the Clean flag, and
 * prepareBlocks builds the valves, filters, compressors, supply and transformer from the preset
 * data. OnProcess sends stereo audio through a three-pass SIMD path and any other channel count
 * through processSample one sample at a time. Both paths read the supply before the valves and
 * charge it after the output stage, so each sample's sag comes from the sample before.
 */
#include "modules/power_amps/power_02.h"

#include "dsp/foundation/tapers.h"
#include "modules/family/stereo_frames.h"
#include "modules/family/supply_sag.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kPower02DriveId = 23;
constexpr int kPower02LevelId = 28;
constexpr int kPower02CleanId = 121;

constexpr std::array<int, 2> kPower02ResendIds{kPower02DriveId, kPower02LevelId};

using Power02Data = Power02PresetData;

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 12> kPower02Layout{
    floatField(TMN_FIELD(Power02Data, drive), kPower02DriveId, 2.0f, kResendsLevel),
    floatField(TMN_FIELD(Power02Data, outputLevel), kPower02LevelId, 0.0f),
    tubeRecord(TMN_FIELD(Power02Data, inputTriode),
               {kTube12AX7Syl, {TubeWord{18, 3.0f}, TubeWord{20, 5.0f}, TubeWord{29, -6.0f}}, 3}),
    tubeRecord(TMN_FIELD(Power02Data, secondTriode),
               {kTube12AU7, {TubeWord{18, 3.0f}, TubeWord{20, 4.5f}, TubeWord{29, -3.0f}}, 3}),
    tubeRecord(TMN_FIELD(Power02Data, outputStage),
               {kTubeEL34, {TubeWord{23, 0.01f}, TubeWord{31, 2006.0f, TubeWordKind::Int32}}, 2}),
    simpleCompressorRecord(TMN_FIELD(Power02Data, compressor), {15.0f, 20.0f, 0.00001f}),
    genfilterRecord(TMN_FIELD(Power02Data, shape), {qwxGenfilter::kLowShelf, 80.0f, 5.0f, 0.5f, 0.0f}),
    genfilterRecord(TMN_FIELD(Power02Data, clean), {qwxGenfilter::kEqualizer, 2350.0f, 0.0f, 0.4f, 0.0f}),
    genfilterRecord(TMN_FIELD(Power02Data, normal), {qwxGenfilter::kLowShelf, 375.0f, -6.0f, 0.7f, 16.0f}),
    switchField(TMN_FIELD(Power02Data, cleanSwitch), kPower02CleanId, true),
    transformerRecord(TMN_FIELD(Power02Data, transformer), {3}),
    powerSupplyRecord(TMN_FIELD(Power02Data, supply), {4, 0, 0.04f, 0.0004f, 15.0f}),
};
static_assert(fitsBlock(kPower02Layout, sizeof(Power02Data)));

}  // namespace

power_02::power_02(tmn::ModuleHost* host)
    : LayoutModule(host, "power_02", kPower02Layout, kPower02ResendIds, blockBytes(data), tubes) {
    finishConstruction();
}

void power_02::applyFloat(int id, float value) {
    switch (id) {
    case kPower02DriveId:
        // A knob of 0 to 10 becomes an argument of 0 to 1 for the taper.
        driveTaper = reverseLogTaperSoft(0.1f * value);
        break;
    case kPower02LevelId:
        // Reads the stored drive, not a drive argument, so this gain goes stale if drive changes
        // and level is not applied again afterwards. With the defaults, drive 2 and level 0, the
        // gain is gainFromDb(0 - 1 - 34), or -35 dB.
        outputGain = gainFromDb(value - 0.5f * data.drive - 34.0f);
        break;
    default:
        break;
    }
}

void power_02::applySwitch(int id, bool on) {
    if (id == kPower02CleanId) {
        clean = on;
    }
}

void power_02::prepareBlocks(float rate) {
    // The flag is read again from the stored word, so a prepare overrides any earlier applySwitch.
    clean = data.cleanSwitch == kSwitchOn;
    prepareTube(tubes[kInputTriode], data.inputTriode, rate);
    prepareTube(tubes[kSecondTriode], data.secondTriode, rate);
    prepareTube(tubes[kOutputStage], data.outputStage, rate);
    // Must follow the output tube's prepare, because the step is set up from that tube.
    outputStage.prepare(tubes[kOutputStage]);
    prepareFilter(cleanFilter, data.clean, rate);
    prepareFilter(normalFilter, data.normal, rate);
    for (qwxSimpleCompressor& compressor : compressors) {
        // Both channels read the one settings record, but each compressor object keeps its own
        // state.
        compressor.prepare(&data.compressor, rate, true);
    }
    prepareFilter(shapeFilter, data.shape, rate);
    rectifier.prepare(rate, &data.supply.settings);
    // The transformer is told whether the output-stage record is set to single-ended.
    transformer.prepare(&data.transformer.settings, rate, data.outputStage.configuration == kTubeConfigSingleEnded);
}

qwxGenfilter* power_02::liveFilter(int recordOffset) noexcept {
    // Maps a record's byte offset to the live filter built from it (576, 612 or 648 by the
    // header's static_asserts). Any other offset gives null.
    if (recordOffset == static_cast<int>(offsetof(Power02PresetData, shape))) {
        return &shapeFilter;
    }
    if (recordOffset == static_cast<int>(offsetof(Power02PresetData, clean))) {
        return &cleanFilter;
    }
    if (recordOffset == static_cast<int>(offsetof(Power02PresetData, normal))) {
        return &normalFilter;
    }
    return nullptr;
}

float power_02::processSample(float x, int c) noexcept {
    // This is the supply of channel c as the previous sample left it. Its square b is the sag
    // value that every later block of this sample receives.
    const float s0 = rectifier.supply(c);
    const float b = s0 * s0;
    const float u1 = tubes[kInputTriode].processTriodeSag(x, b, c);
    const float u2 = tubes[kSecondTriode].processTriodeSag(u1 * driveTaper, b, c);
    const float y = compressors[static_cast<std::size_t>(c)].processSample(u2);
    float o = 0.0f;
    // Clean drives the push-pull halves with an eighth of the voicing filter's output and then
    // scales the result by 32. For example, a filter output of 0.8 becomes 0.1 and -0.1 on the two
    // halves.
    if (clean) {
        const float a = 0.125f * cleanFilter.processSample(c, y);
        o = 32.0f * outputStage.process(a, -a, b, c);
    } else {
        const float f = normalFilter.processSample(c, y);
        o = outputStage.process(f, -f, b, c);
    }
    // Charges the supply with this sample's output-stage value after every valve above has read
    // it, so the next sample sees the new level.
    drainThenCharge(rectifier, c, o);
    const float r = transformer.processSample(o, c, b);
    const float z = shapeFilter.processSample(c, r);
    return z * outputGain;
}

void power_02::processStereoChunk(float* left, float* right, int count) noexcept {
    for (int i = 0; i < count; ++i) {
        // First pass: the grid input takes no supply value, so it can be computed for all frames
        // before the supply loop.
        grid[i] = tubes[kInputTriode].stereoGridInput(tube_lanes::pair(left[i], right[i]));
    }
    runSupplyLoop(count);
    runOutputStages(left, right, count);
}

void power_02::runSupplyLoop(int count) noexcept {
    using tube_lanes::lane1;
    using tube_lanes::pair;
    const __m128 drive = _mm_set1_ps(driveTaper);
    // Frames must run strictly in order, because each frame's supply comes from the charge the
    // frame before left.
    for (int i = 0; i < count; ++i) {
        const __m128 s0 = stereoSupply(rectifier);
        const __m128 b = _mm_mul_ps(s0, s0);
        const __m128 u1 = tubes[kInputTriode].processStereoTriodeSagFromGrid(grid[i], b);
        const __m128 u2 = tubes[kSecondTriode].processStereoTriodeSag(_mm_mul_ps(u1, drive), b);
        // The compressors work on scalars, lane 0 for the left channel and lane 1 for the right,
        // and are packed back into a pair.
        const __m128 y = pair(compressors[0].processSample(_mm_cvtss_f32(u2)), compressors[1].processSample(lane1(u2)));
        __m128 o;
        if (clean) {
            const __m128 a = _mm_mul_ps(_mm_set1_ps(0.125f), cleanFilter.processStereoLanes(y));
            o = _mm_mul_ps(_mm_set1_ps(32.0f), outputStage.processStereo(a, negateLanes(a), b));
        } else {
            const __m128 f = normalFilter.processStereoLanes(y);
            o = outputStage.processStereo(f, negateLanes(f), b);
        }
        drainThenChargeStereo(rectifier, o);
        stageOutput[i] = o;
        // The input triode has already consumed grid[i], so the slot is reused to hold b for the
        // transformer in the last pass.
        grid[i] = b;
    }
}

void power_02::runOutputStages(float* left, float* right, int count) noexcept {
    const __m128 gain = _mm_set1_ps(outputGain);
    for (int i = 0; i < count; ++i) {
        // Third pass: b comes back from grid[i], so the transformer sees the same sag value the
        // valves used for this frame.
        const __m128 r = transformer.processStereoLanes(stageOutput[i], grid[i]);
        const __m128 z = _mm_mul_ps(shapeFilter.processStereoLanes(r), gain);
        left[i] = _mm_cvtss_f32(z);
        right[i] = tube_lanes::lane1(z);
    }
}

void power_02::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // Two channels go through processStereoChunk, whose scratch arrays hold kStereoChunkFrames
    // frames.
    if (channelCount == 2) {
        runStereoChunks(channels[0], channels[1], frames,
                        [this](float* left, float* right, int count) { processStereoChunk(left, right, count); });
        return;
    }
    // Any other channel count runs processSample channel by channel, with each channel's samples
    // in order.
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(samples[i], c);
        }
    }
}
