/*
 * Defines the amplifier-family structural tests over one StructureCase row each. Each test builds
 * fresh ModuleUnderTest instances from the row's registry name and settings, renders tones, and
 * compares THD, tone magnitudes, RMS levels or supply probe windows against the row's tolerances.
 * The suites are only defined here; an executable instantiates the ones its table supports. The
 * supply tests share runSupplyBurst, which records a quiet probe before and after a loud burst,
 * and summedDeviation, which totals how far the recovery strayed.
 */
#include "tests/support/amp_family_structure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace tmn::test {

// Lets a binary that instantiates only some of the suites pass; otherwise gtest reports an
// uninstantiated parameterized suite as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AmpFamilyStructure);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AmpFamilyToneStack);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AmpFamilySupply);

TEST_P(AmpFamilyStructure, HarmonicContentRisesWithGain) {
    const StructureCase& c = GetParam();
    for (const GainSweep& sweep : c.gains) {
        std::vector<double> thd;
        // A fresh module per step, so no state from the previous gain step leaks into the
        // measurement.
        for (float g : sweep.steps) {
            ModuleUnderTest module(c.name, withSetting(sweep.held, {sweep.id, g}));
            thd.push_back(module.thd(c.toneHz, c.thdInput, c.warmUpSeconds));
        }
        // The top must beat the bottom by thdRise, and each step may fall to thdStepMinRatio of
        // the one before: at a ratio of 0.9, a step of 0.019 after 0.02 still passes.
        EXPECT_GT(thd.back(), c.thdRise * thd.front()) << "id " << sweep.id;
        for (std::size_t k = 1; k < thd.size(); ++k) {
            EXPECT_GT(thd[k], thd[k - 1] * c.thdStepMinRatio) << "id " << sweep.id << " step " << k;
        }
    }
}

TEST_P(AmpFamilyStructure, SmallSignalsAreLinearLargeOnesAreNot) {
    const StructureCase& c = GetParam();
    const auto toneOut = [&c](float amplitude) {
        return ModuleUnderTest(c.name, c.linearityHeld).toneMagnitude(c.toneHz, amplitude, c.warmUpSeconds);
    };
    // Output magnitudes at amplitude A and 2A must have a ratio of 2 ± 0.04 for the small input,
    // and under 1.8 for the large one.
    EXPECT_NEAR(toneOut(2.0f * c.smallInput) / toneOut(c.smallInput), 2.0, 0.04)
        << "doubling a small input doubles the output within 2 %";
    EXPECT_LT(toneOut(2.0f * c.largeInput) / toneOut(c.largeInput), 1.8) << "a large input is compressed";
}

// Raising the level by D dB scales the output by gainFromDb(D).
TEST_P(AmpFamilyStructure, OutputLevelLaw) {
    constexpr int kLevelId = 28;
    const StructureCase& c = GetParam();
    const std::vector<float> x = sine(c.toneHz, ModuleUnderTest::kRate, 22050, 0.2f);
    // The render at default settings is the reference, and each level step is measured against it
    // with a relative tolerance of 1e-4.
    const double reference = rms(ModuleUnderTest(c.name, {}).render(x));
    for (float step : {-12.0f, 6.0f, 20.0f}) {
        const double ratio = rms(ModuleUnderTest(c.name, {{kLevelId, step}}).render(x)) / reference;
        EXPECT_NEAR(ratio, gainFromDb(step), 1e-4 * gainFromDb(step)) << step;
    }
    if (c.compensation) {
        const LevelCompensation& comp = *c.compensation;
        // Drive goes from 2 to 8 on the same module, six units, so the gain factor must fall by 6
        // × dbPerDriveUnit dB; at 0.5 dB per unit that is gainFromDb(-3).
        ModuleUnderTest module(c.name, {{comp.driveId, 2.0f}});
        const float atDrive2 = comp.outputGain(*module.module);
        module.module->setParameter(comp.driveId, 8.0f);
        EXPECT_FLOAT_EQ(comp.outputGain(*module.module) / atDrive2, gainFromDb(-6.0f * comp.dbPerDriveUnit));
    }
}

TEST_P(AmpFamilyToneStack, ActsOnBassAndTreble) {
    const StructureCase& c = GetParam();
    const auto swing = [&c](int id, float hz) {
        // The swing is taken as an absolute value, so a knob may cut or boost. The knob with id 1
        // must move 100 Hz more than 5 kHz, and the knob with id 3 the reverse.
        return std::fabs(knobSwingDb(c.name, c.toneStackHeld, id, hz, c.warmUpSeconds));
    };
    EXPECT_GT(swing(1, 100.0f), swing(1, 5000.0f)) << "bass";
    EXPECT_GT(swing(3, 5000.0f), swing(3, 100.0f)) << "treble";
}

