/*
 * Drives two qwxSimpleCompressor objects, one per channel, from one settings record. It serves
 * both compressor_simple and limiter, which differ only in their table's defaults. Knob values for
 * the curve factor and attack are converted to and from stored words by toStoredWord and
 * fromStoredWord. applyFloat then rebuilds the curves or sets the smoothing from the block.
 * Construction and each rebuild end with updateMakeUp, because the make-up gain depends on the
 * current gain table.
 */
#include "modules/effects/compressor_simple.h"

#include "platform/decibels.h"

namespace {

using namespace tmn;
using CompressorSimpleData = CompressorSimplePresetData;

// The input level at which the make-up gain brings the output to the output level.
constexpr float kReferenceLevel = 0.125f;

// One module's table: the settings record with its defaults, the parameters viewing its words, the output level and
// the meter reading.
constexpr std::array<LayoutField, 6> makeSimpleCompressorLayout(SimpleCompressorDefaults defaults) {
    return {
        simpleCompressorRecord(TMN_FIELD(CompressorSimpleData, settings), defaults),
        floatView(TMN_SUBFIELD(CompressorSimpleData, settings, threshold), compressor_simple::kThresholdId),
        floatView(TMN_SUBFIELD(CompressorSimpleData, settings, curveFactor), compressor_simple::kCompressionId)
            .convertingStoredWord()
            .limitedTo(1.0, 100000.0),
        floatView(TMN_SUBFIELD(CompressorSimpleData, settings, smoothing), compressor_simple::kAttackId)
            .convertingStoredWord()
            .limitedTo(0.0, 1.0),
        floatField(TMN_FIELD(CompressorSimpleData, outputLevel), compressor_simple::kOutputLevelId, 0.0f),
        unstoredParameter(compressor_simple::kGainReductionId, FieldType::Float).answering(false, true),
    };
}

constexpr std::array<LayoutField, 6> kCompressorLayout = makeSimpleCompressorLayout({-48.0f, 500.0f, 0.000505f});
constexpr std::array<LayoutField, 6> kLimiterLayout = makeSimpleCompressorLayout({-16.0f, 5000.0f, 0.00067f});
static_assert(fitsBlock(kCompressorLayout, sizeof(CompressorSimpleData)));
static_assert(fitsBlock(kLimiterLayout, sizeof(CompressorSimpleData)));

// k = 100 x knob, at least 1 (NaN as 1).
float curveFactorOfKnob(float knob) noexcept {
    const float k = 100.0f * knob;
    // Example: knob 5 gives k = 500; knob 0.005 gives 0.5, which is raised to 1.
    return k >= 1.0f ? k : 1.0f;
}

// The attack knob 0..10 as the smoothing coefficient at 44100 Hz (0.001 at 0, 0.000109 at 10) and back.
float smoothingOfKnob(float knob) noexcept { return (10.0f - 0.9f * knob) * 0.1f * 0.0009900001f + 0.00001f; }
float knobOfSmoothing(float smoothing) noexcept {
    // The inverse of smoothingOfKnob: 0.001 gives (10 − 0.00099 × 1010.1009 × 10) × 1.1111112 ≈ 0,
    // and 0.000109 gives about 10.
    return (10.0f - (smoothing - 0.00001f) * 1010.1009f * 10.0f) * 1.1111112f;
}

}  // namespace

compressor_simple::compressor_simple(tmn::ModuleHost* host)
    : compressor_simple(host, "compressor_simple", kCompressorLayout) {}

compressor_simple::compressor_simple(tmn::ModuleHost* host, const char* registryName, PresetLayout layout)
    : LayoutModule(host, registryName, layout, {}, blockBytes(data), {}) {
    finishConstruction();
    for (qwxSimpleCompressor& compressor : compressors) {
        // Prepared at their current rate, so the gain table exists before updateMakeUp divides by
        // it.
        compressor.prepare(&data.settings, compressor.sampleRate(), true);
    }
    updateMakeUp();
}

limiter::limiter(tmn::ModuleHost* host) : compressor_simple(host, "limiter", kLimiterLayout) {}

// The value argument is not used: every case reads the block instead.
void compressor_simple::applyFloat(int id, float) {
    switch (id) {
    case kCompressionId:
    case kThresholdId:
        rebuildCurves();
        break;
    case kAttackId:
        for (qwxSimpleCompressor& compressor : compressors) {
            compressor.setSmoothing(data.settings.smoothing);
        }
        break;
    case kOutputLevelId:
        updateMakeUp();
        break;
    default:
        break;
    }
}

// Only channel 0's reduction is reported.
float compressor_simple::readFloat(int id) { return id == kGainReductionId ? compressors[0].gainReductionDb() : 0.0f; }

float compressor_simple::toStoredWord(int id, float value) {
    // Only the curve factor and attack views are marked as converting in the table; every id other
    // than kCompressionId gets the smoothing mapping.
    return id == kCompressionId ? curveFactorOfKnob(value) : smoothingOfKnob(value);
}

float compressor_simple::fromStoredWord(int id, float word) {
    // A knob below 0.01 is stored as 1 and reads back as 0.01, since the floor in
    // curveFactorOfKnob is not undone.
    return id == kCompressionId ? word * 0.01f : knobOfSmoothing(word);
}

void compressor_simple::rebuildCurves() {
    for (qwxSimpleCompressor& compressor : compressors) {
        // false keeps the envelopes, unlike the calls in construction and prepareBlocks, which
        // pass true.
        compressor.prepare(&data.settings, compressor.sampleRate(), false);
    }
    updateMakeUp();
}

void compressor_simple::updateMakeUp() noexcept {
    // Example: with an output level of 0 dB and a table value of 0.5 at 0.125, makeUp is 1 / 0.5 =
    // 2.
    makeUp = gainFromDb(data.outputLevel) / compressors[0].table().lookup(kReferenceLevel);
}

void compressor_simple::prepareBlocks(float rate) {
    for (qwxSimpleCompressor& compressor : compressors) {
        compressor.prepare(&data.settings, rate, true);
    }
    updateMakeUp();
}

void compressor_simple::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        qwxSimpleCompressor& compressor = compressors[static_cast<std::size_t>(c)];
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            // Each channel has its own compressor, and every output is scaled by the same make-up
            // gain.
            samples[i] = compressor.processSample(samples[i]) * makeUp;
        }
    }
}
