#include "modules/tools/utl_tube.h"

#include <algorithm>
#include <array>

#include "modules/family/stereo_frames.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;
using UtlTubeData = UtlTubePresetData;

constexpr std::array kUtlTubeLayout{
    floatField(TMN_FIELD(UtlTubeData, inputLevel), utl_tube::kInputLevelId, 0.0f),
    tubeRecord(TMN_FIELD(UtlTubeData, stage), {kTube12AX7Syl, {}, 0}),
    floatField(TMN_FIELD(UtlTubeData, outputLevel), utl_tube::kOutputLevelId, -16.0f),
};
static_assert(fitsBlock(kUtlTubeLayout, sizeof(UtlTubeData)));
// Re-sent after the stage and the high pass are set up, in this order.
constexpr std::array<int, 2> kLevelIds{utl_tube::kOutputLevelId, utl_tube::kInputLevelId};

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

void utl_tube::prepareBlocks(float rate) {
    prepareTube(stage, data.stage, rate);
    stage.restOversampled(kUtlTubeFullSupply);  // silence gives silence from the first sample
    highPass.setHighPass(rate, kHighPassHz, kHighPassQ);
    highPass.clearState();
    resendStored(kLevelIds);
}

void utl_tube::processStereoChunk(float* left, float* right, int count) noexcept {
    const __m128 input = _mm_set1_ps(inputGain);
    for (int i = 0; i < count; ++i) {
        halves[i] = stage.stereoOversampledInput(_mm_mul_ps(tube_lanes::pair(left[i], right[i]), input));
    }
    const __m128 w = _mm_set1_ps(kUtlTubeFullSupply);
    for (int i = 0; i < count; ++i) {
        halves[i] = stage.processStereoOversampledHalves(halves[i], w);
    }
    const __m128 output = _mm_set1_ps(outputGain);
    for (int i = 0; i < count; ++i) {
        const __m128 y = _mm_mul_ps(highPass.processStereoFirstOrder(stage.stereoOversampledOutput(halves[i])), output);
        left[i] = _mm_cvtss_f32(y);
        right[i] = tube_lanes::lane1(y);
    }
}

void utl_tube::OnProcess(float** channels, int frames, int channelCount) noexcept {
    if (channelCount >= 2) {
        runStereoChunks(channels[0], channels[1], frames,
                        [this](float* left, float* right, int count) { processStereoChunk(left, right, count); });
        return;
    }
    for (int c = 0; c < std::min(channelCount, 2); ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float a = stage.processOversampled(c, samples[i] * inputGain, kUtlTubeFullSupply);
            samples[i] = highPass.processFirstOrder(c, a) * outputGain;
        }
    }
}
