/*
 * Models a power-amp stage for the layout module: compressor, two triode stages, a push-pull
 * output stage, a filter before and after a transformer, and a supply whose sag feeds back into
 * every stage. applyFloat turns the drive and level parameters into a taper and a linear gain.
 * prepareBlocks builds every stage from its record in the block. Stereo runs in chunks of three
 * passes over SSE lanes that share the grid and stageOutput buffers; any other channel count goes
 * through processSample one sample at a time.
 */
#include "modules/power_amps/power_01.h"

#include "dsp/foundation/tapers.h"
#include "modules/family/stereo_frames.h"
#include "modules/family/supply_sag.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;

constexpr int kPower01DriveId = 23;
constexpr int kPower01LevelId = 28;

// The drive is the one parameter listed to be re-sent.
constexpr std::array<int, 1> kPower01ResendIds{kPower01DriveId};

using Power01Data = Power01PresetData;

// The stored fields, one line per member of the preset-data struct.
constexpr std::array<LayoutField, 13> kPower01Layout{
    floatField(TMN_FIELD(Power01Data, drive), kPower01DriveId, 3.0f, kResendsLevel),
    floatField(TMN_FIELD(Power01Data, outputLevel), kPower01LevelId, 0.0f),
    floatField(TMN_SUBFIELD(Power01Data, keptRecord, word0), -1, 0.0f),
    floatField(TMN_SUBFIELD(Power01Data, keptRecord, word1), -1, 10.0f),
    int32Field(TMN_SUBFIELD(Power01Data, keptRecord, word2), -1, 0),
    tubeRecord(TMN_FIELD(Power01Data, inputStage), {kTube12AX7Syl,
                                                    {TubeWord{7, 5.0f, TubeWordKind::Int32}, TubeWord{18, 3.0f},
                                                     TubeWord{28, 220.0f}, TubeWord{29, -15.0f}},
                                                    4}),
    tubeRecord(TMN_FIELD(Power01Data, secondTriode), {kTube12AX7Syl,
                                                      {TubeWord{7, 4.0f, TubeWordKind::Int32}, TubeWord{18, 3.0f},
                                                       TubeWord{20, 3.5f}, TubeWord{21, 1.0f}, TubeWord{29, -5.0f}},
                                                      5}),
    tubeRecord(TMN_FIELD(Power01Data, outputStage), {kTubeEL84, {}, 0}),
    simpleCompressorRecord(TMN_FIELD(Power01Data, compressor), {-48.0f, 15.0f, 0.0005f}),
    powerSupplyRecord(TMN_FIELD(Power01Data, supply), {1, 0, 0.05f, 0.0001f, 15.0f}),
    transformerRecord(TMN_FIELD(Power01Data, transformer), {5}),
    genfilterRecord(TMN_FIELD(Power01Data, afterTransformer), {qwxGenfilter::kLowShelf, 330.0f, 3.0f, 0.5f, 0.0f}),
    genfilterRecord(TMN_FIELD(Power01Data, beforeTransformer), {qwxGenfilter::kLowShelf, 180.0f, 3.0f, 0.5f, 0.0f}),
};
static_assert(fitsBlock(kPower01Layout, sizeof(Power01Data)));

}  // namespace

power_01::power_01(tmn::ModuleHost* host)
    : LayoutModule(host, "power_01", kPower01Layout, kPower01ResendIds, blockBytes(data), tubes) {
    finishConstruction();
}

void power_01::applyFloat(int id, float value) {
    switch (id) {
    case kPower01DriveId:
        // The drive is scaled by a tenth before the taper, so the default drive of 3 gives
        // reverseLogTaperSoft(0.3).
        driveTaper = reverseLogTaperSoft(0.1f * value);
        break;
    case kPower01LevelId:
        // The gain subtracts the drive and a fixed 32 dB. With level 0 and drive 3, the gain is
        // gainFromDb(-35). It reads data.drive, so the result depends on the drive stored at the
        // time the level is applied.
        outputGain = gainFromDb(value - data.drive - 32.0f);
        break;
    default:
        break;
    }
}

void power_01::prepareBlocks(float rate) {
    // One compressor per channel, each built from the same stored record.
    for (qwxSimpleCompressor& compressor : compressors) {
        compressor.prepare(&data.compressor, rate, true);
    }
    prepareFilter(afterTransformer, data.afterTransformer, rate);
    prepareFilter(beforeTransformer, data.beforeTransformer, rate);
    prepareTube(tubes[kInputStage], data.inputStage, rate);
    prepareTube(tubes[kSecondTriode], data.secondTriode, rate);
    prepareTube(tubes[kOutputStage], data.outputStage, rate);
    // The output stage is prepared from its tube after that tube has been prepared.
    outputStage.prepare(tubes[kOutputStage]);
    // The transformer learns whether the output tube is configured single-ended.
    transformer.prepare(&data.transformer.settings, rate, data.outputStage.configuration == kTubeConfigSingleEnded);
    rectifier.prepare(rate, &data.supply.settings);
}

