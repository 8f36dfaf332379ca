#include <gtest/gtest.h>

#include <cstdint>

#include "tests/dsp/valve/tube_lane_check.h"
#include "tests/dsp/valve/tube_signals.h"

namespace tmn::test {
namespace {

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
    for (const StereoTubeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << tubeStepName(c.step) << " " << c.type << " " << c.rate << " "
                                        << c.amplitude);
        TubeParameters record = tubeDefaults(c.type);
        record.linearSwitch = c.linear ? kSwitchOn : 0;
        expectLanesEqualChannelSteps(
            record, c.rate, c.amplitude,
            [&c](qwxTube& stage, __m128 x, __m128 w) { return runStereoTubeStep(stage, c.step, x, w); },
            [&c](qwxTube& stage, float x, float w, int channel) { return runTubeStep(stage, c.step, x, w, channel); });
    }
}

// Two stages built alike run one channel each in the two lanes of the first stage's stereo step, the second stage's
// channel-0 state moved into the first's channel 1 for the step and back after it: each lane equals the channel step
// of a stage built alike to the bit. Stages built from different records are not alike.
TEST(TubeStereo, AlikeStagesShareOneStereoStepToTheBit) {
    struct AlikeCase {
        int32_t type;
        bool linear;
        float rate;
        float amplitude;
    };
    const AlikeCase cases[] = {
        {kTube12AX7Syl, false, 44100.0f, 0.5f},  {kTube12AX7Syl, false, 96000.0f, 40.0f},
        {kTube12AU7, false, 48000.0f, 8.0f},     {kTube12AT7, true, 44100.0f, 2.0f},
        {kTube12AX7Syl, true, 48000.0f, 1e-39f},
    };
    for (const AlikeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.linear << " " << c.rate << " " << c.amplitude);
        TubeParameters record = tubeDefaults(c.type);
        record.linearSwitch = c.linear ? kSwitchOn : 0;
        auto second = preparedTube(record, c.rate);
        ASSERT_TRUE(qwxTube::oversampledStepsAlike(*preparedTube(record, c.rate), *second));
        expectLanesEqualChannelSteps(
            record, c.rate, c.amplitude,
            [&second](qwxTube& first, __m128 x, __m128 w) {
                qwxTube::exchangeChannelState(first, 1, *second, 0);
                const __m128 y = first.processStereoOversampled(x, w);
                qwxTube::exchangeChannelState(first, 1, *second, 0);
                // The first stage's own channel 1 is not the lane's history: moving it must not change the next step.
                first.processOversampled(1, 0.7f * _mm_cvtss_f32(x), 0.9f);
                return y;
            },
            [](qwxTube& stage, float x, float w, int channel) { return stage.processOversampled(channel, x, w); });
    }
    TubeParameters other = tubeDefaults(kTube12AX7Syl);
    other.ra = 82.0f;
    EXPECT_FALSE(qwxTube::oversampledStepsAlike(*preparedTube(tubeDefaults(kTube12AX7Syl), 48000.0f),
                                                *preparedTube(other, 48000.0f)));
}

}  // namespace
}  // namespace tmn::test
