/*
 * Runs a linked RMS compressor. Parameter changes reach the qwxCompressorRMS detector through
 * applyDetectorSetting, except the output level, which becomes a linear gain. prepareBlocks sets
 * the rate, resends the stored detector settings, clears the detector and resends the level.
 * OnProcess feeds sample pairs to the detector and scales both samples by the output gain.
 */
#include "modules/effects/compressor2.h"

#include <array>

#include "modules/effects/rms_detector_steps.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;
using Compressor2Data = Compressor2PresetData;

constexpr std::array<LayoutField, 6> kCompressor2Layout{
    floatField(TMN_FIELD(Compressor2Data, attack), compressor2::kAttackId, 10.0f),
    floatField(TMN_FIELD(Compressor2Data, release), compressor2::kReleaseId, 100.0f),
    floatField(TMN_FIELD(Compressor2Data, threshold), compressor2::kThresholdId, -24.0f),
    floatField(TMN_FIELD(Compressor2Data, ratio), compressor2::kCompressionId, 4.0f),
    floatField(TMN_FIELD(Compressor2Data, outputLevel), compressor2::kOutputLevelId, 0.0f),
    unstoredParameter(compressor2::kGainReductionId, FieldType::Float).answering(false, true),
};
static_assert(fitsBlock(kCompressor2Layout, sizeof(Compressor2Data)));

// Resent after the rate is set, so the detector takes them again at its new rate.
constexpr std::array<int, 4> kCompressor2DetectorResends{compressor2::kAttackId, compressor2::kReleaseId,
                                                         compressor2::kCompressionId, compressor2::kThresholdId};
constexpr std::array<int, 1> kCompressor2LevelResend{compressor2::kOutputLevelId};

}  // namespace

compressor2::compressor2(tmn::ModuleHost* host)
    : LayoutModule(host, "compressor2", kCompressor2Layout, {}, blockBytes(data), {}) {
    finishConstruction();
}

void compressor2::applyFloat(int id, float value) {
    // The output level is set only when the detector did not take the id.
    if (!applyDetectorSetting(detector, id, value) && id == kOutputLevelId) {
        outputGain = gainFromDb(value);
    }
}

float compressor2::readFloat(int id) { return id == kGainReductionId ? gainReductionReading(detector) : 0.0f; }

void compressor2::prepareBlocks(float rate) {
    detector.setSampleRate(rate);
    resendStored(kCompressor2DetectorResends);
    // The state is cleared after the settings are resent, so the next block starts from an empty
    // envelope.
    detector.resetState();
    resendStored(kCompressor2LevelResend);
}

void compressor2::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // Read once per block, so a level change takes effect at the next block.
    const double gain = outputGain;
    if (channelCount < 2) {
        float* samples = channels[0];
        for (int i = 0; i < frames; ++i) {
            double x = samples[i];
            // In mono the same sample is fed as both halves of the pair, and only the first half
            // is kept.
            double twin = x;
            detector.processPair(x, twin);
            samples[i] = static_cast<float>(x * gain);
        }
        return;
    }
    float* left = channels[0];
    float* right = channels[1];
    for (int i = 0; i < frames; ++i) {
        double l = left[i];
        double r = right[i];
        detector.processPair(l, r);
        left[i] = static_cast<float>(l * gain);
        right[i] = static_cast<float>(r * gain);
    }
}