// Maps a record's byte offset in the block to its live filter; any other offset answers null.
qwxGenfilter* power_01::liveFilter(int recordOffset) noexcept {
    if (recordOffset == static_cast<int>(offsetof(Power01PresetData, afterTransformer))) {
        return &afterTransformer;
    }
    if (recordOffset == static_cast<int>(offsetof(Power01PresetData, beforeTransformer))) {
        return &beforeTransformer;
    }
    return nullptr;
}

float power_01::processSample(float x, int c) noexcept {
    // The supply level is squared, and that value is passed to every stage of this sample.
    const float s0 = rectifier.supply(c);
    const float b = s0 * s0;
    const float compressed = compressors[static_cast<std::size_t>(c)].processSample(x);
    const float u1 = tubes[kInputStage].processTriodeSag(compressed, b, c);
    // The first stage's output is scaled by the drive taper and a fixed 0.33 before the second
    // triode.
    const float u2 = tubes[kSecondTriode].processTriodeSag(u1 * driveTaper * 0.33f, b, c);
    const float o = outputStage.process(u2, -u2, b, c);
    // A quarter of the output-stage signal drains the supply, so heavy output lowers the supply
    // seen by later samples.
    drainThenCharge(rectifier, c, 0.25f * o);
    const float e2 = beforeTransformer.processSample(c, o);
    const float r = transformer.processSample(e2, c, b);
    const float z = afterTransformer.processSample(c, r);
    return z * outputGain;
}

// The supply loop is the only pass with feedback between samples, so the per-sample filter and
// transformer work is kept out of it. The passes share grid and stageOutput and must run in this
// order.
void power_01::processStereoChunk(float* left, float* right, int count) noexcept {
    runInputStages(left, right, count);
    runSupplyLoop(count);
    runOutputStages(left, right, count);
}

void power_01::runInputStages(const float* left, const float* right, int count) noexcept {
    for (int i = 0; i < count; ++i) {
        const __m128 compressed =
            tube_lanes::pair(compressors[0].processSample(left[i]), compressors[1].processSample(right[i]));
        // grid first holds each frame's input-stage grid value for the supply loop.
        grid[i] = tubes[kInputStage].stereoGridInput(compressed);
    }
}

void power_01::runSupplyLoop(int count) noexcept {
    const __m128 drive = _mm_set1_ps(driveTaper);
    for (int i = 0; i < count; ++i) {
        const __m128 s0 = stereoSupply(rectifier);
        const __m128 b = _mm_mul_ps(s0, s0);
        const __m128 u1 = tubes[kInputStage].processStereoTriodeSagFromGrid(grid[i], b);
        const __m128 driven = _mm_mul_ps(_mm_mul_ps(u1, drive), _mm_set1_ps(0.33f));
        const __m128 u2 = tubes[kSecondTriode].processStereoTriodeSag(driven, b);
        const __m128 o = outputStage.processStereo(u2, negateLanes(u2), b);
        drainThenChargeStereo(rectifier, _mm_mul_ps(_mm_set1_ps(0.25f), o));
        stageOutput[i] = o;
        // grid is reused to hold the squared supply of each frame, which the transformer reads in
        // the output pass.
        grid[i] = b;
    }
}

void power_01::runOutputStages(float* left, float* right, int count) noexcept {
    const __m128 gain = _mm_set1_ps(outputGain);
    for (int i = 0; i < count; ++i) {
        const __m128 e2 = beforeTransformer.processStereoLanes(stageOutput[i]);
        const __m128 r = transformer.processStereoLanes(e2, grid[i]);
        const __m128 z = _mm_mul_ps(afterTransformer.processStereoLanes(r), gain);
        // Lane 0 carries the left channel and lane 1 the right.
        left[i] = _mm_cvtss_f32(z);
        right[i] = tube_lanes::lane1(z);
    }
}

void power_01::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // Exactly two channels take the chunked SSE path.
    if (channelCount == 2) {
        runStereoChunks(channels[0], channels[1], frames,
                        [this](float* left, float* right, int count) { processStereoChunk(left, right, count); });
        return;
    }
    // Any other channel count runs the per-sample chain channel by channel, with c selecting that
    // channel's state.
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(samples[i], c);
        }
    }
}
