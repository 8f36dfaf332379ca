/*
 * Tests BiquadLanes<4>, which loads the per-channel state of up to four qwxGenfilter objects into
 * SIMD lanes, processes four inputs per frame at once, and stores the state back. Each filter is
 * configured once and copied: one copy runs through the lanes and the other through its own
 * processSample. Every output and the final state must match bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "dsp/foundation/biquad_lanes.h"
#include "tests/support/lane_values.h"

namespace tmn::test {
namespace {

// Lane k of the lane step, over blocks with a load and a store around each, equals filter k's channel step to the
// bit, for four different responses, at every rate and block size, on signals that reach the edges of float:
// subnormals, huge values, infinities and NaN (whose sign may differ). The filters end in the same state.
TEST(BiquadLanes, EveryLaneEqualsItsFiltersChannelStep) {
    struct Response {
        int type;
        float hz;
        float gainDb;
        float q;
    };
    // Low-pass, high-pass, equaliser with 9 dB gain and a narrow band-pass, one per lane, so each
    // lane has different coefficients.
    const Response responses[] = {{qwxGenfilter::kLowPass, 9000.0f, 0.0f, 0.7f},
                                  {qwxGenfilter::kHighPass, 60.0f, 0.0f, 0.7f},
                                  {qwxGenfilter::kEqualizer, 1200.0f, 9.0f, 2.0f},
                                  {qwxGenfilter::kBandPass, 700.0f, 0.0f, 8.0f}};
    const float edges[] = {1e-40f,
                           -1e-42f,
                           3e38f,
                           -3e38f,
                           std::numeric_limits<float>::infinity(),
                           0.0f,
                           -0.0f,
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    constexpr int kFrames = 9000;
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> inputs[4];
    for (int k = 0; k < 4; ++k) {
        inputs[k].resize(kFrames);
        // Lane 3's input is scaled by 1e-38, so most of its samples are subnormal.
        for (float& x : inputs[k]) x = value(generator) * (k == 3 ? 1e-38f : 1.0f);
        for (std::size_t e = 0; e < std::size(edges); ++e) {
            // Edge value e lands at frame 6000 + 300 e, offset by 7 k in lane k, so the lanes meet
            // it on different frames. The last one, for e = 8 and k = 3, is frame 8421, inside the
            // 9000 frames.
            inputs[k][static_cast<std::size_t>(6000 + 300 * e + 7 * k)] = edges[e];
        }
    }
    for (const float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (const int block : {1, 7, 64, 256, 4096}) {
            for (const int channel : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << rate << " Hz, blocks of " << block << ", channel " << channel);
                qwxGenfilter plain[4];
                qwxGenfilter laned[4];
                qwxGenfilter* pointers[4];
                for (int k = 0; k < 4; ++k) {
                    const Response& r = responses[k];
                    plain[k].setSampleRate(rate);
                    plain[k].setType(r.type);
                    plain[k].setFrequency(r.hz);
                    plain[k].setGainDb(r.gainDb);
                    plain[k].setQ(r.q);
                    // Copying after configuration gives both paths the same settings before any
                    // sample is processed.
                    laned[k] = plain[k];
                    pointers[k] = &laned[k];
                }
                BiquadLanes<4> lanes;
                // State is loaded before each block and stored after it, so block size 1
                // round-trips the state on every frame. The last block stops at kFrames.
                for (int at = 0; at < kFrames; at += block) {
                    lanes.load(pointers, 4, channel);
                    for (int i = at; i < std::min(kFrames, at + block); ++i) {
                        const auto n = static_cast<std::size_t>(i);
                        const FloatLanes y =
                            lanes.process(FloatLanes{inputs[0][n], inputs[1][n], inputs[2][n], inputs[3][n]});
                        for (int k = 0; k < 4; ++k) {
                            const float expected = plain[k].processSample(channel, inputs[k][n]);
                            // sameBitsOrBothNaN accepts NaNs whose bits differ and otherwise
                            // requires identical bits.
                            ASSERT_TRUE(sameBitsOrBothNaN(y[k], expected))
                                << "lane " << k << " frame " << i << ": " << y[k] << " against " << expected;
                        }
                    }
                    lanes.store(pointers, 4, channel);
                }
                // After all blocks, the four state values of each laned filter must equal those of
                // its plain twin.
                for (int k = 0; k < 4; ++k) {
                    EXPECT_TRUE(sameBitsOrBothNaN(laned[k].stateY1(channel), plain[k].stateY1(channel)));
                    EXPECT_TRUE(sameBitsOrBothNaN(laned[k].stateY2(channel), plain[k].stateY2(channel)));
                    EXPECT_TRUE(sameBitsOrBothNaN(laned[k].stateX1(channel), plain[k].stateX1(channel)));
                    EXPECT_TRUE(sameBitsOrBothNaN(laned[k].stateX2(channel), plain[k].stateX2(channel)));
                }
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
