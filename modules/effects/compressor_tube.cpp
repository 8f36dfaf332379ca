/*
 * Runs the valve compressor module: a layout table maps the preset block's fields to parameter ids
 * and defaults. Parameter changes arrive in applyFloat and applySwitch, which cache the drive, the
 * output gain, the detector settings and the bass-cut corner. prepareBlocks builds both triode
 * stages, the transformer and the high pass for a sample rate, then resends stored values so the
 * caches match the block. OnProcess cuts the buffer into chunks of at most kChunk frames, and each
 * chunk makes three passes. The input stage runs for every frame, then the detector runs over the
 * collected keys, then the output stage. The stageOutput, keys and gains arrays carry each chunk's
 * frames between the passes.
 */
#include "modules/effects/compressor_tube.h"

#include <algorithm>
#include <cmath>

#include "engine/log/trace_log.h"
#include "modules/effects/fixed_filter.h"
#include "modules/effects/rms_detector_steps.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;
using CompressorTubeData = CompressorTubePresetData;

// Word indices inside a tube record that the stage defaults below override.
constexpr int kCharacterPresetWord = 7;
constexpr int kCompressorTubeSupplyWord = 10;
constexpr int kCompressorTubeClipSoftnessWord = 21;
constexpr int kCathodeCapacitorWord = 23;
constexpr int kGridResistorWord = 28;
constexpr int kUnbypassedWord = 31;
constexpr int kInputTrimWord = 32;

// The input triode overrides four words, and the trailing 4 is the number of entries in the list.
constexpr TubeDefaults kInputStageDefaults{
    kTube12AX7Syl,
    {TubeWord{kCompressorTubeSupplyWord, 450.0f}, TubeWord{kCompressorTubeClipSoftnessWord, 1.0f},
     TubeWord{kCathodeCapacitorWord, 0.01f}, TubeWord{kGridResistorWord, 1.0f}},
    4};
// The output triode overrides seven words, and the trailing 7 is their count.
constexpr TubeDefaults kOutputStageDefaults{
    kTube12AX7Syl,
    {TubeWord{kCompressorTubeSupplyWord, 450.0f}, TubeWord{kCompressorTubeClipSoftnessWord, 1.0f},
     TubeWord{kCharacterPresetWord, 2.0f, TubeWordKind::Int32}, TubeWord{kCathodeCapacitorWord, 0.01f},
     TubeWord{kGridResistorWord, 1.0f}, TubeWord{kUnbypassedWord, 2006.0f, TubeWordKind::Int32},
     TubeWord{kInputTrimWord, -16.0f}},
    7};

// Eleven entries, of which ten are stored in the block. The gain-reduction parameter has no field
// and is only read through readFloat.
constexpr std::array<LayoutField, 11> kCompressorTubeLayout{
    floatField(TMN_FIELD(CompressorTubeData, attack), compressor_tube::kAttackId, 10.0f),
    floatField(TMN_FIELD(CompressorTubeData, release), compressor_tube::kReleaseId, 100.0f),
    floatField(TMN_FIELD(CompressorTubeData, threshold), compressor_tube::kThresholdId, -24.0f),
    floatField(TMN_FIELD(CompressorTubeData, ratio), compressor_tube::kCompressionId, 4.0f),
    tubeRecord(TMN_FIELD(CompressorTubeData, inputStage), kInputStageDefaults),
    tubeRecord(TMN_FIELD(CompressorTubeData, outputStage), kOutputStageDefaults),
    transformerRecord(TMN_FIELD(CompressorTubeData, transformer), {3}),
    floatField(TMN_FIELD(CompressorTubeData, saturation), compressor_tube::kSaturationId, 0.0f),
    switchField(TMN_FIELD(CompressorTubeData, bassCut), compressor_tube::kBassCutId, true),
    floatField(TMN_FIELD(CompressorTubeData, outputLevel), compressor_tube::kOutputLevelId, 0.0f),
    unstoredParameter(compressor_tube::kGainReductionId, FieldType::Float).answering(false, false),
};
// Checked at compile time, so a field placed past the end of the 584-byte block fails the build.
static_assert(fitsBlock(kCompressorTubeLayout, sizeof(CompressorTubeData)));

