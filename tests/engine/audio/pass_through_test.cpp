/*
 * Sweeps every combination of block size, sample rate, host channel count and module chain through
 * the engine and compares each output value after the fade-in stretch exactly, with ASSERT_EQ,
 * against a float model of the chain. The rate and channel count are set and the engine prepared
 * before buildChain inserts the modules. expectedOutput carries the arithmetic the chain must
 * reproduce bit for bit, and sweepName gives each of the 90 instantiations a readable name.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "modules/splitters/utl_splitter_a.h"
#include "modules/splitters/utl_splitter_b.h"
#include "modules/splitters/utl_splitter_merge.h"
#include "tests/engine/audio/audio_helpers.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

enum class Chain { Empty, TenPassThrough, Split };

// Places the modules of a chain.
void buildChain(TestEngine& engine, Chain chain) {
    switch (chain) {
    case Chain::Empty:
        break;
    case Chain::TenPassThrough:
        // Ten stacked pass-through modules must still leave every value bit-identical to the
        // input.
        for (int i = 0; i < 10; ++i) engine.insertModule(new StereoPassThrough(&engine));
        break;
    case Chain::Split:
        engine.insertModule(new utl_splitter_a(&engine));
        engine.insertModule(new GainModule(&engine, 0.5f));
        engine.insertModule(new utl_splitter_b(&engine));
        engine.insertModule(new GainModule(&engine, 2.0f));
        engine.insertModule(new utl_splitter_merge(&engine));
        break;
    }
}

// The merge at its defaults, evaluated in float in the engine's order; on one channel, its mono mix.
float expectedOutput(Chain chain, float x, int channels) {
    // Empty and TenPassThrough leave each value unchanged.
    if (chain != Chain::Split) return x;
    // The two terms carry the gains 0.5 and 2.0, each halved, so merged is about 1.25 x; for
    // example, x = 0.4 gives 0.1 + 0.4 = 0.5.
    const float merged = x * 0.5f * 0.5f + x * 2.0f * 0.5f;
    // Doubling and halving by powers of two do not change a finite float, so the mono mix of two
    // equal channels keeps merged exactly.
    return channels == 1 ? (merged + merged) * 0.5f : merged;
}

using SweepParam = std::tuple<int, float, int, Chain>;  // block frames, rate, host channels, chain

class PassThroughSweep : public ::testing::TestWithParam<SweepParam> {};

TEST_P(PassThroughSweep, OutputEqualsTheExpectedValueAfterTheFades) {
    const auto [blockFrames, rate, channels, chain] = GetParam();
    TestEngine engine;
    engine.setSampleRate(rate);
    engine.setChannels(channels);
    engine.prepareProcessing();
    buildChain(engine, chain);

    // The first kFadedOutputValues values fall inside the fades and go unchecked; 12001 more
    // values are compared one by one.
    const std::vector<float> input = testSignal(kFadedOutputValues + 12001);
    const std::vector<float> output = runInterleaved(engine, input, blockFrames, channels);
    for (std::size_t i = kFadedOutputValues; i < input.size(); ++i)
        ASSERT_EQ(output[i], expectedOutput(chain, input[i], channels)) << "value " << i;
}

std::string chainName(Chain chain) {
    switch (chain) {
    case Chain::Empty:
        return "Empty";
    case Chain::TenPassThrough:
        return "TenPassThrough";
    case Chain::Split:
        return "Split";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

std::string sweepName(const ::testing::TestParamInfo<SweepParam>& info) {
    const auto [frames, rate, channels, chain] = info.param;
    // For example, Split, 64 frames, 48000 Hz and 2 channels gives "Split_64frames_48000Hz_2ch".
    return chainName(chain) + "_" + std::to_string(frames) + "frames_" + std::to_string(static_cast<int>(rate)) +
           "Hz_" + std::to_string(channels) + "ch";
}

// The combination gives 5 block sizes × 3 rates × 2 channel counts × 3 chains = 90 cases.
INSTANTIATE_TEST_SUITE_P(Sweep, PassThroughSweep,
                         ::testing::Combine(::testing::Values(1, 7, 64, 256, 4096),
                                            ::testing::Values(44100.0f, 48000.0f, 96000.0f), ::testing::Values(1, 2),
                                            ::testing::Values(Chain::Empty, Chain::TenPassThrough, Chain::Split)),
                         sweepName);

}  // namespace
}  // namespace tmn::test
