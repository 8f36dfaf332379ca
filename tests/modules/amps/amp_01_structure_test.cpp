#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/amp_blocks/rectifier.h"
#include "modules/amps/amp_01.h"
#include "platform/decibels.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

// Properties that show amp_01 behaves as a circuit: responses of two settings of the same module are compared, after
// a warm-up past the supply's recovery from preparation.
namespace tmn::test {
namespace {

constexpr float kRate = 44100.0f;
constexpr int kBlock = 256;
constexpr int kWarmUp = 2 * 44100;
// Clear of the 450 Hz equaliser notch in its first harmonics (260, 390, 520, 650 Hz).
constexpr float kTestHz = 130.0f;

struct Setting {
    int id;
    float value;
};

class AmpUnderTest {
public:
    explicit AmpUnderTest(std::initializer_list<Setting> settings, void (*edit)(amp_01&) = nullptr) {
        amp = new amp_01(&engine);
        for (const Setting& s : settings) {
            amp->setParameter(s.id, s.value);
        }
        if (edit) {
            edit(*amp);
        }
        engine.insertModule(amp);
    }
    void warmUp() { renderModuleMono(*amp, std::vector<float>(kWarmUp, 0.0f), kBlock); }
    std::vector<float> render(const std::vector<float>& x) { return renderModuleMono(*amp, x, kBlock); }
    // Output of a warmed-up module for a tone, without its first quarter second.
    std::vector<float> steadyTone(float hz, float amplitude) {
        warmUp();
        const std::vector<float> out = render(sine(hz, kRate, 44100, amplitude));
        return {out.begin() + 11025, out.end()};
    }
    TestEngine engine;
    amp_01* amp = nullptr;
};

double thdAt(std::initializer_list<Setting> settings, float amplitude) {
    AmpUnderTest t(settings);
    return totalHarmonicDistortion(t.steadyTone(kTestHz, amplitude), kTestHz, kRate, 8);
}

void expectRising(const std::vector<double>& values, const char* what) {
    for (std::size_t k = 1; k < values.size(); ++k) {
        EXPECT_GT(values[k], values[k - 1]) << what << " step " << k;
    }
}

TEST(Amp01Structure, HarmonicContentRisesWithGain) {
    const float input = 0.05f;
    std::vector<double> triode, diode, drive;
    for (float g : {1.0f, 3.0f, 5.0f, 7.0f, 10.0f}) {
        triode.push_back(thdAt({{122, 0.0f}, {123, 0.0f}, {124, 10.0f}, {108, g}}, input));
    }
    for (float g : {0.5f, 1.0f, 2.0f, 5.0f, 10.0f}) {
        diode.push_back(thdAt({{122, 0.0f}, {123, 10.0f}, {124, 0.0f}, {107, g}}, input));
    }
    for (float d : {0.0f, 2.5f, 5.0f, 7.5f, 10.0f}) {
        drive.push_back(thdAt({{122, 10.0f}, {123, 0.0f}, {124, 0.0f}, {106, 10.0f}, {23, d}}, input));
    }
    EXPECT_LT(triode.front(), 0.05) << "the lowest triode step is nearly clean";
    expectRising(triode, "gain type 3");
    expectRising(diode, "gain type 2");
    expectRising(drive, "power amp drive");
}

// Output magnitude at the test tone for an input amplitude.
double toneOut(float amplitude, std::initializer_list<Setting> settings) {
    AmpUnderTest t(settings);
    return measureTone(t.steadyTone(kTestHz, amplitude), kTestHz, kRate).magnitude;
}

TEST(Amp01Structure, SmallSignalsAreLinearLargeOnesAreNot) {
    const std::initializer_list<Setting> loud = {{23, 10.0f}, {106, 10.0f}, {108, 10.0f}, {107, 10.0f}};
    const double small = toneOut(1e-4f, loud);
    const double smallDoubled = toneOut(2e-4f, loud);
    EXPECT_NEAR(smallDoubled / small, 2.0, 0.04) << "doubling a small input doubles the output within 2 %";
    const double large = toneOut(0.5f, loud);
    const double largeDoubled = toneOut(1.0f, loud);
    EXPECT_LT(largeDoubled / large, 1.8) << "a large input is compressed";
}

double cleanResponseDb(float hz, int id, float value) {
    AmpUnderTest t({{122, 10.0f}, {123, 0.0f}, {124, 0.0f}, {106, 1.0f}, {id, value}});
    const double magnitude = measureTone(t.steadyTone(hz, 1e-3f), hz, kRate).magnitude;
    return 20.0 * std::log10(magnitude);
}

TEST(Amp01Structure, ToneStackActsOnBassAndTreble) {
    const double bassAt100 = std::fabs(cleanResponseDb(100.0f, 1, 10.0f) - cleanResponseDb(100.0f, 1, 0.0f));
    const double bassAt5k = std::fabs(cleanResponseDb(5000.0f, 1, 10.0f) - cleanResponseDb(5000.0f, 1, 0.0f));
    EXPECT_GT(bassAt100, bassAt5k);
    const double trebleAt100 = std::fabs(cleanResponseDb(100.0f, 3, 10.0f) - cleanResponseDb(100.0f, 3, 0.0f));
    const double trebleAt5k = std::fabs(cleanResponseDb(5000.0f, 3, 10.0f) - cleanResponseDb(5000.0f, 3, 0.0f));
    EXPECT_GT(trebleAt5k, trebleAt100);
}

TEST(Amp01Structure, OutputLevelLaw) {
    for (float step : {-12.0f, 6.0f, 20.0f}) {
        AmpUnderTest reference({});
        AmpUnderTest changed({{28, step}});
        const std::vector<float> x = sine(kTestHz, kRate, 22050, 0.2f);
        const double ratio = rms(changed.render(x)) / rms(reference.render(x));
        EXPECT_NEAR(ratio, gainFromDb(step), 1e-4 * gainFromDb(step)) << step;
    }
}

constexpr float kProbeHz = 200.0f;   // 20 whole periods per window
constexpr int kWindow = 4410;        // 100 ms
constexpr int kBurstLength = 22050;  // half a second
constexpr int kGap = 4410;           // output-filter tails after the burst are left out
constexpr int kRecoveryWindows = 20;

struct SagRun {
    double before;                 // probe RMS before the burst
    std::vector<double> recovery;  // probe RMS windows after the burst
};

SagRun runBurst(void (*edit)(amp_01&)) {
    AmpUnderTest t({}, edit);
    t.warmUp();
    t.warmUp();
    const float probe = 0.01f;
    const std::vector<double> before = rmsWindows(t.render(sine(kProbeHz, kRate, 4 * kWindow, probe)), kWindow);
    std::vector<float> loud = sine(kProbeHz, kRate, kBurstLength, probe);
    const std::vector<float> hit = burst(97.0f, kRate, kBurstLength, 0, kBurstLength, 1.0f);
    for (std::size_t n = 0; n < loud.size(); ++n) {
        loud[n] += hit[n];
    }
    t.render(loud);
    const std::vector<float> after = t.render(sine(kProbeHz, kRate, kGap + kRecoveryWindows * kWindow, probe));
    return {before.back(), rmsWindows(std::span<const float>(after).subspan(kGap), kWindow)};
}

double summedDeviation(const SagRun& run) {
    double sum = 0.0;
    for (double w : run.recovery) {
        sum += std::fabs(w - run.before);
    }
    return sum;
}

TEST(Amp01Structure, SupplySagsAfterABurstAndRecovers) {
    const SagRun sag = runBurst(nullptr);
    ASSERT_EQ(sag.recovery.size(), std::size_t(kRecoveryWindows));
    EXPECT_GT(std::fabs(sag.recovery.front() - sag.before), 0.02 * sag.before) << "the probe level moved";
    for (std::size_t k = 1; k < sag.recovery.size(); ++k) {
        EXPECT_LE(std::fabs(sag.recovery[k] - sag.before),
                  std::fabs(sag.recovery[k - 1] - sag.before) + 1e-4 * sag.before)
            << "window " << k;
    }
    EXPECT_LT(std::fabs(sag.recovery.back() - sag.before), 0.1 * std::fabs(sag.recovery.front() - sag.before));

    const SagRun stiff =
        runBurst([](amp_01& m) { qwxRectifier::applyTemplate(m.record<PowerSupplySettings>(1088), 0); });
    EXPECT_GT(summedDeviation(sag), 2.0 * summedDeviation(stiff));
}

TEST(Amp01Structure, SupplyStartsCollapsedAfterPreparation) {
    AmpUnderTest t({});
    const float probe = 0.01f;
    const std::vector<double> windows = rmsWindows(t.render(sine(kProbeHz, kRate, 30 * kWindow, probe)), kWindow);
    EXPECT_GT(std::fabs(windows[1] - windows.back()), 0.05 * windows.back());
}

}  // namespace
}  // namespace tmn::test
