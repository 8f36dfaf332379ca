/*
 * Tests qwxReverbchannel. prepare scales comb and all-pass lengths from their 44100 Hz tunings to
 * the sample rate, sizes comb buffers with headroom, and spreads the delays alternately up and
 * down. setDecay clamps one value and sets it as the feedback of every element. The first
 * setModulation prepares a ModulatedDelayStage in front; later calls only change its depth.
 * processCompact and processFull produce the output, and runChannel drives them block by block for
 * the block-size and subnormal checks.
 */
#include "dsp/time_cores/reverbchannel.h"

#include "tests/dsp/time_cores/time_core_harness.h"
#include "tests/support/allocation_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tmn::test {
namespace {

std::unique_ptr<qwxReverbchannel> preparedChannel(float rate, float decay, float spreadFactor) {
    auto channel = std::make_unique<qwxReverbchannel>();
    channel->prepare(rate, decay, spreadFactor);
    return channel;
}

TEST(Reverbchannel, TuningsScaleWithTheRate) {
    const auto channel = preparedChannel(88200.0f, 2.0f, 0.0f);
    // At 88200 Hz the lengths double. Comb 0 goes from 1116 to 2232, and its buffer is trunc(2232
    // + 30) + 10 = 2272. All-pass 3 goes from 225 to 450.
    EXPECT_NEAR(channel->combLength(0), 2232.0f, 1e-3f);
    EXPECT_EQ(channel->comb(0)->size(), 2262 + 10);
    EXPECT_NEAR(channel->allpassLength(3), 450.0f, 1e-3f);
    const float combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const float allpasses[] = {556, 441, 341, 225};
    const auto base = preparedChannel(44100.0f, 2.0f, 0.0f);
    for (int k = 0; k < qwxReverbchannel::kCombs; ++k) {
        EXPECT_NEAR(base->combLength(k), combs[k], 1e-3f) << k;
        EXPECT_EQ(base->comb(k)->size(), static_cast<int>(std::trunc(base->combLength(k) + 30.0f)) + 10) << k;
    }
    for (int k = 0; k < qwxReverbchannel::kAllpasses; ++k)
        EXPECT_NEAR(base->allpassLength(k), allpasses[k], 1e-3f) << k;
}

TEST(Reverbchannel, DecayIsClampedAndReachesEveryElement) {
    struct Case {
        float knob;
        float decay;
    };
    // A knob of 10 is capped at 0.95; knobs of 0, negative and NaN all give the 0.05 floor; a knob
    // of 2 gives 0.6.
    for (const Case& c :
         {Case{10.0f, 0.95f}, Case{0.0f, 0.05f}, Case{2.0f, 0.6f}, Case{-3.0f, 0.05f}, Case{std::nanf(""), 0.05f}}) {
        auto channel = preparedChannel(44100.0f, 1.0f, 0.0f);
        channel->setDecay(c.knob);
        EXPECT_FLOAT_EQ(channel->decay(), c.decay) << c.knob;
        // Every comb gets the decay as feedback and its square as the second value, and every
        // all-pass gets the decay.
        for (int k = 0; k < qwxReverbchannel::kCombs; ++k) {
            EXPECT_EQ(channel->comb(k)->feedback(), channel->decay());
            EXPECT_EQ(channel->comb(k)->feedbackSquared(), channel->decay() * channel->decay());
        }
        for (int k = 0; k < qwxReverbchannel::kAllpasses; ++k)
            EXPECT_EQ(channel->allpass(k)->feedback(), channel->decay());
    }
}

TEST(Reverbchannel, SpreadAlternatesFromTheCombsIntoTheAllpasses) {
    const auto channel = preparedChannel(44100.0f, 2.0f, 1.0f);
    // Spread factor 1 gives a spread of 20 samples.
    EXPECT_EQ(channel->spread(), 20.0f);
    int sign = 1;
    // The sign flips after each element and carries on from the last comb into the first all-pass.
    // The expected delays show all-pass 0 adding 20 (556 + 20 = 576) and all-pass 1 subtracting it
    // (441 − 20 = 421).
    for (int k = 0; k < qwxReverbchannel::kCombs; ++k, sign = -sign)
        EXPECT_EQ(channel->comb(k)->delay(), static_cast<int>(std::trunc(sign * 20.0f + channel->combLength(k)))) << k;
    for (int k = 0; k < qwxReverbchannel::kAllpasses; ++k, sign = -sign)
        EXPECT_EQ(channel->allpass(k)->delay(), static_cast<int>(std::trunc(sign * 20.0f + channel->allpassLength(k))))
            << k;
    EXPECT_EQ(channel->allpass(0)->delay(), 576);
    EXPECT_EQ(channel->allpass(1)->delay(), 421);
}

TEST(Reverbchannel, LowRatesClampShortElementsInsideTheirBuffers) {
    // At 2000 Hz all-pass 4 is 10.2 samples long, below the 20-sample spread.
    auto channel = preparedChannel(2000.0f, 3.0f, 1.0f);
    // All-pass 3 is 225 × 2000 / 44100 ≈ 10.2 samples and gets −20, so its delay is clamped to 0
    // rather than going negative.
    EXPECT_EQ(channel->allpass(3)->delay(), 0);
    // Modulation is switched on too, so both paths run through the pre-stage at this low rate and
    // must stay finite.
    channel->setModulation(5.0f);
    for (int i = 0; i < 4000; ++i) {
        const float x = i < 100 ? std::sin(0.3f * i) : 0.0f;
        ASSERT_TRUE(std::isfinite(channel->processCompact(x)));
        ASSERT_TRUE(std::isfinite(channel->processFull(x)));
    }
}

TEST(Reverbchannel, FullBeforeSetModulationBypassesThePreStage) {
    auto channel = preparedChannel(44100.0f, 2.0f, 0.0f);
    // Without setModulation the pre-stage is unprepared, yet processFull must still give finite,
    // non-zero output from an impulse.
    EXPECT_FALSE(channel->preStage().isPrepared());
    float energy = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        const float y = channel->processFull(i == 0 ? 1.0f : 0.0f);
        ASSERT_TRUE(std::isfinite(y));
        energy += y * y;
    }
    EXPECT_GT(energy, 0.0f);
}

