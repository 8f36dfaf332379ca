/*
 * Checks that the stereo pass object, built on a filter for one block of frames, steps the two low
 * lanes exactly as the filter's own lane steps do, for both the plain and the flushed step. It
 * also checks that the filter holds the same state once the passes end. The frames mix noise, a
 * run that decays into subnormals, and float edge values. Six response set-ups are replayed under
 * both FPU flush modes and six block splits. A second test shows that a pass over no frames leaves
 * every state bit alone, a signalling NaN included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "dsp/foundation/genfilter_stereo_pass.h"
#include "tests/dsp/foundation/fpu_flush_mode.h"

namespace tmn::test {
namespace {

// Equal bits, or both NaN (a NaN's sign from two NaN operands follows the compiler's operand order).
bool samePassValue(float a, float b) {
    // Bit equality keeps -0.0 apart from +0.0 and counts subnormals; the NaN clause relaxes only
    // NaN payload and sign.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

// Shuffle control 0x55 copies lane 1 into every lane, so lane 0 of the result is the right
// channel.
float passLaneOne(__m128 v) { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, 0x55)); }

// One frame of both channels.
struct PassFrame {
    float left;
    float right;
};

// The upper two lanes are fed zeros, and the movemask check in the test asserts that they come out
// as zero.
__m128 passLanes(PassFrame frame) { return _mm_setr_ps(frame.left, frame.right, 0.0f, 0.0f); }

// Noise on the left, noise that decays into subnormals on the right, then the edges of float on both.
std::vector<PassFrame> passTestFrames() {
    std::vector<PassFrame> frames(3000);
    std::mt19937 generator(41);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    // Frames 1000 to 2799 stay zero, so both channels ring down from the noise; the right one,
    // scaled by 1e-30, sinks into the subnormal range.
    for (std::size_t i = 0; i < 1000; ++i) {
        frames[i] = {value(generator), value(generator) * 1e-30f};
    }
    const float edges[] = {1e-40f,
                           -1e-42f,
                           3e38f,
                           -3e38f,
                           std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::signaling_NaN(),
                           -0.0f};
    for (std::size_t k = 0; k < std::size(edges); ++k) {
        // Edge k lands on the left at frame 2800 + 20k and, negated and with 0.5 on the left, on
        // the right five frames later, so each disturbance gets 15 quiet frames before the next.
        frames[2800 + 20 * k] = {edges[k], 0.0f};
        frames[2805 + 20 * k] = {0.5f, -edges[k]};
    }
    return frames;
}

// A pass over blocks of any split gives the lane steps' results frame by frame and leaves the same state, to the bit,
// for plain and flushed steps, with the FPU's flush modes off and on.
TEST(GenfilterStereoPass, EqualsTheLaneStepsForEverySplit) {
    struct PassCase {
        bool flushed;
        int type;
        float hz;
        float gainDb;
    };
    const PassCase cases[] = {
        {false, qwxGenfilter::kEqualizer, 1200.0f, 6.0f}, {false, qwxGenfilter::kLowShelf, 230.0f, 4.0f},
        {false, qwxGenfilter::kLowPass, 20000.0f, 0.0f},  {false, qwxGenfilter::kNotch, 450.0f, 0.0f},
        {true, qwxGenfilter::kHighPass, 150.0f, 0.0f},    {true, qwxGenfilter::kLowPass, 40.0f, 0.0f},
    };
    // Split 1 builds a pass per frame and split 3000 builds one pass for the whole run. Splits 7,
    // 64 and 65 leave a short last block of 4, 56 and 10 frames.
    const int splits[] = {1, 2, 7, 64, 65, 3000};
    const std::vector<PassFrame> frames = passTestFrames();
    for (bool flushMode : {false, true}) {
        const ScopedFpuFlushMode mode(flushMode);
        for (const PassCase& c : cases) {
            qwxGenfilter laneSteps;
            laneSteps.setSampleRate(44100.0f);
            laneSteps.setType(c.type);
            laneSteps.setFrequency(c.hz);
            laneSteps.setGainDb(c.gainDb);
            laneSteps.setQ(0.7f);
            // A non-zero start state, with a subnormal on channel 1, shows whether the pass picks
            // up the filter's existing history.
            laneSteps.setState(0, 0.25f, -0.5f, 0.125f, 1.0f);
            laneSteps.setState(1, -1e-39f, 2.0f, 0.0f, -0.75f);
            // The set-up and start state are copied before the lane steps run, so every split
            // replays from the same point.
            const qwxGenfilter start = laneSteps;
            std::vector<PassFrame> expected(frames.size());
            for (std::size_t i = 0; i < frames.size(); ++i) {
                const __m128 x = passLanes(frames[i]);
                const __m128 y = c.flushed ? laneSteps.processStereoLanesFlushed(x) : laneSteps.processStereoLanes(x);
                expected[i] = {_mm_cvtss_f32(y), passLaneOne(y)};
            }
            for (int split : splits) {
                SCOPED_TRACE(testing::Message() << flushMode << " " << qwxGenfilter::typeName(c.type) << " " << c.hz
                                                << " split " << split);
                qwxGenfilter passSteps = start;
                for (std::size_t at = 0; at < frames.size(); at += std::size_t(split)) {
                    // Each block gets a new pass, so state can carry across blocks only through
                    // passSteps; a pass that left its state elsewhere would fail on the next
                    // block's first frame.
                    qwxGenfilterStereoPass pass(passSteps);
                    for (std::size_t i = at; i < std::min(frames.size(), at + std::size_t(split)); ++i) {
                        const __m128 x = passLanes(frames[i]);
                        const __m128 y = c.flushed ? pass.stepFlushed(x) : pass.step(x);
                        ASSERT_PRED2(samePassValue, _mm_cvtss_f32(y), expected[i].left) << i;
                        ASSERT_PRED2(samePassValue, passLaneOne(y), expected[i].right) << i;
                        // Mask bits 2 and 3 (0xc) set means lanes 2 and 3 compare equal to zero.
                        ASSERT_EQ(_mm_movemask_ps(_mm_cmpeq_ps(y, _mm_setzero_ps())) & 0xc, 0xc) << i;
                    }
                }
                for (int ch = 0; ch < 2; ++ch) {
                    EXPECT_PRED2(samePassValue, passSteps.stateY1(ch), laneSteps.stateY1(ch));
                    EXPECT_PRED2(samePassValue, passSteps.stateY2(ch), laneSteps.stateY2(ch));
                    // The input history is compared bit for bit, with none of the NaN allowance
                    // the output history gets.
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(passSteps.stateX1(ch)),
                              std::bit_cast<std::uint32_t>(laneSteps.stateX1(ch)));
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(passSteps.stateX2(ch)),
                              std::bit_cast<std::uint32_t>(laneSteps.stateX2(ch)));
                }
            }
        }
    }
}

// A pass of no frames leaves the state as it was, bit for bit, a signalling NaN and a subnormal included.
TEST(GenfilterStereoPass, EmptyPassKeepsTheState) {
    // With flush mode on and a signalling NaN and subnormals in the state, merely creating and
    // ending a pass must rewrite no state bit.
    const ScopedFpuFlushMode mode(true);
    qwxGenfilter filter;
    filter.setLowPass(48000.0f, 1000.0f, 0.7f);
    filter.setState(0, std::numeric_limits<float>::signaling_NaN(), 1e-40f, -0.0f, 3.0f);
    filter.setState(1, 1.0f, -2.0f, 1e-41f, std::numeric_limits<float>::signaling_NaN());
    const qwxGenfilter before = filter;
    { qwxGenfilterStereoPass pass(filter); }
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(filter.stateY2(ch)), std::bit_cast<std::uint32_t>(before.stateY2(ch)));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(filter.stateY1(ch)), std::bit_cast<std::uint32_t>(before.stateY1(ch)));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(filter.stateX2(ch)), std::bit_cast<std::uint32_t>(before.stateX2(ch)));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(filter.stateX1(ch)), std::bit_cast<std::uint32_t>(before.stateX1(ch)));
    }
}

}  // namespace
}  // namespace tmn::test
