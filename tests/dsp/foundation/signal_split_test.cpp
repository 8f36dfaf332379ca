/*
 * Tests qwxSignalSplit, which derives a filter corner, a divider ratio, low-pass and direct
 * weights, and a mute flag from setup()'s rate, resistance, capacitance, position and load. Later
 * setPosition() or setKnob() calls can change these values. Four per-sample mixes apply them.
 * Expected values are read back through accessors, so the cases check both the derived numbers and
 * how the mixes combine them. The last two tests check qwxDiffint's rate scaling, per-channel
 * memory and reset by a second setup.
 */
#include "dsp/foundation/signal_split.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/foundation/diffint.h"
#include "tests/dsp/foundation/test_signals.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// One network and the corner, ratio and weights expected of it.
struct SplitCase {
    // setupPosition goes to setup and position to a later setPosition, so a case can show that the
    // later call overrides the first, or in mode 2 leaves the ratio alone.
    const char* name;
    int mode;
    bool taper;
    float pot;
    float load;
    float capacitance;
    float setupPosition;
    float position;
    float corner;   // expected filter frequency, or < 0 when not checked
    float ratio;    // expected divider ratio
    // A lowPass of 0 is still checked, so the mode 0 rows expect both weights to be zero. Only a
    // negative value skips the pair.
    float lowPass;  // expected low-pass weight (low-pass form)
    float direct;   // expected direct weight (low-pass form)
    bool muted;
};

TEST(SignalSplit, CornerRatioWeightsAndMuteOfEachMode) {
    // The two presence edge rows show the weights trading places between 0 and 0.8418 as the
    // position goes from 0 to 1. The 0.001 and 0.0011 rows bracket where the mute flag turns on.
    // The mode 2 row keeps setup's ratio 0.7 and a 600 Hz corner, yet still mutes at 0.0005.
    const SplitCase cases[] = {
        {"bright pot, taper on", 0, true, 1e6f, -1.0f, 1e-9f, 0.5f, 0.5f, 756.7f, 0.3008f, 0, 0, false},
        {"bright pot, taper off", 0, false, 1e6f, -1.0f, 1e-9f, 0.5f, 0.5f, 636.6f, 0.5f, 0, 0, false},
        {"bright pot at 1", 0, false, 1e6f, -1.0f, 1e-9f, 1.0f, 1.0f, -1.0f, 1.0f, 0, 0, false},
        {"bright pot at 0", 0, false, 1e6f, -1.0f, 1e-9f, 0.0f, 0.0f, 1.0f / (1e-9f * 6.283f), 0.0f, 0, 0, true},
        {"presence at 0.5", 1, false, 25000.0f, 4700.0f, 100e-9f, 0.5f, 0.5f, 219.9f, 0.5f, 0.4209f, 0.7267f, false},
        {"presence at 0", 1, false, 25000.0f, 4700.0f, 100e-9f, 0.5f, 0.0f, -1.0f, 0.5f, 0.0f, 0.8418f, true},
        {"presence at 1", 1, false, 25000.0f, 4700.0f, 100e-9f, 0.5f, 1.0f, 402.3f, 0.5f, 0.8418f, 0.0f, false},
        {"fixed divider", 1, false, 430000.0f, -1.0f, 1e-9f, 0.24f, 0.24f, 2029.0f, 0.24f, -1, -1, false},
        {"muted at 0.001", 0, true, 1e6f, -1.0f, 1e-9f, 0.5f, 0.001f, -1.0f, -1.0f, -1, -1, true},
        {"not muted at 0.0011", 1, true, 1e6f, -1.0f, 1e-9f, 0.5f, 0.0011f, -1.0f, 0.5f, -1, -1, false},
        {"no filter", 2, false, 1e6f, -1.0f, 1e-9f, 0.7f, 0.0005f, 600.0f, 0.7f, -1, -1, true},
    };
    for (const SplitCase& c : cases) {
        qwxSignalSplit split;
        split.setup(c.mode, c.taper, 44100.0f, c.pot, c.capacitance, c.setupPosition, c.load);
        split.setPosition(c.position);
        SCOPED_TRACE(c.name);
        if (c.corner >= 0.0f) {
            // The corner tolerance is relative, 0.05% of the expected value, for example ±0.38 Hz
            // at 756.7 Hz.
            EXPECT_NEAR(split.networkFilter().frequency(), c.corner, 0.0005f * c.corner);
        }
        if (c.ratio >= 0.0f) {
            EXPECT_NEAR(split.ratio(), c.ratio, 1e-4f);
        }
        if (c.lowPass >= 0.0f) {
            EXPECT_NEAR(split.lowPassWeightValue(), c.lowPass, 1e-4f);
            EXPECT_NEAR(split.directWeightValue(), c.direct, 1e-4f);
        }
        EXPECT_EQ(split.isMuted(), c.muted);
    }
}

