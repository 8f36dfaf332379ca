/*
 * Checks that each SSE stereo form of qwxSignalSplit's mixes reproduces, bit for bit, the
 * per-channel form run on the same samples, with left in lane 0 and right in lane 1. Each step is
 * a pair of function pointers built from captureless lambdas, so one loop drives all four mixes.
 * One object is set up and then copied, so the channel path and the lane path start from identical
 * state and are fed the same sequence.
 */
#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "dsp/foundation/signal_split.h"
#include "tests/support/lane_values.h"

namespace tmn::test {
namespace {

// A mix and its stereo form.
struct SplitStep {
    const char* name;
    float (*channel)(qwxSignalSplit&, int, float);
    __m128 (*stereo)(qwxSignalSplit&, __m128);
};

const SplitStep kSplitSteps[] = {
    {"high-pass mix", [](qwxSignalSplit& s, int c, float x) { return s.highPassMix(c, x); },
     [](qwxSignalSplit& s, __m128 x) { return s.stereoHighPassMix(x); }},
    {"weighted mix", [](qwxSignalSplit& s, int c, float x) { return s.weightedMix(c, x); },
     [](qwxSignalSplit& s, __m128 x) { return s.stereoWeightedMix(x); }},
    {"low-pass divider", [](qwxSignalSplit& s, int c, float x) { return s.lowPassDividerMix(c, x); },
     [](qwxSignalSplit& s, __m128 x) { return s.stereoLowPassDividerMix(x); }},
    {"plain divider", [](qwxSignalSplit& s, int, float x) { return s.plainDivider(x); },
     [](qwxSignalSplit& s, __m128 x) { return s.stereoPlainDivider(x); }},
};

// Every stereo mix equals its channel mix value for value, for both forms, tapered or not, loaded or not, over
// signals that reach the edges of float: subnormals, huge values, infinities and NaN.
TEST(SignalSplitStereo, BothLanesEqualTheChannelStepsToTheBit) {
    // Holds the arguments to setup in the order setup takes them.
    struct Network {
        std::int32_t mode;
        bool taper;
        float rate;
        float ohms;
        float farads;
        float position;
        float load;
    };
    const Network networks[] = {
        {0, true, 48000.0f, 1e6f, 120e-12f, 0.35f, -1.0f}, {0, false, 44100.0f, 250e3f, 1e-9f, 0.9f, 100e3f},
        {1, false, 96000.0f, 430e3f, 1e-9f, 0.24f, -1.0f}, {1, true, 48000.0f, 25e3f, 3e-9f, 0.0f, 47e3f},
        {2, false, 48000.0f, 1e6f, 1e-9f, 0.5f, -1.0f},
    };
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const float edges[] = {
        1e-40f, -1e-42f, 3e38f, -3e38f, kInfinity, -kInfinity, std::numeric_limits<float>::quiet_NaN(),
        0.0f,   -0.0f,   1e-45f};
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::vector<float> left(600);
    std::vector<float> right(600);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = value(generator);
        // Right is scaled by 1e-30, so its channel runs at magnitudes far below left's.
        right[i] = value(generator) * 1e-30f;
    }
    // Edge values go into left at 300, 307, … 363 and into right at 450, 455, … 495. They arrive
    // only after the filters have run on noise, and never on the same sample in both channels.
    for (std::size_t k = 0; k < std::size(edges); ++k) {
        left[300 + 7 * k] = edges[k];
        right[450 + 5 * k] = edges[k];
    }
    for (const Network& n : networks) {
        for (const SplitStep& step : kSplitSteps) {
            SCOPED_TRACE(testing::Message() << "mode " << n.mode << ", " << step.name);
            qwxSignalSplit channelSteps;
            channelSteps.setup(n.mode, n.taper, n.rate, n.ohms, n.farads, n.position, n.load);
            // The copy is made after setup so both objects hold the same state. The channel object
            // then advances channels 0 and 1 one call each per sample, while the lane object
            // advances both in one call.
            qwxSignalSplit laneSteps = channelSteps;
            for (std::size_t i = 0; i < left.size(); ++i) {
                const float expectedLeft = step.channel(channelSteps, 0, left[i]);
                const float expectedRight = step.channel(channelSteps, 1, right[i]);
                // The upper two lanes are fed zeros and never checked.
                const __m128 y = step.stereo(laneSteps, _mm_setr_ps(left[i], right[i], 0.0f, 0.0f));
                // sameBitsOrBothNaN lets any two NaNs count as equal once a NaN has reached the
                // output. Every other result must have the same bits.
                ASSERT_PRED2(sameBitsOrBothNaN, _mm_cvtss_f32(y), expectedLeft) << i;
                ASSERT_PRED2(sameBitsOrBothNaN, secondLane(y), expectedRight) << i;
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