// Groups of ids that prepareBlocks re-applies after rebuilding the blocks, in a fixed order.
constexpr std::array<int, 1> kBassCutResend{compressor_tube::kBassCutId};
constexpr std::array<int, 1> kSaturationResend{compressor_tube::kSaturationId};
constexpr std::array<int, 4> kCompressorTubeDetectorResends{compressor_tube::kAttackId, compressor_tube::kReleaseId,
                                                            compressor_tube::kCompressionId,
                                                            compressor_tube::kThresholdId};
constexpr std::array<int, 1> kCompressorTubeLevelResend{compressor_tube::kOutputLevelId};

// The valves run their table at full supply.
constexpr float kCompressorTubeFullSupply = 1.0f;
// The transformer's drive.
constexpr float kTransformerDrive = 1.0f;
// Headroom of the output level, dB.
constexpr float kOutputLevelOffset = 12.0f;

}  // namespace

compressor_tube::compressor_tube(tmn::ModuleHost* host)
    : LayoutModule(host, "compressor_tube", kCompressorTubeLayout, {}, blockBytes(data), tubes) {
    finishConstruction();
}

void compressor_tube::applyFloat(int id, float value) {
    // Attack, release, ratio and threshold go to the detector first; a true result means the id
    // was handled there.
    if (applyDetectorSetting(detector, id, value)) {
        return;
    }
    switch (id) {
    case kOutputLevelId:
        // The 12 dB headroom means a stored level of 0 dB gives gainFromDb(12).
        outputGain = gainFromDb(value + kOutputLevelOffset);
        break;
    case kSaturationId:
        // The 0.1 offset keeps the drive above zero for knob values from 0 to 10. Knob 0 gives a
        // drive of 0.1 and an inverse of 10; knob 10 gives 10.1 and about 0.099.
        drive = value + 0.1f;
        inverseDrive = 1.0f / drive;
        break;
    default:
        break;
    }
}

void compressor_tube::applySwitch(int id, bool on) {
    if (id == kBassCutId) {
        // Only the detector key passes this filter, so the switch changes what the detector hears
        // and not the audio path.
        bassCutHighPass.setFrequency(on ? 200.0f : 10.0f);
    }
}

// Every id other than gain reduction reads 0.
float compressor_tube::readFloat(int id) { return id == kGainReductionId ? gainReductionReading(detector) : 0.0f; }

void compressor_tube::prepareStage(std::size_t stage, const TubeParameters& record, float rate) {
    // The copy lets the preset block keep its stored output level. For example, mu 100 sets the
    // stage's level to dbFromGain(0.02). A non-finite or non-positive mu keeps the record's own
    // level and logs the stage number counted from 1.
    TubeParameters copy = record;
    if (std::isfinite(record.mu) && record.mu > 0.0f) {
        copy.outputLevelDb = dbFromGain(2.0f / record.mu);
    } else {
        pbLog(LogLevel::Warning,
              "compressor_tube: valve stage %d has no positive amplification factor; its own "
              "output level is kept",
              static_cast<int>(stage) + 1);
    }
    prepareTube(tubes[stage], copy, rate);
}

void compressor_tube::prepareBlocks(float rate) {
    // The order matters: the stages come first, then the transformer and the filter, then the
    // resends. Each resend recomputes a cache from the now-prepared blocks.
    prepareStage(kInputStage, data.inputStage, rate);
    prepareStage(kOutputStage, data.outputStage, rate);
    for (qwxTube& tube : tubes) tube.restTriodeSag(kCompressorTubeFullSupply);  // silence gives silence at once
    transformer.prepare(&data.transformer.settings, rate, false);
    // The filter is created at 10 Hz; the bass-cut resend just after it then sets the corner the
    // stored switch asks for.
    setFixedFilter(bassCutHighPass, rate, qwxGenfilter::kHighPass, 10.0f, 0.0f, 0.5f);
    resendStored(kBassCutResend);
    resendStored(kSaturationResend);
    // The rate is set before the attack, release, ratio and threshold are resent, so they are
    // applied at the new rate. resetState then clears the envelope.
    detector.setSampleRate(rate);
    resendStored(kCompressorTubeDetectorResends);
    detector.resetState();
    resendStored(kCompressorTubeLevelResend);
}