TEST(Reverbchannel, FirstSetModulationPreparesThePreStageLaterOnesSetTheDepth) {
    auto channel = preparedChannel(48000.0f, 2.0f, 0.0f);
    channel->setModulation(4.0f);
    ASSERT_TRUE(channel->preStage().isPrepared());
    // The pre-stage runs at rate 1.2 with depth knob × 0.5 × 0.03, and its line is 25 ms, 1200
    // samples at 48000 Hz.
    EXPECT_EQ(channel->preStage().rate(), 1.2f);
    EXPECT_FLOAT_EQ(channel->preStage().depth(), 4.0f * 0.5f * 0.03f);
    EXPECT_EQ(channel->preStage().length(), 1200);
    // A second call leaves rate and length alone and only rescales the depth.
    channel->setModulation(2.0f);
    EXPECT_FLOAT_EQ(channel->preStage().depth(), 2.0f * 0.5f * 0.03f);
}

TEST(Reverbchannel, CompactImpulseArrivesAfterTheShortestComb) {
    auto channel = preparedChannel(44100.0f, 2.0f, 0.0f);
    int first = -1;
    for (int i = 0; i < 3000 && first < 0; ++i) {
        if (channel->processCompact(i == 0 ? 1.0f : 0.0f) != 0.0f && i > 0) first = i;
    }
    // The input filter's low pass answers at once, but nothing reaches the all-passes before the shortest comb.
    EXPECT_EQ(first, channel->comb(0)->delay());
    EXPECT_EQ(first, 1116);
}

