/*
 * Checks the order-4 half-band allpass pair in four ways: its four coefficients to the bit, the
 * allpass difference equation on an impulse, that the first output is half of chain A with
 * separate state per channel, and that DC passes while Nyquist is blocked.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/audio/halfband_pair.h"

namespace tmn::test {
namespace {

TEST(HalfbandPair, CoefficientsAreBitExact) {
    const HalfbandPair pair = HalfbandPair::order4();
    // Raw bit patterns pin each float exactly, so a change in how a coefficient is written or
    // rounded fails here even when the tolerant decimal checks below still pass.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(pair.chainA[0].coefficient), 0x3DA39102u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(pair.chainA[1].coefficient), 0x3F0B9C4Cu);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(pair.chainB[0].coefficient), 0x3E915214u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(pair.chainB[1].coefficient), 0x3F559C05u);
    EXPECT_FLOAT_EQ(pair.chainA[0].coefficient, 0.079866424f);
    EXPECT_FLOAT_EQ(pair.chainB[1].coefficient, 0.834411919f);
}

TEST(HalfbandPair, AllpassStageFollowsItsDifferenceEquation) {
    std::array<AllpassStage, 2> chain{};
    chain[0].coefficient = 0.5f;  // the second stage (c = 0) is a pure two-sample delay
    const float impulse[6] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // y[k] = 0.5 (x[k] - y[k-2]) + x[k-2] for the first stage, then two samples later.
    const float expected[6] = {0.0f, 0.0f, 0.5f, 0.0f, 0.75f, 0.0f};
    // Traced: the first stage gives 0.5, 0, 0.75, 0, -0.375 for the impulse, and the
    // zero-coefficient stage delays that by two samples, so the output is 0, 0, 0.5, 0, 0.75, 0.
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(processAllpassChain(1, chain, impulse[k]), expected[k]) << k;
}

TEST(HalfbandPair, FirstStepIsHalfOfChainAAndChannelsAreIndependent) {
    HalfbandPair pair = HalfbandPair::order4();
    HalfbandPair chainAOnly = HalfbandPair::order4();
    const float a = processAllpassChain(0, chainAOnly.chainA, 0.8f);
    // Exact equality, not a float tolerance: on the very first sample chain B must add exactly
    // nothing.
    EXPECT_EQ(processHalfband(0, pair, 0.8f), a * 0.5f);
    // Channel 1 of the same pair gives the same first value, so the channel-0 call above left
    // channel 1's state untouched.
    EXPECT_EQ(processHalfband(1, pair, 0.8f), a * 0.5f);
}

TEST(HalfbandPair, PassesDcAndStopsNyquist) {
    HalfbandPair dc = HalfbandPair::order4();
    HalfbandPair nyquist = HalfbandPair::order4();
    float dcOut = 0.0f, nyquistOut = 0.0f;
    for (int k = 0; k < 2000; ++k) {
        dcOut = processHalfband(0, dc, 1.0f);
        nyquistOut = processHalfband(0, nyquist, k % 2 ? -1.0f : 1.0f);
    }
    EXPECT_NEAR(dcOut, 1.0f, 1e-5f);
    EXPECT_NEAR(nyquistOut, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace tmn::test
