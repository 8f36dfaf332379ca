#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp/amp_blocks/rectifier.h"
#include "modules/power_amps/power_01.h"
#include "modules/power_amps/power_02.h"
#include "modules/power_amps/power_03.h"
#include "modules/power_amps/power_04.h"
#include "modules/power_amps/power_05.h"
#include "modules/power_amps/power_06.h"
#include "platform/decibels.h"
#include "tests/modules/power_amps/power_amp_fixture.h"

// Properties a player hears, for each power amplifier: responses of two settings of the same module are compared after
// a warm-up past the supply's recovery from preparation.
namespace tmn::test {
namespace {

constexpr int kDriveId = 23;
constexpr int kLevelId = 28;
constexpr float kRate = 44100.0f;
constexpr float kTestHz = 130.0f;

struct StructureRow {
    const char* name;
    int supply;               // offset of the supply record
    float driveCompensation;  // dB of level taken off per unit of drive
    float (*outputGain)(LayoutModule&);
};

template <class Module>
float outputGainOf(LayoutModule& module) {
    return static_cast<Module&>(module).outputGainFactor();
}

const StructureRow kRows[] = {
    {"power_01", offsetof(Power01PresetData, supply), 1.0f, &outputGainOf<power_01>},
    {"power_02", offsetof(Power02PresetData, supply), 0.5f, &outputGainOf<power_02>},
    {"power_03", offsetof(Power03PresetData, supply), 0.0f, &outputGainOf<power_03>},
    {"power_04", offsetof(Power04PresetData, supply), 0.0f, &outputGainOf<power_04>},
    {"power_05", offsetof(Power05PresetData, supply), 0.0f, &outputGainOf<power_05>},
    {"power_06", offsetof(Power06PresetData, supply), 0.0f, &outputGainOf<power_06>},
};

double thdAt(const StructureRow& row, float drive, float amplitude) {
    PowerAmp amp(row.name, {{kDriveId, drive}});
    return totalHarmonicDistortion(amp.steadyTone(kTestHz, amplitude), kTestHz, kRate, 8);
}

// THD at a fixed input is clearly higher at drive 10 than at drive 2, and it never falls by more than 10 % from one
// step of a coarse sweep to the next.
TEST(PowerAmpStructure, HarmonicContentRisesWithDrive) {
    for (const StructureRow& row : kRows) {
        SCOPED_TRACE(row.name);
        std::vector<double> thd;
        for (float drive : {2.0f, 4.0f, 6.0f, 8.0f, 10.0f}) {
            thd.push_back(thdAt(row, drive, 0.1f));
        }
        EXPECT_GT(thd.back(), 1.5 * thd.front());
        for (std::size_t k = 1; k < thd.size(); ++k) {
            EXPECT_GT(thd[k], 0.9 * thd[k - 1]) << "step " << k;
        }
    }
}

double toneOut(const StructureRow& row, float amplitude) {
    PowerAmp amp(row.name);
    return measureTone(amp.steadyTone(kTestHz, amplitude), kTestHz, kRate).magnitude;
}

TEST(PowerAmpStructure, SmallSignalsAreLinearLargeOnesAreNot) {
    for (const StructureRow& row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(toneOut(row, 2e-4f) / toneOut(row, 1e-4f), 2.0, 0.04) << "within 2 %";
        EXPECT_LT(toneOut(row, 1.0f) / toneOut(row, 0.5f), 1.8) << "a large input is compressed";
    }
}

// Raising the level by D dB scales the output by gainFromDb(D); the drive takes its compensation off the level.
TEST(PowerAmpStructure, OutputLevelLaw) {
    const std::vector<float> x = sine(kTestHz, kRate, 22050, 0.2f);
    for (const StructureRow& row : kRows) {
        SCOPED_TRACE(row.name);
        for (float step : {-12.0f, 6.0f, 20.0f}) {
            PowerAmp reference(row.name);
            PowerAmp changed(row.name, {{kLevelId, step}});
            const double ratio = rms(changed.render(x)) / rms(reference.render(x));
            EXPECT_NEAR(ratio, gainFromDb(step), 1e-4 * gainFromDb(step)) << step;
        }
        PowerAmp amp(row.name, {{kDriveId, 2.0f}});
        const float atDrive2 = row.outputGain(*amp.module);
        amp.module->setParameter(kDriveId, 8.0f);
        EXPECT_FLOAT_EQ(row.outputGain(*amp.module) / atDrive2, gainFromDb(-6.0f * row.driveCompensation));
    }
}

constexpr float kProbeHz = 200.0f;   // 20 whole periods per window
constexpr int kWindow = 4410;        // 100 ms
constexpr int kBurstLength = 22050;  // half a second
constexpr int kGap = 4410;           // output-filter tails after the burst are left out
constexpr int kRecoveryWindows = 20;
constexpr float kProbe = 0.01f;

struct SagRun {
    double before;                 // probe RMS before the burst
    std::vector<double> recovery;  // probe RMS windows after the burst
};

SagRun runBurst(const StructureRow& row, bool stiffSupply) {
    PowerAmp amp(row.name, {}, [&row, stiffSupply](LayoutModule& m) {
        if (stiffSupply) {
            qwxRectifier::applyTemplate(m.record<PowerSupplySettings>(row.supply), 0);
        }
    });
    amp.warmUp(4.0f);
    const std::vector<double> before = rmsWindows(amp.render(sine(kProbeHz, kRate, 30 * kWindow, kProbe)), kWindow);
    std::vector<float> loud = sine(kProbeHz, kRate, kBurstLength, kProbe);
    const std::vector<float> hit = burst(97.0f, kRate, kBurstLength, 0, kBurstLength, 1.0f);
    for (std::size_t n = 0; n < loud.size(); ++n) {
        loud[n] += hit[n];
    }
    amp.render(loud);
    const std::vector<float> after = amp.render(sine(kProbeHz, kRate, kGap + kRecoveryWindows * kWindow, kProbe));
    return {before.back(), rmsWindows(std::span<const float>(after).subspan(kGap), kWindow)};
}

double summedDeviation(const SagRun& run) {
    double sum = 0.0;
    for (double w : run.recovery) {
        sum += std::fabs(w - run.before);
    }
    return sum;
}

TEST(PowerAmpStructure, SupplySagsAfterABurstAndRecovers) {
    for (const StructureRow& row : kRows) {
        SCOPED_TRACE(row.name);
        const SagRun sag = runBurst(row, false);
        const SagRun stiff = runBurst(row, true);
        ASSERT_EQ(sag.recovery.size(), std::size_t(kRecoveryWindows));
        const double moved = std::fabs(sag.recovery.front() - sag.before);
        EXPECT_GT(moved, 0.002 * sag.before) << "the probe level moved";
        for (std::size_t k = 1; k < sag.recovery.size(); ++k) {
            EXPECT_LE(std::fabs(sag.recovery[k] - sag.before),
                      std::fabs(sag.recovery[k - 1] - sag.before) + 1e-4 * sag.before)
                << "window " << k;
        }
        EXPECT_LT(std::fabs(sag.recovery.back() - sag.before), 0.1 * moved);
        EXPECT_GT(summedDeviation(sag), 1.5 * summedDeviation(stiff)) << "template 0 deviates less";
    }
}

TEST(PowerAmpStructure, SupplyStartsCollapsedAfterPreparation) {
    for (const StructureRow& row : kRows) {
        PowerAmp amp(row.name);
        const std::vector<double> windows =
            rmsWindows(amp.render(sine(kProbeHz, kRate, 30 * kWindow, kProbe)), kWindow);
        EXPECT_GT(std::fabs(windows[1] - windows.back()), 0.01 * windows.back()) << row.name;
    }
}

}  // namespace
}  // namespace tmn::test
