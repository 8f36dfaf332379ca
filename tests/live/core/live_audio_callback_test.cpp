/*
 * Runs liveAudioCallback, PortAudio-style, on a TestEngine with an empty chain. The tests check
 * that input passes through unchanged, that a null input gives silence, and that a block allocates
 * no memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "live/core/live_audio_callback.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/test_engine.h"

namespace tmn::test {

namespace {

constexpr int kCallbackFrames = 256;
constexpr int kCallbackChannels = 2;

// An empty chain at 0 dB, prepared, past its fades.
class LiveAudioCallbackEngine : public ::testing::Test {
protected:
    void SetUp() override {
        engine.setSampleRate(44100.0f);
        engine.setChannels(kCallbackChannels);
        engine.prepareProcessing();
        std::vector<float> in(kCallbackFrames * kCallbackChannels, 0.25f);
        std::vector<float> out(in.size());
        // 200 blocks of 256 frames make 51200 frames, more than one second at 44100 Hz, to get
        // past the chain's fades.
        for (int block = 0; block < 200; ++block) run(in.data(), out.data());
    }
    void TearDown() override { engine.unprepareProcessing(); }
    int run(const float* input, float* output) {
        // The time-info and status-flag arguments are null and 0. The engine and channel count
        // reach the callback through data.
        return liveAudioCallback(input, output, kCallbackFrames, nullptr, 0, &data);
    }
    static std::vector<float> sineBlock(int offset) {
        std::vector<float> samples(kCallbackFrames * kCallbackChannels);
        for (int frame = 0; frame < kCallbackFrames; ++frame)
            for (int channel = 0; channel < kCallbackChannels; ++channel)
                samples[frame * kCallbackChannels + channel] =
                    0.5f * std::sin(0.05f * static_cast<float>(offset + frame) + static_cast<float>(channel));
        return samples;
    }

    TestEngine engine;
    LiveAudioCallbackData data{&engine, kCallbackChannels};
};

TEST_F(LiveAudioCallbackEngine, EmptyChainPassesTheInputThrough) {
    for (int block = 0; block < 4; ++block) {
        const std::vector<float> in = sineBlock(block * kCallbackFrames);
        // Filling with 9.0 exposes any sample the callback fails to write.
        std::vector<float> out(in.size(), 9.0f);
        EXPECT_EQ(run(in.data(), out.data()), paContinue);
        for (std::size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i], 1e-6f) << i;
    }
}

TEST_F(LiveAudioCallbackEngine, NullInputGivesTheEnginesSilence) {
    std::vector<float> out(kCallbackFrames * kCallbackChannels, 9.0f);
    EXPECT_EQ(run(nullptr, out.data()), paContinue);
    for (float sample : out) ASSERT_NEAR(sample, 0.0f, 1e-6f);
}

TEST_F(LiveAudioCallbackEngine, AllocatesNothing) {
    const std::vector<float> in = sineBlock(0);
    std::vector<float> out(in.size());
    // Allocation is checked for both the normal path and the null-input path.
    ASSERT_NO_ALLOCATION(run(in.data(), out.data()));
    ASSERT_NO_ALLOCATION(run(nullptr, out.data()));
}

}  // namespace

}  // namespace tmn::test