namespace supply_probe {
constexpr float kHz = 200.0f;        // 20 whole periods per window
constexpr int kWindow = 4410;        // 100 ms
constexpr int kBurstLength = 22050;  // half a second
constexpr int kGap = 4410;           // output-filter tails after the burst are left out
constexpr int kRecoveryWindows = 20;
constexpr float kLevel = 0.01f;
}  // namespace supply_probe

struct SagRun {
    double before;                 // probe RMS before the burst
    std::vector<double> recovery;  // probe RMS windows after the burst
};

inline SagRun runSupplyBurst(const StructureCase& c, bool stiffSupply) {
    using namespace supply_probe;
    const int record = c.supply->record;
    // The stiff variant puts rectifier template 0 into the supply record at the row's offset
    // before the module runs, giving the baseline for comparison.
    ModuleUnderTest module(c.name, c.supply->held, [record, stiffSupply](qwxModuleCore& m) {
        if (stiffSupply) {
            qwxRectifier::applyTemplate(dynamic_cast<LayoutModule&>(m).record<PowerSupplySettings>(record), 0);
        }
    });
    // The silences are rendered in the row's order.
    for (float seconds : c.supply->silences) {
        module.warmUp(seconds);
    }
    const float rate = ModuleUnderTest::kRate;
    const std::vector<float> probe = sine(kHz, rate, c.supply->probeWindowsBefore * kWindow, kLevel);
    // Only the last window before the burst is kept as the reference level.
    const std::vector<double> before = rmsWindows(module.render(probe), kWindow);
    // The burst is added onto the probe sample by sample, so the probe keeps running through it.
    std::vector<float> loud = sine(kHz, rate, kBurstLength, kLevel);
    const std::vector<float> hit = burst(97.0f, rate, kBurstLength, 0, kBurstLength, 1.0f);
    for (std::size_t n = 0; n < loud.size(); ++n) {
        loud[n] += hit[n];
    }
    module.render(loud);
    // kGap plus 20 windows is 4410 + 20 × 4410 = 92610 samples; the gap is dropped and the rest
    // becomes 20 windows of 100 ms.
    const std::vector<float> after = module.render(sine(kHz, rate, kGap + kRecoveryWindows * kWindow, kLevel));
    return {before.back(), rmsWindows(std::span<const float>(after).subspan(kGap), kWindow)};
}

// Totals the absolute distance of every recovery window from the level before the burst, so both a
// deeper and a longer sag raise it.
inline double summedDeviation(const SagRun& run) {
    double sum = 0.0;
    for (double w : run.recovery) {
        sum += std::fabs(w - run.before);
    }
    return sum;
}

TEST_P(AmpFamilySupply, SagsAfterABurstAndRecovers) {
    const StructureCase& c = GetParam();
    ASSERT_TRUE(c.supply) << "a row without a supply";
    const SagRun sag = runSupplyBurst(c, false);
    ASSERT_EQ(sag.recovery.size(), std::size_t(supply_probe::kRecoveryWindows));
    const double moved = std::fabs(sag.recovery.front() - sag.before);
    // The first window after the gap must differ from the reference by more than minMove of it.
    EXPECT_GT(moved, c.supply->minMove * sag.before) << "the probe level moved";
    // From window laggingWindows + 1 on, each deviation may exceed the one before by at most
    // recoveryStepTolerance of the reference; with laggingWindows 2, the first comparison is
    // window 3 against window 2.
    for (std::size_t k = 1 + static_cast<std::size_t>(c.supply->laggingWindows); k < sag.recovery.size(); ++k) {
        EXPECT_LE(std::fabs(sag.recovery[k] - sag.before),
                  std::fabs(sag.recovery[k - 1] - sag.before) + c.supply->recoveryStepTolerance * sag.before)
            << "window " << k;
    }
    // The last window must have recovered to within a tenth of the first window's move.
    EXPECT_LT(std::fabs(sag.recovery.back() - sag.before), 0.1 * moved);
    const SagRun stiff = runSupplyBurst(c, true);
    // The real supply's total deviation must exceed the stiff template's by the factor overStiff.
    EXPECT_GT(summedDeviation(sag), c.supply->overStiff * summedDeviation(stiff)) << "template 0 deviates less";
}

TEST_P(AmpFamilySupply, StartsCollapsedAfterPreparation) {
    using namespace supply_probe;
    const StructureCase& c = GetParam();
    ASSERT_TRUE(c.supply) << "a row without a supply";
    ModuleUnderTest module(c.name, c.supply->held);
    // No warm-up here: 30 windows, 3 s of probe, rendered straight after construction.
    const std::vector<double> windows =
        rmsWindows(module.render(sine(kHz, ModuleUnderTest::kRate, 30 * kWindow, kLevel)), kWindow);
    // The second window must sit further from the final window than collapsedAfterPreparation
    // times the final level, with the final window standing for the settled supply.
    EXPECT_GT(std::fabs(windows[1] - windows.back()), c.supply->collapsedAfterPreparation * windows.back());
}

}  // namespace tmn::test