float compressor_tube::inputStage(float x, int c, float& key) noexcept {
    // The signal is scaled by drive going into the triode and by inverseDrive coming out, so the
    // net level is about the same and only the curve's shape changes with saturation. The returned
    // value is unfiltered, while key receives the high-passed copy.
    const float a = tubes[kInputStage].processTriodeSag(drive * x, kCompressorTubeFullSupply, c) * inverseDrive;
    key = bassCutHighPass.processFirstOrder(c, a);
    return a;
}

float compressor_tube::outputStage(float gain, float a, int c) noexcept {
    // The detector gain multiplies the signal before the output triode, so gain reduction also
    // lowers how hard that valve is driven.
    const float y = tubes[kOutputStage].processTriodeSag(drive * gain * a, kCompressorTubeFullSupply, c) * inverseDrive;
    return transformer.processSample(y, c, kTransformerDrive) * outputGain;
}

void compressor_tube::runDetector(int count, bool stereo) noexcept {
    for (int i = 0; i < count; ++i) {
        // Lane 0 holds the left key. Mono feeds the same key to both detector inputs.
        const float left = _mm_cvtss_f32(keys[i]);
        const float right = stereo ? tube_lanes::lane1(keys[i]) : left;
        // The detector's state advances one frame per call, so this pass must visit the frames in
        // order.
        gains[i] = static_cast<float>(detector.pairGain(left, right));
    }
}

void compressor_tube::processMonoChunk(float* samples, int count) noexcept {
    for (int i = 0; i < count; ++i) {
        float key = 0.0f;
        // _mm_set_ss puts the value in lane 0 and zeroes the other lanes.
        stageOutput[i] = _mm_set_ss(inputStage(samples[i], 0, key));
        keys[i] = _mm_set_ss(key);
    }
    runDetector(count, false);
    for (int i = 0; i < count; ++i) {
        samples[i] = outputStage(gains[i], _mm_cvtss_f32(stageOutput[i]), 0);
    }
}

void compressor_tube::processStereoChunk(float* left, float* right, int count) noexcept {
    using tube_lanes::lane1;
    using tube_lanes::pair;
    // The scalar caches are broadcast once per chunk, so all lanes use the same drive and supply.
    const __m128 fullSupply = _mm_set1_ps(kCompressorTubeFullSupply);
    const __m128 driveLanes = _mm_set1_ps(drive);
    const __m128 inverseDriveLanes = _mm_set1_ps(inverseDrive);
    for (int i = 0; i < count; ++i) {
        // pair packs left into lane 0 and right into lane 1, so each channel's arithmetic stays in
        // its own lane.
        const __m128 x = _mm_mul_ps(driveLanes, pair(left[i], right[i]));
        const __m128 a = _mm_mul_ps(tubes[kInputStage].processStereoTriodeSag(x, fullSupply), inverseDriveLanes);
        stageOutput[i] = a;
        keys[i] = bassCutHighPass.processStereoFirstOrder(a);
    }
    runDetector(count, true);
    for (int i = 0; i < count; ++i) {
        // Both lanes take the same gain, so the two channels are compressed together.
        const __m128 driven = _mm_mul_ps(_mm_mul_ps(driveLanes, _mm_set1_ps(gains[i])), stageOutput[i]);
        const __m128 y = _mm_mul_ps(tubes[kOutputStage].processStereoTriodeSag(driven, fullSupply), inverseDriveLanes);
        // The transformer works one sample at a time, so the lanes are unpacked and each is passed
        // with its channel index.
        left[i] = transformer.processSample(_mm_cvtss_f32(y), 0, kTransformerDrive) * outputGain;
        right[i] = transformer.processSample(lane1(y), 1, kTransformerDrive) * outputGain;
    }
}

void compressor_tube::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // For example, 150 frames give chunks of 64, 64 and 22. Fewer than two channels runs channel 0
    // alone; otherwise only channels 0 and 1 are processed.
    for (int start = 0; start < frames; start += kChunk) {
        const int count = std::min(kChunk, frames - start);
        if (channelCount < 2) {
            processMonoChunk(channels[0] + start, count);
        } else {
            processStereoChunk(channels[0] + start, channels[1] + start, count);
        }
    }
}