TEST(SignalSplit, HighPassFormLevelStandsInAboveCornerLimit) {
    qwxSignalSplit split;
    split.setup(0, false, 44100.0f, 1e6f, 1e-9f, 0.0f, -1.0f);
    // Position 0 puts the corner near 159.2 MHz, which matches 1/(2π·1 Ω·1 nF) and lies far above
    // the 44.1 kHz rate.
    EXPECT_NEAR(split.networkFilter().frequency(), 159.2e6f, 0.1e6f);
    EXPECT_NEAR(split.networkFilter().level(), 0.000125f, 0.000001f);
    EXPECT_EQ(split.networkFilter().type(), 5);
}

TEST(SignalSplit, PositionOneWithoutLoadPassesInput) {
    qwxSignalSplit split;
    split.setup(0, false, 48000.0f, 1e6f, 1e-9f, 1.0f, -1.0f);
    for (float x : whiteNoise(512)) {
        EXPECT_FLOAT_EQ(split.highPassMix(0, x), x);
    }
}

TEST(SignalSplit, KnobTenEqualsPositionOne) {
    qwxSignalSplit a;
    qwxSignalSplit b;
    a.setup(0, true, 48000.0f, 250000.0f, 470e-12f, 0.3f, 100000.0f);
    b.setup(0, true, 48000.0f, 250000.0f, 470e-12f, 0.3f, 100000.0f);
    // The two objects are identical twins, so setKnob(10) must give exactly the same ratio and
    // corner as setPosition(1).
    a.setKnob(10.0f);
    b.setPosition(1.0f);
    EXPECT_EQ(a.ratio(), b.ratio());
    EXPECT_EQ(a.networkFilter().frequency(), b.networkFilter().frequency());
}

TEST(SignalSplit, NoFilterModeOnlyChangesMutedFlag) {
    qwxSignalSplit split;
    split.setup(2, false, 48000.0f, 1e6f, 1e-9f, 0.7f, -1.0f);
    // In mode 2 a new position changes neither ratio nor corner. 0.2 is well above the positions
    // the table expects to mute, so the flag stays clear.
    split.setPosition(0.2f);
    EXPECT_EQ(split.ratio(), 0.7f);
    EXPECT_EQ(split.networkFilter().frequency(), 600.0f);
    EXPECT_FALSE(split.isMuted());
}

TEST(SignalSplit, MixesFollowTheirFormulas) {
    qwxSignalSplit split;
    split.setup(1, false, 48000.0f, 25000.0f, 100e-9f, 0.5f, 4700.0f);
    qwxGenfilter reference;
    // The reference is given the network's filter so it runs the same first-order filter.
    // EXPECT_EQ then demands that the split compute each mix with the same operations in the same
    // order.
    reference.assign(split.networkFilter());
    for (float x : whiteNoise(256)) {
        const float f = reference.processFirstOrder(0, x);
        EXPECT_EQ(split.weightedMix(0, x), f * split.lowPassWeightValue() + x * split.directWeightValue());
    }
    // Channel 1 of both split and reference is untouched by the first loop, so the two channel-1
    // states start in step. With ratio 0.5 the divider form reduces to f + (x − f)·0.5.
    for (float x : whiteNoise(256, 3)) {
        const float f = reference.processFirstOrder(1, x);
        EXPECT_EQ(split.lowPassDividerMix(1, x), f + (x - f) * 0.5f);
    }
    // plainDivider scales by the ratio: 0.8 × 0.5 = 0.4.
    EXPECT_EQ(split.plainDivider(0.8f), 0.4f);
}

TEST(SignalSplit, UnsetNetworkDoesNoHarm) {
    qwxSignalSplit split;
    // A default-constructed object is in mode 2 with ratio 1, and passes input unchanged through
    // the plain divider and the high-pass mix.
    EXPECT_EQ(split.mode(), 2);
    EXPECT_EQ(split.ratio(), 1.0f);
    EXPECT_FALSE(split.isMuted());
    split.setPosition(0.4f);
    // A NaN knob sets the mute flag but leaves the ratio at 1. weightedMix still gives 0 here,
    // with no network set up.
    split.setKnob(kNaN);
    EXPECT_TRUE(split.isMuted());
    EXPECT_EQ(split.ratio(), 1.0f);
    EXPECT_EQ(split.plainDivider(0.5f), 0.5f);
    EXPECT_EQ(split.highPassMix(0, 0.5f), 0.5f);
    EXPECT_EQ(split.weightedMix(0, 0.5f), 0.0f);
}

TEST(SignalSplit, ZeroDenominatorsGiveZeroWeights) {
    // A negative load equal to -Rup makes H = Rup + RL exactly 0; one equal to -R makes H + Rlow 0.
    qwxSignalSplit split;
    split.setup(1, false, 48000.0f, 1000.0f, 1e-9f, 0.5f, -500.0f);
    EXPECT_EQ(split.directWeightValue(), 0.0f);
    EXPECT_NEAR(split.lowPassWeightValue(), 1.0f, 1e-6f);
    split.setup(1, false, 48000.0f, 1000.0f, 1e-9f, 0.5f, -1000.0f);
    EXPECT_EQ(split.lowPassWeightValue(), 0.0f);  // H + Rlow = R + RL = 0
    EXPECT_TRUE(std::isfinite(split.directWeightValue()));
}

