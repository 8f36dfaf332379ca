/*
 * Runs one valve stage between an input gain and an output gain, then through a 25 Hz first-order
 * high pass. prepareBlocks configures the stage from the stored record, sets up the high pass and
 * then re-sends the levels so that applyFloat turns them into linear gains. With two or more
 * channels, channels 0 and 1 go through a four-lane SIMD path; with one channel a scalar loop does
 * the same arithmetic.
 */
#include "modules/tools/utl_tube.h"

#include <algorithm>
#include <array>

#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;
using UtlTubeData = UtlTubePresetData;

// The input level defaults to 0 dB and the output level to -16 dB; the stage record defaults to
// kTube12AX7Syl.
constexpr std::array kUtlTubeLayout{
    floatField(TMN_FIELD(UtlTubeData, inputLevel), utl_tube::kInputLevelId, 0.0f),
    tubeRecord(TMN_FIELD(UtlTubeData, stage), {kTube12AX7Syl, {}, 0}),
    floatField(TMN_FIELD(UtlTubeData, outputLevel), utl_tube::kOutputLevelId, -16.0f),
};
static_assert(fitsBlock(kUtlTubeLayout, sizeof(UtlTubeData)));
// Re-sent after the stage and the high pass are set up, in this order.
constexpr std::array<int, 2> kLevelIds{utl_tube::kOutputLevelId, utl_tube::kInputLevelId};

// Cutoff and Q of the high pass that follows the stage.
constexpr float kHighPassHz = 25.0f;
constexpr float kHighPassQ = 0.5f;
// The row blend of the stage: the full supply only.
constexpr float kUtlTubeFullSupply = 1.0f;

}  // namespace

utl_tube::utl_tube(tmn::ModuleHost* host)
    : LayoutModule(host, "utl_tube", kUtlTubeLayout, {}, blockBytes(data), std::span<qwxTube>(&stage, 1)) {
    finishConstruction();
}

int utl_tube::OnGetDefaultChannels() { return 1; }

void utl_tube::applyFloat(int id, float value) {
    if (id == kInputLevelId) {
        inputGain = gainFromDb(value);
    } else if (id == kOutputLevelId) {
        outputGain = gainFromDb(value);
    }
}

// The order matters: the stage first, then the high pass, then the levels last, as kLevelIds
// requires.
void utl_tube::prepareBlocks(float rate) {
    prepareTube(stage, data.stage, rate);
    stage.restOversampled(kUtlTubeFullSupply);  // silence gives silence from the first sample
    highPass.setHighPass(rate, kHighPassHz, kHighPassQ);
    highPass.clearState();
    resendStored(kLevelIds);
}

__m128 utl_tube::processStereoFrame(__m128 x) noexcept {
    const __m128 y =
        stage.processStereoOversampled(_mm_mul_ps(x, _mm_set1_ps(inputGain)), _mm_set1_ps(kUtlTubeFullSupply));
    return _mm_mul_ps(highPass.processStereoFirstOrder(y), _mm_set1_ps(outputGain));
}

void utl_tube::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // The stereo path processes channels 0 and 1 only; any further channels are left as they are.
    if (channelCount >= 2) {
        runStereoFrames(channels[0], channels[1], frames, [this](__m128 x) { return processStereoFrame(x); });
        return;
    }
    // Reached only with zero or one channel, so this loop runs at most once.
    for (int c = 0; c < std::min(channelCount, 2); ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float a = stage.processOversampled(c, samples[i] * inputGain, kUtlTubeFullSupply);
            samples[i] = highPass.processFirstOrder(c, a) * outputGain;
        }
    }
}
