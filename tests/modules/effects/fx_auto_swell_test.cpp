/*
 * Tests fx_auto_swell: worked derivations of its per-sample factors, threshold and delay-line
 * sizes, and trigger-delay edits that allocate nothing. It also covers onset removal and swell
 * time on a 440 Hz burst, untouched quiet input at zero sensitivity, trigger-level decay, the
 * modulation filter record and identical output across block sizes. swellBurst renders a tone
 * burst after half a second of silence and records where its onset lands in the delayed output.
 * secondsToSwell then scans that output in quarter-period steps for the first period whose peak is
 * within 1 dB of the input amplitude.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "modules/effects/fx_auto_swell.h"
#include "platform/decibels.h"
#include "tests/modules/effects/time_effect_fixture.h"
#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

using AutoSwell = TimeEffect<fx_auto_swell>;

constexpr float kSwellRates[] = {44100.0f, 48000.0f, 96000.0f};

TEST(FxAutoSwell, WorkedExamples) {
    struct Row {
        const char* what;
        float rate;
        std::function<void(fx_auto_swell&)> act;
        std::function<double(fx_auto_swell&)> measure;
        double expected;
        double tolerance;
    };
    const auto none = [](fx_auto_swell&) {};
    // Attack 10 gives exponent 11. The fade keeps its time across rates, so at 88.2 kHz it is
    // √0.9. -7 ms at 44100 Hz is 308.7 samples, truncated to 308, and +12 ms is 529.2, truncated
    // to 529. A 20 ms reserve at 96 kHz is 1920. The filter row packs type·1000 + frequency, so
    // 1650 is type 1 at 650 Hz.
    const Row rows[] = {
        {"attack 10: grow factor 1.0001^11", 44100.0f, [](fx_auto_swell& m) { m.setParameter(112, 10.0f); },
         [](fx_auto_swell& m) { return m.growFactor(); }, std::pow(1.0001, 11.0), 1e-12},
        {"attack 10: fall factor 0.99995^11", 44100.0f, [](fx_auto_swell& m) { m.setParameter(112, 10.0f); },
         [](fx_auto_swell& m) { return m.fallFactor(); }, std::pow(0.99995, 11.0), 1e-12},
        {"fade 0.9 per sample at 44.1 kHz", 44100.0f, none, [](fx_auto_swell& m) { return m.fadeFactor(); }, 0.9,
         1e-12},
        {"fade keeps its time at 88.2 kHz", 88200.0f, none, [](fx_auto_swell& m) { return m.fadeFactor(); },
         std::sqrt(0.9), 1e-12},
        {"rise 1.01 per sample", 44100.0f, none, [](fx_auto_swell& m) { return m.riseFactor(); }, 1.01, 1e-12},
        {"trigger level decay", 48000.0f, none, [](fx_auto_swell& m) { return m.triggerDecay(); },
         std::pow(0.9999, 44100.0 / 48000.0), 1e-12},
        {"threshold is -30 dB by the system's law", 44100.0f, none, [](fx_auto_swell& m) { return m.threshold(); },
         gainFromDb(-30.0f), 1e-6},
        {"input factor is sensitivity + 1", 44100.0f, none, [](fx_auto_swell& m) { return m.inputFactor(); }, 7.0, 0.0},
        {"100 ms maximum window", 96000.0f, none, [](fx_auto_swell& m) { return m.maximumWindow(1); }, 9600.0, 0.0},
        {"-7 ms delays the audio", 44100.0f, none, [](fx_auto_swell& m) { return m.audioLine(0).size(); }, 308.0, 0.0},
        {"-7 ms leaves the detector undelayed", 44100.0f, none,
         [](fx_auto_swell& m) { return m.detectorLine(1).size(); }, 0.0, 0.0},
        {"+12 ms delays the detector", 44100.0f, [](fx_auto_swell& m) { m.setParameter(159, 12.0f); },
         [](fx_auto_swell& m) { return m.detectorLine(0).size(); }, 529.0, 0.0},
        {"+12 ms leaves the audio undelayed", 44100.0f, [](fx_auto_swell& m) { m.setParameter(159, 12.0f); },
         [](fx_auto_swell& m) { return m.audioLine(1).size(); }, 0.0, 0.0},
        {"trigger delay 0: no line delays", 44100.0f, [](fx_auto_swell& m) { m.setParameter(159, 0.0f); },
         [](fx_auto_swell& m) { return m.audioLine(0).size() + m.detectorLine(0).size(); }, 0.0, 0.0},
        {"lines reserve 20 ms", 96000.0f, none, [](fx_auto_swell& m) { return m.detectorLine(0).capacity() >= 1920; },
         1.0, 0.0},
        {"the modulation filter is a 650 Hz peak", 44100.0f, none,
         [](fx_auto_swell& m) { return m.modulationFilter().type() * 1000.0 + m.modulationFilter().frequency(); },
         1650.0, 0.0},
        {"161 sets the modulation filter's gain", 44100.0f, [](fx_auto_swell& m) { m.setParameter(161, 9.0f); },
         [](fx_auto_swell& m) { return m.modulationFilter().gainDb(); }, 9.0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh module per row, prepared at the row's rate.
        AutoSwell swell(row.rate);
        row.act(*swell);
        EXPECT_NEAR(row.measure(*swell), row.expected, row.tolerance);
    }
}

// A MIDI-mapped trigger delay resizes the lines inside the capacity reserved at preparation, even when the stored
// value lay beyond the table's range.
TEST(FxAutoSwell, TriggerDelaySetsAllocateNothing) {
    for (float stored : {-7.0f, 45.0f}) {
        SCOPED_TRACE(stored);
        AutoSwell swell;
        // The stored trigger delay is written into the preset data before any set, including 45 ms
        // beyond the table's range.
        swell.editBlock<FxAutoSwellPresetData>([stored](FxAutoSwellPresetData& d) { d.triggerDelay = stored; });
        for (float ms : {-20.0f, 20.0f, -stored, 0.0f, stored}) {
            // The guard counts allocations during this one set only.
            AllocationGuard guard;
            swell->setParameter(159, ms);
            EXPECT_EQ(guard.violations(), 0u) << ms;
            // One line holds the whole delay and the other none, so their sizes sum to |ms|·44.1
            // truncated; 20 ms gives 882.
            EXPECT_EQ(swell->audioLine(0).size() + swell->detectorLine(0).size(),
                      static_cast<int>(std::fabs(double(ms)) * 44100.0 * 0.001))
                << ms;
        }
    }
}

struct SwellBurst {
    std::vector<float> input;
    std::vector<float> output;
    int onset;   // first sample of the burst at the output
    int period;  // samples per period of the tone
};

// A 440 Hz burst after half a second of silence.
SwellBurst swellBurst(AutoSwell& swell, float amplitude, float seconds = 1.5f) {
    const float rate = swell.sampleRate;
    // The burst starts after half a second, sample 22050 at 44.1 kHz.
    const int start = static_cast<int>(rate / 2.0f);
    const int n = start + static_cast<int>(rate * seconds);
    SwellBurst b;
    b.input = burst(440.0f, rate, n, start, n - start, amplitude);
    b.output = swell.renderMono(b.input);
    // The audio line delays the output, so the onset moves by its size, 308 samples by default at
    // 44.1 kHz.
    b.onset = start + swell->audioLine(0).size();
    // Period rounded up: 44100/440 = 100.2 gives 101.
    b.period = static_cast<int>(rate / 440.0f) + 1;
    return b;
}

// Seconds from the delayed onset until the output's peak over a period is within 1 dB of the burst's amplitude.
double secondsToSwell(const SwellBurst& b, float amplitude, float rate) {
    // −1 dB is a factor of about 0.891.
    const float target = amplitude * gainFromDb(-1.0f);
    for (int i = b.onset; i + b.period < static_cast<int>(b.output.size()); i += b.period / 4) {
        float peak = 0.0f;
        for (int k = i; k < i + b.period; ++k) {
            peak = std::max(peak, std::fabs(b.output[std::size_t(k)]));
        }
        if (peak >= target) {
            return double(i + b.period - b.onset) / rate;
        }
    }
    // A burst that never reaches the target returns 1e9, which fails any time bound.
    return 1e9;
}

TEST(FxAutoSwell, OnsetIsRemovedAndSwellsBackInTheAttackTime) {
    for (float rate : kSwellRates) {
        SCOPED_TRACE(rate);
        AutoSwell swell(rate);
        const SwellBurst b = swellBurst(swell, 0.5f);
        const int first5ms = static_cast<int>(rate * 0.005f);
        // Input energy is taken at the undelayed onset, so the same 5 ms of signal is compared on
        // both sides.
        const double inputEnergy = windowEnergy(b.input, b.onset - swell->audioLine(0).size(), first5ms);
        EXPECT_LT(10.0 * std::log10(windowEnergy(b.output, b.onset, first5ms) / inputEnergy), -20.0);
        // Default swell time is 0.35 s within ±30%.
        EXPECT_NEAR(secondsToSwell(b, 0.5f, rate), 0.35, 0.35 * 0.3);
        // A sustained note triggers once: the swell holds at 1 to its end.
        EXPECT_EQ(swell->gain(0), 1.0);

        AutoSwell faster(rate);
        // Attack 7 must swell in under 80% of the default time.
        faster->setParameter(112, 7.0f);
        EXPECT_LT(secondsToSwell(swellBurst(faster, 0.5f), 0.5f, rate), 0.8 * secondsToSwell(b, 0.5f, rate));
    }
}

TEST(FxAutoSwell, QuietBurstNeverTriggersWithoutSensitivity) {
    for (float rate : kSwellRates) {
        SCOPED_TRACE(rate);
        AutoSwell swell(rate);
        // Sensitivity 0 makes the input factor 1, so a 0.01 burst stays under the −30 dB threshold
        // of about 0.0316.
        swell->setParameter(160, 0.0f);
        const SwellBurst b = swellBurst(swell, 0.01f, 0.5f);
        EXPECT_LT(swell->movingMaximum(0), swell->threshold());
        double lowestGain = 1.0;
        for (int i = b.onset; i < static_cast<int>(b.output.size()); ++i) {
            const float x = b.input[std::size_t(i - swell->audioLine(0).size())];
            // Samples below 0.005 are skipped so near-zero crossings do not distort the gain
            // ratio.
            if (std::fabs(x) > 0.005f) {
                lowestGain = std::min(lowestGain, double(b.output[std::size_t(i)] / x));
            }
        }
        EXPECT_NEAR(lowestGain, 1.0, 1e-3);
    }
}

// Every onset doubles the trigger level, which then decays back to 1.
TEST(FxAutoSwell, OnsetsRaiseTheTriggerLevelUntilItDecays) {
    AutoSwell swell;
    // A 10 ms burst is 441 samples at 44.1 kHz, so the doubled level can have decayed for at most
    // that long.
    swellBurst(swell, 0.5f, 0.01f);
    EXPECT_GE(swell->triggerLevel(0), 2.0 * std::pow(swell->triggerDecay(), 441.0));
    swell.renderMono(std::vector<float>(5 * 44100, 0.0f));
    // After 5 s of silence the level must equal 1 exactly, not merely approach it.
    EXPECT_EQ(swell->triggerLevel(0), 1.0);
}

// The modulation filter's record is the live filter's; an edit applies at the next preparation.
TEST(FxAutoSwell, ModulationFilterRecordReachesItsLiveFilter) {
    AutoSwell swell;
    // Byte offset of the modulation filter record within the preset data.
    const int offset = static_cast<int>(offsetof(FxAutoSwellPresetData, modulationFilter));
    const LiveObjects live = swell->liveObjects(offset);
    EXPECT_EQ(live.filters, &swell->modulationFilter());
    EXPECT_EQ(live.filterCount, 1);
    EXPECT_TRUE(swell->liveObjects(0).empty());

    const std::vector<float> x = burst(440.0f, 44100.0f, 30000, 1000, 29000, 0.5f);
    const std::vector<float> before = swell.renderMono(x);
    GenfilterSettings* record = swell->record<GenfilterSettings>(offset);
    ASSERT_NE(record, nullptr);
    // 18 dB moved to 440 Hz puts the peak on the tone; the unprepare and prepare apply it, and the
    // RMS must rise by over 5%.
    record->gain = 18.0f;
    record->frequency = 440.0f;
    swell->unprepare();
    prepareAt(swell.engine, *swell, 44100.0f);
    EXPECT_EQ(swell->modulationFilter().gainDb(), 18.0f);
    const std::vector<float> after = swell.renderMono(x);
    EXPECT_GT(rms(after), 1.05 * rms(before));
}

TEST(FxAutoSwell, OutputIsTheSameInEveryBlockSize) {
    // A 330 Hz burst and a later 500 Hz burst give two separate onsets.
    std::vector<float> x = burst(330.0f, 44100.0f, 30000, 2000, 8000, 0.5f);
    const std::vector<float> second = burst(500.0f, 44100.0f, 30000, 15000, 15000, 0.3f);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] += second[i];
    }
    std::vector<float> reference;
    // The first block size sets the reference, and every other size must match it bit for bit.
    for (int frames : {1, 7, 64, 256, 4096}) {
        SCOPED_TRACE(frames);
        AutoSwell swell;
        const std::vector<float> y = swell.renderMono(x, frames);
        if (reference.empty()) {
            reference = y;
        } else {
            EXPECT_EQ(std::memcmp(y.data(), reference.data(), y.size() * sizeof(float)), 0);
        }
    }
}

}  // namespace
}  // namespace tmn::test
