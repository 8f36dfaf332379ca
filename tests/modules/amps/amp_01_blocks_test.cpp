#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/generic_native.h"
#include "modules/amps/amp_01.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/lane_values.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

constexpr int kAmp01BlocksFrames = 9000;

// A loud chord that drives the supply into sag, then noise, then silence.
std::vector<float> amp01BlocksInput(std::uint32_t seed, float rate) {
    std::vector<float> x = sine(110.0f, rate, kAmp01BlocksFrames, 0.9f);
    const std::vector<float> upper = sine(277.0f + 10.0f * seed, rate, kAmp01BlocksFrames, 0.5f);
    const std::vector<float> hiss = noise(seed, kAmp01BlocksFrames, 0.3f);
    for (int i = 0; i < kAmp01BlocksFrames; ++i) {
        x[i] = i < 5000 ? x[i] + upper[i] : i < 7000 ? hiss[i] : 0.0f;
    }
    return x;
}

// A fresh amp_01 at the rate with the drive up, rendered in blocks of the given length, allocation-free.
Channels renderAmp01Blocks(const Channels& input, float rate, int blockFrames) {
    TestEngine engine;
    engine.setSampleRate(rate);
    auto* amp = new amp_01(&engine);
    engine.insertModule(amp);
    amp->setParameter(23, 6.0f);
    amp->setParameter(108, 8.0f);
    Channels output = input;
    const int channels = static_cast<int>(output.size());
    AllocationGuard guard;
    for (int start = 0; start < kAmp01BlocksFrames; start += blockFrames) {
        float* pointers[2] = {output[0].data() + start, output[channels - 1].data() + start};
        amp->OnProcess(pointers, std::min(blockFrames, kAmp01BlocksFrames - start), channels);
    }
    EXPECT_EQ(guard.violations(), 0u);
    return output;
}

void expectSameAmp01Channel(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ASSERT_PRED2(sameBitsOrBothNaN, actual[i], expected[i]) << "frame " << i;
    }
}

// In stereo the stages run in passes over chunks of frames: any block split gives the output of one large block, and
// each channel equals the same amplifier run on that channel alone (the one-channel steps, frame by frame).
TEST(Amp01Blocks, StereoPassesMatchEveryBlockSplitAndTheChannelSteps) {
    for (float rate : {44100.0f, 96000.0f}) {
        SCOPED_TRACE(rate);
        const Channels input{amp01BlocksInput(1, rate), amp01BlocksInput(2, rate)};
        const Channels whole = renderAmp01Blocks(input, rate, qwxGenericNative::kMaxBlockFrames);
        for (int frames : {1, 7, 64, 65, 256, 4096}) {
            SCOPED_TRACE(frames);
            const Channels split = renderAmp01Blocks(input, rate, frames);
            expectSameAmp01Channel(split[0], whole[0]);
            expectSameAmp01Channel(split[1], whole[1]);
        }
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(c);
            const Channels alone = renderAmp01Blocks({input[c]}, rate, 64);
            expectSameAmp01Channel(whole[c], alone[0]);
        }
        EXPECT_GT(rms(whole[0]), 0.0);
    }
}

}  // namespace
}  // namespace tmn::test
