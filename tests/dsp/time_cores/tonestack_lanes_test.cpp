#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/amp_blocks/tonestack.h"
#include "dsp/time_cores/tonestack_lanes.h"
#include "tests/dsp/time_cores/time_core_harness.h"
#include "tests/support/lane_values.h"

// The tone stack's sections in lanes step exactly as the tone stack's own step (every model has at most four
// sections, so every model fits the lanes): every model, knob settings at both
// ends and between, both channels, 44.1 to 96 kHz, on ordinary, subnormal, huge and infinite input, with the state
// handed back after blocks of 1 to 4096 frames.
namespace tmn::test {
namespace {

constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f};
constexpr int kBlockSizes[] = {1, 7, 64, 256, 4096};
constexpr int kModels = 11;
constexpr float kKnobs[][3] = {{7.0f, 4.0f, 8.0f}, {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}};

// The start of a decaying burst, subnormals, values near the top of the float range and infinities of both signs.
std::vector<float> hardInput(float rate) {
    std::vector<float> x = decayingBurst(rate, 0.0f);
    x.resize(5000);
    const float subnormal = std::numeric_limits<float>::denorm_min();
    for (int i = 0; i < 300; ++i) x.push_back(subnormal * static_cast<float>(i % 5 - 2));
    for (int i = 0; i < 300; ++i) x.push_back(i % 3 == 0 ? -3.4e38f : 3.0e38f);
    x.push_back(std::numeric_limits<float>::infinity());
    x.push_back(-std::numeric_limits<float>::infinity());
    for (int i = 0; i < 200; ++i) x.push_back(0.25f);
    return x;
}

qwxTonestack preparedStack(int model, const float* knobs, float rate) {
    TonestackSettings settings{};
    settings.bass = knobs[0];
    settings.middle = knobs[1];
    settings.treble = knobs[2];
    settings.model = model;
    qwxTonestack stack;
    stack.prepare(&settings, rate);
    return stack;
}

// The first frame where the lanes differ from the plain steps, or -1.
int firstDifference(qwxTonestack plain, qwxTonestack laned, int channel, int blockFrames,
                    const std::vector<float>& input) {
    const int frames = static_cast<int>(input.size());
    for (int start = 0; start < frames; start += blockFrames) {
        TonestackLanes lanes;
        lanes.load(laned, channel);
        const int end = std::min(frames, start + blockFrames);
        for (int i = start; i < end; ++i) {
            const float x = input[static_cast<std::size_t>(i)];
            if (!sameBitsOrBothNaN(plain.processSample(channel, x), lanes.process(x))) return i;
        }
        lanes.store();
    }
    return -1;
}

TEST(TonestackLanes, SectionsInLanesStepAsTheToneStack) {
    const DenormalModesOff exactSubnormals;
    for (const float rate : kRates) {
        const std::vector<float> input = hardInput(rate);
        for (int model = 0; model < kModels; ++model) {
            for (const auto& knobs : kKnobs) {
                const qwxTonestack stack = preparedStack(model, knobs, rate);
                ASSERT_TRUE(TonestackLanes::fits(stack)) << "model " << model;
                for (const int blockFrames : kBlockSizes) {
                    for (int channel = 0; channel < 2; ++channel) {
                        const int first = firstDifference(stack, stack, channel, blockFrames, input);
                        EXPECT_EQ(first, -1) << "model " << model << ", " << rate << " Hz, blocks of " << blockFrames
                                             << ", channel " << channel;
                    }
                }
            }
        }
    }
}

TEST(TonestackLanes, AStackBeforeItsFirstUpdateDoesNotFit) {
    const qwxTonestack idle;
    EXPECT_FALSE(TonestackLanes::fits(idle));
}

}  // namespace
}  // namespace tmn::test