// Hostile positions: the network's outputs stay finite over a second of noise.
TEST(SignalSplit, HostilePositionsStayFinite) {
    const float positions[] = {kNaN, 1e30f, -1e30f, kInf, -kInf};
    const auto noise = whiteNoise(48000);
    // 3 modes × 2 tapers × 2 loads × 5 positions give 60 networks, each run over 48000 samples of
    // noise.
    for (int mode : {0, 1, 2}) {
        for (bool taper : {false, true}) {
            for (float load : {-1.0f, 4700.0f}) {
                for (float p : positions) {
                    qwxSignalSplit split;
                    // The hostile value goes through both setup and setPosition, so both paths see
                    // it.
                    split.setup(mode, taper, 48000.0f, 1e6f, 1e-9f, p, load);
                    split.setPosition(p);
                    EXPECT_TRUE(std::isfinite(split.ratio()));
                    EXPECT_TRUE(std::isfinite(split.lowPassWeightValue()));
                    EXPECT_TRUE(std::isfinite(split.directWeightValue()));
                    bool finite = true;
                    for (float x : noise) {
                        // The && chain stops calling the mixes after the first non-finite output,
                        // so the remaining samples are skipped once a failure is found.
                        finite = finite && std::isfinite(split.highPassMix(0, x)) &&
                                 std::isfinite(split.weightedMix(1, x)) && std::isfinite(split.plainDivider(x));
                    }
                    EXPECT_TRUE(finite) << mode << " " << taper << " " << load << " " << p;
                }
            }
        }
    }
}

TEST(SignalSplit, PerSampleMixesDoNotAllocate) {
    qwxSignalSplit split;
    split.setup(0, true, 48000.0f, 1e6f, 1e-9f, 0.5f, -1.0f);
    float sum = 0.0f;
    // The macro fails the test if anything allocates inside the block. x cycles through 0, 0.05, …
    // 0.5 so all four mixes see changing input.
    ASSERT_NO_ALLOCATION({
        for (int i = 0; i < 1000; ++i) {
            const float x = float(i % 11) * 0.05f;
            sum += split.highPassMix(0, x) + split.weightedMix(1, x) + split.lowPassDividerMix(1, x) +
                   split.plainDivider(x);
        }
    });
    // Checking the sum keeps the results in use and confirms they stayed finite.
    EXPECT_TRUE(std::isfinite(sum));
}

TEST(Diffint, FactorsAndFilters) {
    struct Case {
        float rate;
        float differentiator;
        float integrator;
    };
    const Case cases[] = {
        {44100.0f, 1.0f, 1.0f}, {88200.0f, 2.0f, 0.5f}, {48000.0f, 48000.0f / 44100.0f, 44100.0f / 48000.0f}};
    for (const Case& c : cases) {
        qwxDiffint d;
        // The differentiator scale is rate/44100 and the integrator scale is its inverse: at 48000
        // Hz they are about 1.0884 and 0.9188. The high-pass keeps the 30 Hz given to setup, and
        // the low-pass takes the rate.
        d.setup(c.rate, 30.0f, 8000.0f);
        EXPECT_NEAR(d.differentiatorScale(), c.differentiator, 1e-6f) << c.rate;
        EXPECT_FLOAT_EQ(d.integratorScale(), c.integrator) << c.rate;
        EXPECT_EQ(d.highPass.type(), 5);
        EXPECT_EQ(d.highPass.q(), 0.5f);
        EXPECT_EQ(d.highPass.frequency(), 30.0f);
        EXPECT_EQ(d.lowPass.type(), 4);
        EXPECT_EQ(d.lowPass.q(), 0.7f);
        EXPECT_EQ(d.lowPass.sampleRate(), c.rate);
    }
}

TEST(Diffint, StepsAndMemoryReset) {
    qwxDiffint d;
    d.setup(88200.0f, 30.0f, 8000.0f);
    // At 88200 Hz the scale is 2, so each step is (x − previous)·2: (0.5 − 0)·2 = 1, then (0.25 −
    // 0.5)·2 = −0.5. Channel 1 keeps its own previous value, giving (1 − 0)·2 = 2.
    EXPECT_EQ(d.differentiate(0, 0.5f), 1.0f);
    EXPECT_EQ(d.differentiate(0, 0.25f), -0.5f);
    EXPECT_EQ(d.differentiate(1, 1.0f), 2.0f);
    // Each call adds scale·x to the memory and multiplies by the third argument: (0 + 0.5)·0.999 =
    // 0.4995, then (0.4995 + 0.5)·0.999.
    EXPECT_FLOAT_EQ(d.integrate(0, 1.0f, 0.999f), 0.4995f);
    EXPECT_FLOAT_EQ(d.integrate(0, 1.0f, 0.999f), (0.5f + 0.4995f) * 0.999f);
    // A second setup clears both channels' previous values and the integrator memory.
    d.setup(88200.0f, 30.0f, 8000.0f);
    EXPECT_EQ(d.previous(0), 0.0f);
    EXPECT_EQ(d.previous(1), 0.0f);
    EXPECT_EQ(d.integratorMemory(0), 0.0f);
}

}  // namespace
}  // namespace tmn::test
