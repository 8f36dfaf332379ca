/*
 * Tests qwxPhaser. setDefaults fills a PhaserSettings from a numbered set. prepare turns the
 * frequencies into delay values dMin and dMax, builds sweep and blend tables and per-channel
 * phases, and allocates delay lines when a delay is set. Three processing paths, processSample,
 * processSampleStereo and processSampleSimple, run each sample through a cascade of all-pass
 * stages, a colour filter and a dry/wet mix. The setters update both the derived figures and the
 * stored settings. runPhaser drives any path block by block, so block-size invariance and
 * subnormal-free state can be checked.
 */
#include "dsp/time_cores/phaser.h"

#include "tests/dsp/time_cores/time_core_harness.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/non_finite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace tmn::test {
namespace {

// setDefaults writes into the struct passed by pointer; value-initialising s first leaves any
// field it skips at zero.
PhaserSettings defaults(int set) {
    PhaserSettings s{};
    qwxPhaser::setDefaults(&s, set);
    return s;
}

TEST(Phaser, DefaultSets) {
    struct Case {
        int set;
        float minimum, maximum, feedback, mix, stereo;
    };
    // Only set 2 has its own values; sets 0, 1 and -4 all give the set-0 figures.
    const Case cases[] = {
        {0, 100, 1000, 1, 1, 0.5f}, {2, 150, 1500, 5, 7, 5}, {1, 100, 1000, 1, 1, 0.5f}, {-4, 100, 1000, 1, 1, 0.5f}};
    for (const Case& c : cases) {
        PhaserSettings s;
        // Filling with 0xab shows which bytes setDefaults writes: every checked field must be
        // overwritten, while bytes from offset 56 on must keep the fill.
        std::memset(&s, 0xab, sizeof s);
        qwxPhaser::setDefaults(&s, c.set);
        EXPECT_EQ(s.minimumFrequency, c.minimum) << c.set;
        EXPECT_EQ(s.maximumFrequency, c.maximum) << c.set;
        EXPECT_EQ(s.rate, 1.0f);
        EXPECT_EQ(s.feedback, c.feedback);
        EXPECT_EQ(s.mix, c.mix);
        EXPECT_EQ(s.stereoPhase, c.stereo);
        EXPECT_EQ(s.linearSweep, 2006);
        EXPECT_EQ(s.waveform, 0);
        EXPECT_EQ(s.delay, 0.0f);
        EXPECT_EQ(s.colourFilter.frequency, 500.0f);
        EXPECT_EQ(s.colourFilter.gain, 0.0f);
        EXPECT_EQ(s.colourFilter.q, 0.35f);
        EXPECT_EQ(s.colourFilter.level, 0.0f);
        EXPECT_EQ(s.colourFilter.type, 3);
        // Bytes 56 on are left as they were.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&s);
        for (size_t i = 56; i < sizeof s; ++i) EXPECT_EQ(bytes[i], 0xab) << i;
    }
}

TEST(Phaser, SetZeroSweepsBetweenItsMinimumAndMaximumDelays) {
    qwxPhaser phaser;
    const PhaserSettings s = defaults(0);
    phaser.prepare(&s, 44100.0f);
    // dMin and dMax match 2 × frequency / rate: 2 × 100 / 44100 = 0.004535 and 2 × 1000 / 44100 =
    // 0.04535. The sweep table holds (1 − d) / (1 + d), so it reads 0.99097 at dMin and 0.91323 at
    // dMax.
    EXPECT_NEAR(phaser.dMin(), 0.004535f, 1e-6f);
    EXPECT_NEAR(phaser.dMax(), 0.04535f, 1e-5f);
    // The sine waveform is lowest at 3 pi / 2 and highest at pi / 2.
    EXPECT_NEAR(phaser.sweepTable().lookup(4.712389f), 0.99097f, 2e-5f);
    EXPECT_NEAR(phaser.sweepTable().lookup(1.570796f), 0.91323f, 2e-5f);
    // The blend table reaches 1 at pi, and with rate 1 the phase advances 2 pi / 44100 per sample.
    EXPECT_NEAR(phaser.blendTable().lookup(3.1415925f), 1.0f, 1e-3f);
    EXPECT_NEAR(phaser.phaseStep(), 6.283185f / 44100.0f, 1e-9f);
}

TEST(Phaser, SweepLawsOfTheTable) {
    struct Case {
        int32_t waveform;
        int32_t linear;
        float x;
        float c;  // the sweep position before the law
    };
    // x is the table position and c how far the sweep sits between dMin and dMax. At these
    // positions the setting 2006 gives halfway and 0 gives a quarter, for waveforms 0, 1 and 7
    // alike. The expected value is (1 − d) / (1 + d) of the interpolated d.
    const Case cases[] = {{0, 2006, 0.0f, 0.5f},     {0, 0, 0.0f, 0.25f},   {1, 2006, 3.1415925f, 0.5f},
                          {1, 0, 3.1415925f, 0.25f}, {7, 2006, 0.5f, 0.5f}, {7, 0, 0.5f, 0.25f}};
    for (const Case& c : cases) {
        PhaserSettings s = defaults(0);
        s.waveform = c.waveform;
        s.linearSweep = c.linear;
        qwxPhaser phaser;
        phaser.prepare(&s, 44100.0f);
        const float d = phaser.dMin() + c.c * (phaser.dMax() - phaser.dMin());
        EXPECT_NEAR(phaser.sweepTable().lookup(c.x), (1.0f - d) / (1.0f + d), 2e-5f) << c.waveform << "/" << c.linear;
    }
}

TEST(Phaser, SettersAndPrepareFigures) {
    struct Case {
        float feedback;
        float factor;
    };
    // The feedback knob is scaled by a tenth and capped at 0.95: 1 gives 0.1, while 9.5 and 10
    // both give 0.95.
    for (const Case& c : {Case{10.0f, 0.95f}, Case{9.5f, 0.95f}, Case{1.0f, 0.1f}, Case{0.0f, 0.0f}}) {
        PhaserSettings s = defaults(0);
        s.feedback = c.feedback;
        qwxPhaser phaser;
        phaser.prepare(&s, 44100.0f);
        EXPECT_FLOAT_EQ(phaser.feedback(), c.factor) << c.feedback;
    }
    PhaserSettings s = defaults(0);
    s.stereoPhase = 10.0f;
    qwxPhaser phaser;
    phaser.prepare(&s, 44100.0f);
    // Stereo phase 10 puts channel 1's phase at 2 pi − pi / 2. Setting it to 0 afterwards lines
    // the channels up and also updates the stored setting.
    EXPECT_NEAR(phaser.phase(1), 6.283185f - 1.5708f, 1e-4f);
    phaser.setStereoPhase(0.0f);
    EXPECT_EQ(phaser.phase(1), 0.0f);
    EXPECT_EQ(phaser.settings().stereoPhase, 0.0f);
    // Mix 3 splits into 0.3 wet and 0.7 dry, while the stored mix keeps the raw 3.
    phaser.setMix(3.0f);
    EXPECT_FLOAT_EQ(phaser.wet(), 0.3f);
    EXPECT_FLOAT_EQ(phaser.dry(), 0.7f);
    EXPECT_EQ(phaser.settings().mix, 3.0f);
}

TEST(Phaser, DelayLinesOfOneSecond) {
    struct Case {
        float ms;
        bool present;
        int delay;
    };
    // Lines exist only for positive, finite delays and are always 44100 samples at this rate. The
    // lag is ms × rate / 1000, capped at the line length. So 500 ms gives 22050, and 1500 ms and
    // 1e30 give 44100. 0.01 ms is 0.441 samples and becomes 1.
    const Case cases[] = {{0.0f, false, 0},       {-5.0f, false, 0},      {kNaN, false, 0},     {500.0f, true, 22050},
                          {1000.0f, true, 44100}, {1500.0f, true, 44100}, {1e30f, true, 44100}, {0.01f, true, 1}};
    for (const Case& c : cases) {
        PhaserSettings s = defaults(0);
        s.delay = c.ms;
        qwxPhaser phaser;
        phaser.prepare(&s, 44100.0f);
        ASSERT_EQ(phaser.delayLine(0) != nullptr, c.present) << c.ms;
        ASSERT_EQ(phaser.delayLine(1) != nullptr, c.present) << c.ms;
        if (!c.present) continue;
        const qwxDelayline& line = *phaser.delayLine(0);
        EXPECT_EQ(line.size(), 44100);
        // The lag is the write-to-read distance modulo the size; a distance of 0 stands for the
        // full 44100 samples.
        const int delay = (line.writePosition() - line.readPosition() + line.size()) % line.size();
        EXPECT_EQ(delay == 0 ? line.size() : delay, c.delay) << c.ms;
    }
}

TEST(Phaser, DelayZeroRemovesExistingLines) {
    PhaserSettings s = defaults(0);
    s.delay = 10.0f;
    qwxPhaser phaser;
    phaser.prepare(&s, 44100.0f);
    ASSERT_NE(phaser.delayLine(0), nullptr);
    // setDelay(0) frees the lines of both channels at once.
    phaser.setDelay(0.0f);
    EXPECT_EQ(phaser.delayLine(0), nullptr);
    EXPECT_EQ(phaser.delayLine(1), nullptr);
}

TEST(Phaser, LinesKeepTheirSizeWhenTheRateRises) {
    PhaserSettings s = defaults(0);
    s.delay = 10.0f;
    qwxPhaser phaser;
    phaser.prepare(&s, 44100.0f);
    // Preparing again at a higher rate reuses the lines, which stay at the 44100 samples sized for
    // the first rate.
    phaser.prepare(&s, 96000.0f);
    EXPECT_EQ(phaser.delayLine(0)->size(), 44100);
}

TEST(Phaser, MixTenIsWetOnlyAndZeroIsDryOnlyWithTheCascadeRunning) {
    for (float mix : {0.0f, 10.0f}) {
        PhaserSettings s = defaults(0);
        s.mix = mix;
        s.colourFilter.type = 1;  // a flat peaking band: the colour passes the wet signal unchanged
        qwxPhaser reference;
        reference.prepare(&s, 44100.0f);
        qwxPhaser phaser;
        phaser.prepare(&s, 44100.0f);
        for (int i = 0; i < 500; ++i) {
            const float x = std::sin(0.01f * i);
            // Mix 0 must return the input exactly, and mix 10 must return the loop memory alone.
            const float y = phaser.processSampleStereo(x, 0);
            if (mix == 0.0f)
                EXPECT_EQ(y, x) << i;
            else
                EXPECT_FLOAT_EQ(y, phaser.loopMemory(0)) << i;
        }
        // The cascade runs even when its output is discarded, so the first stage's state is
        // non-zero after 500 samples.
        EXPECT_NE(phaser.stageState(0, 0), 0.0f);
    }
}

TEST(Phaser, FixedVariantIgnoresRateAndStereoPhase) {
    PhaserSettings a = defaults(0);
    PhaserSettings b = defaults(0);
    b.rate = 7.0f;
    b.stereoPhase = 3.0f;
    qwxPhaser first;
    qwxPhaser second;
    first.prepare(&a, 48000.0f);
    second.prepare(&b, 48000.0f);
    // processSampleSimple must give identical outputs whether rate and stereo phase are at their
    // defaults or changed.
    for (int i = 0; i < 2000; ++i) {
        const float x = std::sin(0.03f * i);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(first.processSampleSimple(x, ch), second.processSampleSimple(x, ch)) << i;
    }
}

TEST(Phaser, AllPassStageOfTheCascade) {
    // One sample through six stages with A fixed: the first output of each stage is -A u, so -A^6... alternating.
    PhaserSettings s = defaults(0);
    s.mix = 10.0f;
    s.feedback = 0.0f;
    s.colourFilter.type = 1;
    qwxPhaser phaser;
    phaser.prepare(&s, 44100.0f);
    const float a = phaser.sweepTable().lookup(2.35f);
    phaser.processSampleSimple(1.0f, 0);
    EXPECT_NEAR(phaser.loopMemory(0), std::pow(-a, 6.0f), 1e-5f);
    // For the first stage after the impulse, the checked state is 1 + a × (−a) = 1 − a².
    EXPECT_NEAR(phaser.stageState(0, 0), 1.0f - a * a, 1e-6f);
}

TEST(Phaser, UnpreparedPassesTheInput) {
    qwxPhaser phaser;
    // Unprepared, each of the three paths returns its input.
    EXPECT_EQ(phaser.processSample(0.5f, 0), 0.5f);
    EXPECT_EQ(phaser.processSampleStereo(0.25f, 1), 0.25f);
    EXPECT_EQ(phaser.processSampleSimple(-0.5f, 0), -0.5f);
}

TEST(Phaser, HostileSettingsStayFinite) {
    struct Case {
        const char* name;
        float minimum, maximum, delay, rate, stereo;
    };
    // At minus half the rate, 2 × f / rate reaches -1, which would make 1 + d zero in (1 − d) / (1
    // + d). dMin and dMax must still come out non-negative.
    const float minusHalfRate = -0.5f * 44100.0f;
    const Case cases[] = {
        {"minimum -0.5 x rate", minusHalfRate, 1000.0f, 0.0f, 1.0f, 0.5f},
        {"maximum -0.5 x rate", 100.0f, minusHalfRate, 0.0f, 1.0f, 0.5f},
        {"negative minimum", -300.0f, 1000.0f, 0.0f, 1.0f, 0.5f},
        {"nan frequencies", kNaN, kNaN, 0.0f, 1.0f, 0.5f},
        {"huge frequencies", 1e30f, 1e30f, 0.0f, 1.0f, 0.5f},
        {"nan delay", 100.0f, 1000.0f, kNaN, 1.0f, 0.5f},
        {"huge delay", 100.0f, 1000.0f, 1e30f, 1.0f, 0.5f},
        {"huge rate", 100.0f, 1000.0f, 5.0f, 1e30f, 0.5f},
        {"nan rate", 100.0f, 1000.0f, 5.0f, kNaN, kNaN},
        {"huge stereo phase", 100.0f, 1000.0f, 0.0f, 1.0f, 1e30f},
    };
    for (const Case& c : cases) {
        PhaserSettings s = defaults(2);
        s.minimumFrequency = c.minimum;
        s.maximumFrequency = c.maximum;
        s.delay = c.delay;
        s.rate = c.rate;
        s.stereoPhase = c.stereo;
        qwxPhaser phaser;
        phaser.prepare(&s, 44100.0f);
        EXPECT_GE(phaser.dMin(), 0.0f) << c.name;
        EXPECT_GE(phaser.dMax(), 0.0f) << c.name;
        // All three paths are interleaved on the same phaser and channel, and every output must be
        // finite for 3000 samples.
        for (int i = 0; i < 3000; ++i) {
            const float x = std::sin(0.05f * i);
            for (int ch = 0; ch < 2; ++ch) {
                ASSERT_TRUE(std::isfinite(phaser.processSample(x, ch))) << c.name << " at " << i;
                ASSERT_TRUE(std::isfinite(phaser.processSampleStereo(x, ch))) << c.name << " at " << i;
                ASSERT_TRUE(std::isfinite(phaser.processSampleSimple(x, ch))) << c.name << " at " << i;
            }
        }
    }
}

using Variant = float (qwxPhaser::*)(float, int) noexcept;
// The three paths as member pointers, so each test can loop over them.
constexpr Variant kVariants[] = {&qwxPhaser::processSample, &qwxPhaser::processSampleStereo,
                                 &qwxPhaser::processSampleSimple};

// Stereo: channel 0 gets the input, channel 1 its negation; the outputs go to the two halves of `out`. `endBlock`
// runs after the block's flushState.
template <typename EndBlock>
void runPhaser(qwxPhaser& phaser, Variant variant, const std::vector<float>& input, std::vector<float>& out, int block,
               EndBlock endBlock) {
    // out is resized here, so the reference run can start from an empty vector.
    out.resize(input.size() * 2);
    const size_t half = input.size();
    runInBlocks(
        input, out, block, [](int) {},
        [&](float x, size_t i) {
            // Channel 1 is computed first, into the second half of out.
            out[half + i] = (phaser.*variant)(-x, 1);
            return (phaser.*variant)(x, 0);
        },
        [&] {
            phaser.flushState();
            endBlock();
        });
}

void runPhaser(qwxPhaser& phaser, Variant variant, const std::vector<float>& input, std::vector<float>& out,
               int block) {
    runPhaser(phaser, variant, input, out, block, [] {});
}

// Counts subnormal floats per channel: the loop memory, all kStages stage states, the colour
// filter's four state values and, when a delay line exists, its contents.
int subnormalValues(const qwxPhaser& phaser) {
    int count = 0;
    for (int ch = 0; ch < 2; ++ch) {
        count += isSubnormal(phaser.loopMemory(ch));
        for (int k = 0; k < qwxPhaser::kStages; ++k) count += isSubnormal(phaser.stageState(ch, k));
        const qwxGenfilter& f = phaser.colourFilter();
        for (float v : {f.stateX1(ch), f.stateX2(ch), f.stateY1(ch), f.stateY2(ch)}) count += isSubnormal(v);
        if (phaser.delayLine(ch) != nullptr) {
            for (float v : phaser.delayLine(ch)->contents()) count += isSubnormal(v);
        }
    }
    return count;
}

TEST(Phaser, BlockSizeDoesNotChangeTheOutput) {
    DenormalModesOff modes;
    for (float rate : kSampleRates) {
        const std::vector<float> input = decayingBurst(rate, 0.5f);
        for (Variant variant : kVariants) {
            PhaserSettings s = defaults(2);
            // Set 2 with a 3 ms delay, so the delay lines are exercised too; every block size must
            // match the block-1 reference within 1e-30 without allocating.
            s.delay = 3.0f;
            qwxPhaser reference;
            reference.prepare(&s, rate);
            std::vector<float> expected;
            runPhaser(reference, variant, input, expected, 1);
            for (int block : kBlockSizes) {
                qwxPhaser phaser;
                phaser.prepare(&s, rate);
                std::vector<float> got(input.size() * 2);
                ASSERT_NO_ALLOCATION(runPhaser(phaser, variant, input, got, block));
                ASSERT_EQ(got.size(), expected.size());
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_NEAR(got[i], expected[i], 1e-30) << rate << " Hz, block " << block << ", at " << i;
            }
        }
    }
}

TEST(Phaser, SilenceTailLeavesNoSubnormalState) {
    DenormalModesOff modes;
    const std::vector<float> input = decayingBurst(44100.0f, 2.0f);
    for (Variant variant : kVariants) {
        for (float mix : {0.0f, 5.0f}) {
            // A sweep high enough for the tail to reach the subnormal range within the silence.
            PhaserSettings s = defaults(0);
            s.minimumFrequency = 200.0f;
            s.maximumFrequency = 2000.0f;
            // Delay lines only when wet signal is mixed in, so mix 0 tests the cascade and colour
            // filter alone.
            s.delay = mix > 0.0f ? 20.0f : 0.0f;
            s.mix = mix;
            qwxPhaser phaser;
            phaser.prepare(&s, 44100.0f);
            std::vector<float> out;
            int worst = 0;
            runPhaser(phaser, variant, input, out, 256, [&] { worst = std::max(worst, subnormalValues(phaser)); });
            EXPECT_EQ(worst, 0) << "mix " << mix;
            // The final state is checked once more after the last block.
            EXPECT_EQ(subnormalValues(phaser), 0);
        }
    }
}

}  // namespace
}  // namespace tmn::test