TEST(Reverbchannel, UnpreparedIsSilent) {
    qwxReverbchannel channel;
    // Unprepared, both paths return silence, yet setDecay still clamps, giving 0.95 for a knob of
    // 5.
    EXPECT_EQ(channel.processCompact(1.0f), 0.0f);
    EXPECT_EQ(channel.processFull(1.0f), 0.0f);
    channel.setDecay(5.0f);
    EXPECT_FLOAT_EQ(channel.decay(), 0.95f);
}

template <typename EndBlock>
void runChannel(qwxReverbchannel& channel, bool full, const std::vector<float>& input, std::vector<float>& out,
                int block, EndBlock endBlock) {
    // Mono: each sample goes through the chosen path, and flushState then endBlock run at each
    // block's end.
    runInBlocks(
        input, out, block, [](int) {},
        [&](float x, size_t) { return full ? channel.processFull(x) : channel.processCompact(x); },
        [&] {
            channel.flushState();
            endBlock();
        });
}

void runChannel(qwxReverbchannel& channel, bool full, const std::vector<float>& input, std::vector<float>& out,
                int block) {
    runChannel(channel, full, input, out, block, [] {});
}

TEST(Reverbchannel, BlockSizeDoesNotChangeTheOutput) {
    DenormalModesOff modes;
    for (float rate : kSampleRates) {
        const std::vector<float> input = decayingBurst(rate, 0.5f);
        for (bool full : {false, true}) {
            // Spread 1 and modulation 6 exercise both the spread delays and the pre-stage; each
            // block size must match block 1 within 1e-30 without allocating.
            auto reference = preparedChannel(rate, 2.5f, 1.0f);
            reference->setModulation(6.0f);
            std::vector<float> expected(input.size());
            runChannel(*reference, full, input, expected, 1);
            for (int block : kBlockSizes) {
                auto channel = preparedChannel(rate, 2.5f, 1.0f);
                channel->setModulation(6.0f);
                std::vector<float> got(input.size());
                ASSERT_NO_ALLOCATION(runChannel(*channel, full, input, got, block));
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_NEAR(got[i], expected[i], 1e-30) << rate << " Hz, block " << block << ", at " << i;
            }
        }
    }
}

int subnormalValues(const qwxReverbchannel& channel) {
    int count = 0;
    // Comb and all-pass elements are both read as qwxAllpass, counting subnormals in their input
    // and output buffers.
    auto element = [&](const qwxAllpass& e) {
        for (float v : e.inputBuffer()) count += isSubnormal(v);
        for (float v : e.outputBuffer()) count += isSubnormal(v);
    };
    for (int k = 0; k < qwxReverbchannel::kCombs; ++k) element(*channel.comb(k));
    for (int k = 0; k < qwxReverbchannel::kAllpasses; ++k) element(*channel.allpass(k));
    const ModulatedDelayStage& pre = channel.preStage();
    // Filter states and the pre-stage buffer are checked on channel 0.
    for (const qwxGenfilter* f : {&channel.inputFilter(), &pre.inputFilter(), &pre.outputFilter(), &pre.tapeFilter()}) {
        for (float v : {f->stateX1(0), f->stateX2(0), f->stateY1(0), f->stateY2(0)}) count += isSubnormal(v);
    }
    for (float v : pre.buffer(0)) count += isSubnormal(v);
    return count;
}

TEST(Reverbchannel, SilenceTailLeavesNoSubnormalState) {
    DenormalModesOff modes;
    const std::vector<float> input = decayingBurst(44100.0f, 2.0f);
    for (bool full : {false, true}) {
        auto channel = preparedChannel(44100.0f, 1.0f, 1.0f);
        channel->setModulation(4.0f);
        std::vector<float> out(input.size());
        int worst = 0;
        // The worst count over all 256-sample blocks must be zero for both the compact and full
        // paths.
        runChannel(*channel, full, input, out, 256, [&] { worst = std::max(worst, subnormalValues(*channel)); });
        EXPECT_EQ(worst, 0) << full;
    }
}

}  // namespace
}  // namespace tmn::test
