/*
 * Checks the stereo and lane forms of qwxGenfilter against its per-channel steps, all to the bit.
 * One test runs seven response types through the per-frame stereo step and through block steps of
 * uneven sizes. Another covers the flushed biquad lane step and the two first-order lane steps. A
 * third runs two different filters as the two lanes of a pair step, each on its own channel 0.
 * Inputs are seeded noise with subnormals, huge values, infinities and NaN placed late in the run,
 * and each test ends by comparing all four state values per channel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "dsp/foundation/genfilter.h"
#include "tests/support/lane_values.h"

namespace tmn::test {
namespace {

// The stereo step, frame by frame and over blocks of uneven sizes, equals two channel steps to the bit, for every
// response type and for signals that reach the edges of float: subnormals, huge values, infinities and NaN.
TEST(GenfilterStereo, BothLanesEqualTheChannelStepsToTheBit) {
    struct Case {
        int type;
        float hz;
        float gainDb;
        float q;
    };
    const Case cases[] = {
        {qwxGenfilter::kEqualizer, 1200.0f, 6.0f, 0.7f},  {qwxGenfilter::kLowShelf, 230.0f, 4.0f, 0.5f},
        {qwxGenfilter::kHighShelf, 5000.0f, -9.0f, 1.0f}, {qwxGenfilter::kLowPass, 10000.0f, 0.0f, 1.0f},
        {qwxGenfilter::kHighPass, 40.0f, 0.0f, 0.7f},     {qwxGenfilter::kNotch, 3000.0f, 0.0f, 4.0f},
        {qwxGenfilter::kBandPass, 800.0f, 0.0f, 2.0f},
    };
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> left(4096);
    std::vector<float> right(4096);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = value(generator);
        right[i] = value(generator) * 1e-3f;
    }
    const float edges[] = {
        1e-40f, -1e-42f, 3e38f, -3e38f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
        0.0f,   -0.0f};
    // Edges land on the left every second frame from 4000 and on the right every third frame from
    // 4040, so the lanes meet them at different times, and the run ends 34 frames after the last
    // one.
    for (std::size_t k = 0; k < std::size(edges); ++k) {
        left[4000 + 2 * k] = edges[k];
        right[4040 + 3 * k] = edges[k];
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(qwxGenfilter::typeName(c.type));
        qwxGenfilter channelSteps;
        channelSteps.setSampleRate(48000.0f);
        channelSteps.setType(c.type);
        channelSteps.setFrequency(c.hz);
        channelSteps.setGainDb(c.gainDb);
        channelSteps.setQ(c.q);
        // Three filters share one set-up: channelSteps gives the reference through processSample,
        // and the stereo and block forms must match it.
        qwxGenfilter stereoSteps = channelSteps;
        qwxGenfilter blockSteps = channelSteps;
        std::vector<float> blockLeft = left;
        std::vector<float> blockRight = right;
        // Block sizes follow size = size × 3 mod 97 + 1, giving 1, 4, 13, 40, 24, 73, 26, 79, and
        // so on, all between 1 and 97; min trims the last block to what is left of the 4096
        // frames.
        for (std::size_t at = 0, size = 1; at < left.size(); at += size, size = size * 3 % 97 + 1) {
            const std::size_t frames = std::min(size, left.size() - at);
            // The whole block run finishes before the per-frame checks, working on its own copies
            // blockLeft and blockRight.
            blockSteps.processStereoBlock(blockLeft.data() + at, blockRight.data() + at, int(frames));
        }
        for (std::size_t i = 0; i < left.size(); ++i) {
            // The reference steps channel 0 and then channel 1 for each frame, and both stereo
            // forms must equal this pair of single-channel steps.
            const float expectedLeft = channelSteps.processSample(0, left[i]);
            const float expectedRight = channelSteps.processSample(1, right[i]);
            // This is plain bit equality with no NaN allowance, so a NaN from the stereo forms
            // must carry the same bits as the channel step's.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(blockLeft[i]), std::bit_cast<std::uint32_t>(expectedLeft)) << i;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(blockRight[i]), std::bit_cast<std::uint32_t>(expectedRight)) << i;
            float l = left[i];
            float r = right[i];
            stereoSteps.processStereoSample(l, r);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(l), std::bit_cast<std::uint32_t>(expectedLeft)) << i;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(r), std::bit_cast<std::uint32_t>(expectedRight)) << i;
        }
        // After the run, the stereo filter and the block filter must each hold the reference's
        // four state values on both channels.
        for (const qwxGenfilter* steps : {&stereoSteps, &blockSteps}) {
            for (int ch = 0; ch < 2; ++ch) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(steps->stateY1(ch)),
                          std::bit_cast<std::uint32_t>(channelSteps.stateY1(ch)));
                EXPECT_EQ(std::bit_cast<std::uint32_t>(steps->stateY2(ch)),
                          std::bit_cast<std::uint32_t>(channelSteps.stateY2(ch)));
                EXPECT_EQ(std::bit_cast<std::uint32_t>(steps->stateX1(ch)),
                          std::bit_cast<std::uint32_t>(channelSteps.stateX1(ch)));
                EXPECT_EQ(std::bit_cast<std::uint32_t>(steps->stateX2(ch)),
                          std::bit_cast<std::uint32_t>(channelSteps.stateX2(ch)));
            }
        }
    }
}

// The lane steps with flushing and the first-order lane steps equal their channel steps to the bit, outputs and
// state, on inputs that decay into subnormals (where the flushed forms differ from the unflushed ones) and reach the
// edges of float (a NaN stays a NaN).
TEST(GenfilterStereo, LaneStepsEqualTheirChannelStepsToTheBit) {
    // biquadFlushed pairs processStereoLanesFlushed with processSampleFlushed; firstOrder and
    // firstOrderUnflushed pair the stereo first-order steps with their channel forms.
    enum class LaneStep { biquadFlushed, firstOrder, firstOrderUnflushed };
    struct LaneStepCase {
        LaneStep step;
        int type;
        float hz;
    };
    const LaneStepCase cases[] = {
        {LaneStep::biquadFlushed, qwxGenfilter::kHighPass, 150.0f},
        {LaneStep::biquadFlushed, qwxGenfilter::kLowPass, 20000.0f},
        {LaneStep::firstOrder, qwxGenfilter::kHighPass, 75.0f},
        {LaneStep::firstOrder, qwxGenfilter::kLowPass, 3000.0f},
        {LaneStep::firstOrderUnflushed, qwxGenfilter::kLowPass, 40.0f},
        {LaneStep::firstOrderUnflushed, qwxGenfilter::kHighPass, 9000.0f},
    };
    std::vector<float> left(3000);
    std::vector<float> right(3000);
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (std::size_t i = 0; i < 1000; ++i) {
        left[i] = value(generator);
        // After frame 999 both inputs are zero, so the right channel, started near 1e-30, decays
        // through the subnormal range where flushed and unflushed steps part ways.
        right[i] = value(generator) * 1e-30f;
    }
    const float edges[] = {1e-40f, -1e-42f, 3e38f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (std::size_t k = 0; k < std::size(edges); ++k) {
        left[2900 + 10 * k] = edges[k];
        right[2905 + 10 * k] = -edges[k];
    }
    for (const LaneStepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.step) << " " << qwxGenfilter::typeName(c.type) << " " << c.hz);
        qwxGenfilter channelSteps;
        channelSteps.setSampleRate(44100.0f);
        channelSteps.setType(c.type);
        channelSteps.setFrequency(c.hz);
        channelSteps.setQ(0.5f);
        qwxGenfilter laneSteps = channelSteps;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const __m128 x = _mm_setr_ps(left[i], right[i], 0.0f, 0.0f);
            // y starts at zero so it is set on every path through the switch below.
            __m128 y = _mm_setzero_ps();
            float expected[2];
            for (int ch = 0; ch < 2; ++ch) {
                const float input = ch == 0 ? left[i] : right[i];
                switch (c.step) {
                case LaneStep::biquadFlushed:
                    expected[ch] = channelSteps.processSampleFlushed(ch, input);
                    break;
                case LaneStep::firstOrder:
                    expected[ch] = channelSteps.processFirstOrder(ch, input);
                    break;
                case LaneStep::firstOrderUnflushed:
                    expected[ch] = channelSteps.processFirstOrderUnflushed(ch, input);
                    break;
                }
            }
            switch (c.step) {
            case LaneStep::biquadFlushed:
                y = laneSteps.processStereoLanesFlushed(x);
                break;
            case LaneStep::firstOrder:
                y = laneSteps.processStereoFirstOrder(x);
                break;
            case LaneStep::firstOrderUnflushed:
                y = laneSteps.processStereoFirstOrderUnflushed(x);
                break;
            }
            ASSERT_PRED2(sameBitsOrBothNaN, _mm_cvtss_f32(y), expected[0]) << i;
            ASSERT_PRED2(sameBitsOrBothNaN, secondLane(y), expected[1]) << i;
        }
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_PRED2(sameBitsOrBothNaN, laneSteps.stateY1(ch), channelSteps.stateY1(ch));
            EXPECT_PRED2(sameBitsOrBothNaN, laneSteps.stateY2(ch), channelSteps.stateY2(ch));
            EXPECT_PRED2(sameBitsOrBothNaN, laneSteps.stateX1(ch), channelSteps.stateX1(ch));
            EXPECT_PRED2(sameBitsOrBothNaN, laneSteps.stateX2(ch), channelSteps.stateX2(ch));
        }
    }
}

// The pair steps run the channel-0 state of two filters with different responses, one per lane, and equal each
// filter's own channel-0 step to the bit, outputs and state; channel 1 of both filters stays untouched.
TEST(GenfilterStereo, PairStepsEqualEachFiltersChannelStep) {
    struct PairStepCase {
        bool firstOrder;
        int firstType;
        float firstHz;
        int secondType;
        float secondHz;
    };
    // The second case gives both lanes the same low shelf, so the two filters differ only in gain
    // and in channel 1 state.
    const PairStepCase cases[] = {
        {false, qwxGenfilter::kEqualizer, 2300.0f, qwxGenfilter::kHighPass, 140.0f},
        {false, qwxGenfilter::kLowShelf, 230.0f, qwxGenfilter::kLowShelf, 230.0f},
        {true, qwxGenfilter::kLowShelf, 200.0f, qwxGenfilter::kHighShelf, 3000.0f},
        {true, qwxGenfilter::kLowPass, 40.0f, qwxGenfilter::kHighPass, 9000.0f},
    };
    std::mt19937 generator(23);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> left(2000);
    std::vector<float> right(2000);
    for (std::size_t i = 0; i < 1500; ++i) {
        left[i] = value(generator);
        // The right input is scaled by 1e-36, so its smallest samples are already subnormal; both
        // inputs are zero after frame 1499 until the edges.
        right[i] = value(generator) * 1e-36f;
    }
    const float edges[] = {1e-40f, -1e-42f, 3e38f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (std::size_t k = 0; k < std::size(edges); ++k) {
        left[1900 + 10 * k] = edges[k];
        right[1905 + 10 * k] = -edges[k];
    }
    for (const PairStepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstOrder << " " << c.firstType << " " << c.secondType);
        qwxGenfilter firstAlone;
        firstAlone.setSampleRate(48000.0f);
        firstAlone.setType(c.firstType);
        firstAlone.setFrequency(c.firstHz);
        // The two gains differ (+6 dB and -4 dB), so a lane run with the other filter's
        // coefficients would give different output.
        firstAlone.setGainDb(6.0f);
        qwxGenfilter secondAlone;
        secondAlone.setSampleRate(48000.0f);
        secondAlone.setType(c.secondType);
        secondAlone.setFrequency(c.secondHz);
        secondAlone.setGainDb(-4.0f);
        // Channel 1 of the second filter gets a non-zero state that no step in the run touches;
        // the final comparison with secondAlone shows the pair step leaves it as it was.
        secondAlone.setState(1, 0.5f, 0.25f, -0.5f, 1.0f);
        qwxGenfilter firstInPair = firstAlone;
        qwxGenfilter secondInPair = secondAlone;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const __m128 x = _mm_setr_ps(left[i], right[i], 0.0f, 0.0f);
            // Lane 0 runs firstInPair's channel 0 on the left input and lane 1 runs secondInPair's
            // channel 0 on the right; each alone filter steps its channel 0 with the same input as
            // the reference.
            const __m128 y = c.firstOrder ? qwxGenfilter::processPairFirstOrderUnflushed(firstInPair, secondInPair, x)
                                          : qwxGenfilter::processPairLanes(firstInPair, secondInPair, x);
            const float expectedFirst =
                c.firstOrder ? firstAlone.processFirstOrderUnflushed(0, left[i]) : firstAlone.processSample(0, left[i]);
            const float expectedSecond = c.firstOrder ? secondAlone.processFirstOrderUnflushed(0, right[i])
                                                      : secondAlone.processSample(0, right[i]);
            ASSERT_PRED2(sameBitsOrBothNaN, _mm_cvtss_f32(y), expectedFirst) << i;
            ASSERT_PRED2(sameBitsOrBothNaN, secondLane(y), expectedSecond) << i;
        }
        for (int ch = 0; ch < 2; ++ch) {
            // Both channels of both filters are compared, so channel 1 must still equal the alone
            // filter, which never ran it.
            for (const auto& [inPair, alone] : {std::pair{&firstInPair, &firstAlone}, {&secondInPair, &secondAlone}}) {
                EXPECT_PRED2(sameBitsOrBothNaN, inPair->stateY1(ch), alone->stateY1(ch));
                EXPECT_PRED2(sameBitsOrBothNaN, inPair->stateY2(ch), alone->stateY2(ch));
                EXPECT_PRED2(sameBitsOrBothNaN, inPair->stateX1(ch), alone->stateX1(ch));
                EXPECT_PRED2(sameBitsOrBothNaN, inPair->stateX2(ch), alone->stateX2(ch));
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
