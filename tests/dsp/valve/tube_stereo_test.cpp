#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tests/dsp/valve/tube_signals.h"
#include "tests/support/lane_values.h"

namespace tmn::test {
namespace {

// Equal bits, or both NaN (a NaN's sign follows the operand order the compiler picks).
bool sameTubeLaneValue(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

__m128 runStereoTubeStep(qwxTube& stage, TubeStep step, __m128 x, __m128 w) {
    switch (step) {
    case TubeStep::Triode:
        return stage.processStereoTriode(x);
    case TubeStep::TriodeSag:
        return stage.processStereoTriodeSag(x, w);
    case TubeStep::SingleEnded:
        return stage.processStereoSingleEnded(x, w);
    case TubeStep::ScreenSag:
        return stage.processStereoScreenSag(x, w);
    case TubeStep::PushPull:
        return stage.processStereoPushPull(x, _mm_xor_ps(x, _mm_set1_ps(-0.0f)), w);
    case TubeStep::Oversampled:
        return stage.processStereoOversampled(x, w);
    }
    return _mm_setzero_ps();
}

// Each stereo step equals its channel steps to the bit in both lanes, with a different signal and supply blend per
// channel, for stages driven into the table's ends and beyond (huge values, infinities, NaN at the end) and for
// linear stages fed subnormal noise.
TEST(TubeStereo, LanesEqualTheChannelStepsToTheBit) {
    struct StereoTubeCase {
        TubeStep step;
        int32_t type;
        bool linear;
        float rate;
        float amplitude;
    };
    const StereoTubeCase cases[] = {
        {TubeStep::Triode, kTube12AX7Syl, false, 44100.0f, 0.5f},
        {TubeStep::Triode, kTube12AX7Syl, false, 96000.0f, 60.0f},
        {TubeStep::Triode, kTube12AT7, true, 48000.0f, 2.0f},
        {TubeStep::ScreenSag, kTube12AX7Syl, false, 48000.0f, 10.0f},
        {TubeStep::ScreenSag, kTubeEL84, false, 44100.0f, 40.0f},
        {TubeStep::Oversampled, kTube12AX7Syl, false, 44100.0f, 0.5f},
        {TubeStep::Oversampled, kTube12AX7Syl, false, 96000.0f, 40.0f},
        {TubeStep::Oversampled, kTube12AU7, false, 48000.0f, 8.0f},
        {TubeStep::Oversampled, kTube12AT7, true, 44100.0f, 2.0f},
        {TubeStep::Oversampled, kTubeEL34, false, 48000.0f, 20.0f},
        {TubeStep::Triode, kTube12AX7Syl, true, 44100.0f, 1e-39f},
        {TubeStep::ScreenSag, kTube12AX7Syl, true, 48000.0f, 1e-39f},
        {TubeStep::Oversampled, kTube12AX7Syl, true, 96000.0f, 1e-39f},
        {TubeStep::TriodeSag, kTube12AX7Syl, false, 48000.0f, 0.5f},
        {TubeStep::TriodeSag, kTube12AX7Syl, false, 96000.0f, 40.0f},
        {TubeStep::TriodeSag, kTube12AU7, false, 44100.0f, 8.0f},
        {TubeStep::TriodeSag, kTube12AT7, true, 48000.0f, 2.0f},
        {TubeStep::SingleEnded, kTube6V6GT, false, 48000.0f, 20.0f},
        {TubeStep::SingleEnded, kTube12AX7Syl, false, 44100.0f, 3.0f},
        {TubeStep::PushPull, kTubeEL84, false, 48000.0f, 30.0f},
        {TubeStep::PushPull, kTubeEL34, false, 96000.0f, 1.0f},
    };
    constexpr int kFrames = 3000;
    const float edges[] = {1e-40f,
                           -1e-42f,
                           -3e38f,
                           3e38f,
                           std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (const StereoTubeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << tubeStepName(c.step) << " " << c.type << " " << c.rate << " "
                                        << c.amplitude);
        TubeParameters record = tubeDefaults(c.type);
        record.linearSwitch = c.linear ? kSwitchOn : 0;
        auto lanes = preparedTube(record, c.rate);
        auto channels = preparedTube(record, c.rate);
        std::vector<float> left = tubeNoise(kFrames, c.amplitude, 7u);
        std::vector<float> right = tubeNoise(kFrames, 0.3f * c.amplitude, 99u);
        for (std::size_t k = 0; k < std::size(edges); ++k) {
            left[kFrames - 60 + 10 * k] = edges[k];
            right[kFrames - 55 + 10 * k] = -edges[k];
        }
        for (int i = 0; i < kFrames; ++i) {
            const float wLeft = 0.5f + 0.5f * static_cast<float>(i % 97) / 97.0f;
            const float wRight = 1.0f - 0.3f * static_cast<float>(i % 31) / 31.0f;
            const __m128 y = runStereoTubeStep(*lanes, c.step, _mm_setr_ps(left[i], right[i], 0.0f, 0.0f),
                                               _mm_setr_ps(wLeft, wRight, 0.0f, 0.0f));
            const float expectedLeft = runTubeStep(*channels, c.step, left[i], wLeft, 0);
            const float expectedRight = runTubeStep(*channels, c.step, right[i], wRight, 1);
            ASSERT_PRED2(sameTubeLaneValue, _mm_cvtss_f32(y), expectedLeft) << i;
            ASSERT_PRED2(sameTubeLaneValue, secondLane(y), expectedRight) << i;
        }
    }
}

}  // namespace
}  // namespace tmn::test
