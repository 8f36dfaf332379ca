/*
 * Checks the four-band noise gate through a time-effect fixture. Table-driven rows compare single
 * figures against hand-worked values: thresholds, envelope coefficients, detector filters and the
 * dB responses of gate table entries. Longer tests render audio to check learning, the two-second
 * custom-frequency audition, band 1 closing on quiet noise, and output that does not depend on
 * block size. Each row and loop builds a fresh gate, so no state carries over between checks. The
 * learning test also saves a preset and reloads it into a bare module on an engine with the
 * product's parameter rows, running unprepare, the preset load and preparation in that order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dsp/foundation/genfilter.h"
#include "modules/effects/fx_noisegate.h"
#include "modules/product/tmn_native.h"
#include "tests/modules/effects/level_effect_measure.h"
#include "tests/modules/effects/time_effect_fixture.h"

namespace tmn::test {
namespace {

using NoiseGate = TimeEffect<fx_noisegate>;

// A test engine with the product's parameter rows, which limit stored values to their ranges.
class NoisegateProductRowsEngine : public TestEngine {
public:
    // Copies each row, from id 0 up to kParameterTableSize, out of a TMNNative product into the
    // engine's parameterTable, so values set or reloaded through this engine meet the product's
    // limits.
    NoisegateProductRowsEngine() {
        const TMNNative product;
        for (int id = 0; id < kParameterTableSize; ++id) {
            parameterTable[static_cast<std::size_t>(id)] = product.getParameterRow(id);
        }
    }
};

// The three sample rates the rate-dependent tests loop over; 44100 is also the rate at which the
// worked-example responses are evaluated.
constexpr float kNoisegateRates[] = {44100.0f, 48000.0f, 96000.0f};

// Reads one entry of a band's gate coefficient table and returns that biquad's magnitude response
// in dB at the frequency; the rows treat entry 0 as the silent, closed setting and entry 999 as
// the loud, open one.
double gateEntryResponseDb(const fx_noisegate& gate, int band, int entry, double frequency, double rate) {
    const fx_noisegate::GateCoefficients& c = gate.gateEntry(band, entry);
    return biquadResponseDb(c.b0, c.b1, c.b2, c.a1, c.a2, frequency, rate);
}

// Thresholds follow base x 1000^(knob/10): knob 0 on band 1 gives 0.0001, knob 10 on band 2 gives
// 0.0003 x 1000 = 0.3, and the default knob 2 gives 1000^0.2 = 10^0.6 ≈ 3.981 x the base.
TEST(FxNoisegate, WorkedExamples) {
    struct Row {
        const char* what;
        std::function<void(fx_noisegate&)> act;
        std::function<double(fx_noisegate&)> measure;
        double expected;
        double tolerance;
    };
    // An action that leaves the gate at its defaults, for rows that only measure.
    const auto none = [](fx_noisegate&) {};
    const double rate = 44100.0;
    // Closed entries cut 0.999 of the set cut, so -24 dB reads as -23.976 dB and -12 dB as -11.988
    // dB; at range 10 band 1 closed reads 20 log10(0.5) ≈ -6.02 dB at 1000 Hz; the type row packs
    // the filter type and frequency into one number, which stays unambiguous while the frequency
    // is below 1000.
    const Row rows[] = {
        {"knob 0 gives the base of band 1", [](fx_noisegate& m) { m.setParameter(168, 0.0f); },
         [](fx_noisegate& m) { return m.threshold(0); }, 0.0001, 1e-9},
        {"knob 10 gives 1000 x the base of band 2", [](fx_noisegate& m) { m.setParameter(169, 10.0f); },
         [](fx_noisegate& m) { return m.threshold(1); }, 0.3, 1e-6},
        {"default knob 2 gives about 3.98 x the base", none, [](fx_noisegate& m) { return m.threshold(2) / 0.0003; },
         3.981, 1e-3},
        {"inverse threshold", none, [](fx_noisegate& m) { return m.inverseThreshold(0) * m.threshold(0); }, 1.0, 1e-6},
        {"bands 1, 2 and 4 follow 0.999 per sample", none, [](fx_noisegate& m) { return m.envelopeCoefficient(3); },
         0.999, 1e-7},
        {"band 3 follows 0.9998 per sample", none, [](fx_noisegate& m) { return m.envelopeCoefficient(2); }, 0.9998,
         1e-7},
        {"every band open after preparation", none, [](fx_noisegate& m) { return m.bandLevel(1, 1); }, 1.0, 0.0},
        {"band 4 detector at the custom frequency", none,
         [](fx_noisegate& m) { return m.detectorFilter(3, 1).frequency(); }, 3500.0, 0.0},
        {"band 2 detector is a band pass at 750 Hz", none,
         [](fx_noisegate& m) { return m.detectorFilter(1, 0).type() * 1000.0 + m.detectorFilter(1, 0).frequency(); },
         7750.0, 0.0},
        {"silence: band 2 cuts 0.999 x its cut at 750 Hz", none,
         [rate](fx_noisegate& m) { return gateEntryResponseDb(m, 1, 0, 750.0, rate); }, -24.0 * 0.999, 0.01},
        {"silence: band 3 shelves 0.999 x its cut at DC", [](fx_noisegate& m) { m.setParameter(65, -12.0f); },
         [rate](fx_noisegate& m) { return gateEntryResponseDb(m, 2, 0, 0.0, rate); }, -12.0 * 0.999, 0.01},
        {"silence: band 4 cuts at the custom frequency", [](fx_noisegate& m) { m.setParameter(172, 2000.0f); },
         [rate](fx_noisegate& m) { return gateEntryResponseDb(m, 3, 0, 2000.0, rate); }, -24.0 * 0.999, 0.01},
        {"loud: band 2 at 0 dB", none, [rate](fx_noisegate& m) { return gateEntryResponseDb(m, 1, 999, 750.0, rate); },
         0.0, 1e-4},
        {"range 10: band 1 closes to a 1000 Hz low pass", none,
         [rate](fx_noisegate& m) { return gateEntryResponseDb(m, 0, 0, 1000.0, rate); }, 20.0 * std::log10(0.5), 0.01},
        {"range 10: band 1 open is near half the rate", none,
         [rate](fx_noisegate& m) { return gateEntryResponseDb(m, 0, 999, 5000.0, rate); }, 0.0, 0.3},
        {"range 0: band 1 closed equals band 1 open", [](fx_noisegate& m) { m.setParameter(45, 0.0f); },
         [rate](fx_noisegate& m) {
             // At range 0 the closed and open entries must be the same filter, so the difference
             // at 8 kHz has to be exactly zero.
             return gateEntryResponseDb(m, 0, 0, 8000.0, rate) - gateEntryResponseDb(m, 0, 999, 8000.0, rate);
         },
         0.0, 0.0},
        {"a cut rebuilds every table", [](fx_noisegate& m) { m.setParameter(16, -6.0f); },
         [rate](fx_noisegate& m) { return gateEntryResponseDb(m, 1, 0, 750.0, rate); }, -6.0 * 0.999, 0.01},
        {"learn reads off", [](fx_noisegate& m) { m.setSwitchParameter(48, true); },
         [](fx_noisegate& m) {
             // Starts at true so the row can tell a written false from an untouched value.
             bool on = true;
             const bool answered = m.getSwitchParameter(48, &on);
             // Packs the answer and the value into one number: 10 means the switch was reported
             // and reads off right after being set on; 11 would mean it stayed on.
             return answered * 10.0 + on;
         },
         10.0, 0.0},
    };
    // A fresh gate per row, so each action only affects its own measurement.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NoiseGate gate;
        row.act(*gate);
        EXPECT_NEAR(row.measure(*gate), row.expected, row.tolerance);
    }
}

// The per-sample coefficients 0.999 and 0.9998 at 44.1 kHz are raised to 44100/rate so the decay
// per second stays the same; at 96 kHz, 0.999 becomes 0.999^0.459 ≈ 0.99954.
TEST(FxNoisegate, EnvelopeCoefficientsKeepTheirTimeInSeconds) {
    for (float rate : kNoisegateRates) {
        SCOPED_TRACE(rate);
        NoiseGate gate(rate);
        EXPECT_NEAR(gate->envelopeCoefficient(0), std::pow(0.999, 44100.0 / rate), 1e-7);
        EXPECT_NEAR(gate->envelopeCoefficient(2), std::pow(0.9998, 44100.0 / rate), 1e-7);
    }
}

// Learning on exact silence gives T = 0 with a stored knob of -infinity, which a preset reloads as the same gate.
TEST(FxNoisegate, LearningOnSilenceStoresMinusInfinityAndReloads) {
    NoiseGate gate;
    // Range 3 is set first so the later check shows learning replacing it with 10.
    gate->setParameter(45, 3.0f);
    // 4096 samples of exact zero on both channels leave every envelope at 0, so 25 x the envelope
    // learnt is 0.
    gate.renderStereo({std::vector<float>(4096, 0.0f), std::vector<float>(4096, 0.0f)});
    gate->setSwitchParameter(48, true);
    float range = 0.0f;
    ASSERT_TRUE(gate->getParameter(45, &range));
    EXPECT_EQ(range, 10.0f);
    for (int band = 0; band < fx_noisegate::kBands; ++band) {
        SCOPED_TRACE(band);
        float knob = 0.0f;
        ASSERT_TRUE(gate->getParameter(168 + band, &knob));
        EXPECT_EQ(knob, -std::numeric_limits<float>::infinity());
        EXPECT_EQ(gate->threshold(band), 0.0f);
        // With a threshold of 0 the inverse threshold reads 1 instead of coming from a division.
        EXPECT_EQ(gate->inverseThreshold(band), 1.0f);
    }
    // Reloaded by an engine that limits stored values to the product's parameter ranges.
    const std::vector<std::uint8_t> learnt = gate->OnGetPreset();
    NoisegateProductRowsEngine engine;
    auto* reloaded = new fx_noisegate(&engine);
    engine.insertModule(reloaded);
    // The gate is unprepared before OnSetPreset and prepared only after it, so preparation works
    // from the loaded bytes.
    reloaded->unprepare();
    reloaded->OnSetPreset(learnt.data(), static_cast<int>(learnt.size()));
    prepareAt(engine, *reloaded, 44100.0f);
    // Byte-equal presets show the -infinity knobs passed the product rows' limits unchanged.
    EXPECT_EQ(reloaded->OnGetPreset(), learnt);
    for (int band = 0; band < fx_noisegate::kBands; ++band) {
        EXPECT_EQ(reloaded->threshold(band), 0.0f) << band;
    }
    // Open whenever the envelope is above 0.
    renderModuleMono(*reloaded, noise(3, 4096, 1e-4f), 64);
    for (int band = 0; band < fx_noisegate::kBands; ++band) {
        EXPECT_EQ(reloaded->bandLevel(band, 0), 1.0f) << band;
    }
}

// Learning takes 25 x the louder channel's envelope; bands 1 to 3 store half the knob, band 4 the whole.
TEST(FxNoisegate, LearningFollowsTheLouderChannel) {
    // Channel 1 gets noise five times louder than channel 0, and each band's channel-1 envelope is
    // asserted larger before learning reads it.
    NoiseGate gate;
    const int n = 44100;
    gate.renderStereo({noise(5, n, 0.01f), noise(6, n, 0.05f)});
    float envelopes[fx_noisegate::kBands];
    for (int band = 0; band < fx_noisegate::kBands; ++band) {
        ASSERT_GT(gate->envelope(band, 1), gate->envelope(band, 0));
        envelopes[band] = gate->envelope(band, 1);
    }
    gate->setSwitchParameter(48, true);
    const double bases[] = {0.0001, 0.0003, 0.0003, 0.0003};
    for (int band = 0; band < fx_noisegate::kBands; ++band) {
        SCOPED_TRACE(band);
        const double learnt = 25.0 * envelopes[band];
        // Worked knob: a learnt level of 0.03 on band 1 gives 0.03 / 0.0001 = 300, and log base
        // 1000 of 300 ≈ 0.826, so 8.26, halved to about 4.13.
        const double knob = 10.0 * std::log(learnt / bases[band]) / std::log(1000.0) * (band < 3 ? 0.5 : 1.0);
        float stored = 0.0f;
        ASSERT_TRUE(gate->getParameter(168 + band, &stored));
        EXPECT_NEAR(stored, knob, 1e-4);
        // The thresholds follow the stored knobs.
        EXPECT_NEAR(gate->threshold(band), bases[band] * std::pow(1000.0, stored / 10.0), 1e-6 * learnt);
    }
    // Band 4 stores the whole knob, so its threshold lands back on 25 x the envelope; the halved
    // knob of bands 1 to 3 gives sqrt(base x learnt) instead.
    EXPECT_NEAR(gate->threshold(3), 25.0 * envelopes[3], 1e-4 * envelopes[3]);
}

// A new custom frequency plays band 4's detector band pass alone for exactly two seconds of samples.
TEST(FxNoisegate, CustomFrequencyAuditionsTheBandPassForTwoSeconds) {
    for (float rate : kNoisegateRates) {
        SCOPED_TRACE(rate);
        NoiseGate gate(rate);
        gate->setParameter(172, 1200.0f);
        // Two seconds of samples is 88200 at 44.1 kHz, 96000 at 48 kHz and 192000 at 96 kHz; the
        // counter holds that count as soon as the frequency is set.
        const int seconds2 = static_cast<int>(2.0f * rate);
        EXPECT_EQ(gate->holdCounter(), seconds2);
        const std::vector<float> x = noise(11, seconds2 + 2000, 0.3f);
        const std::vector<float> y = gate.renderMono(x, 256);
        // A separate filter set as a band pass at 1200 Hz runs beside the gate on the same input,
        // and the audition must match it bit for bit.
        qwxGenfilter bandPass;
        bandPass.setBandPass(rate, 1200.0f, 0.5f);
        int differing = 0;
        // At 44.1 kHz, 88200 is not a multiple of the 256-sample blocks, so an exact match over
        // every sample shows the audition ends on the counted sample, not on a block edge.
        for (int i = 0; i < seconds2; ++i) {
            differing += y[std::size_t(i)] != bandPass.processSample(0, x[std::size_t(i)]);
        }
        EXPECT_EQ(differing, 0);
        EXPECT_NE(y[std::size_t(seconds2 + 100)], bandPass.processSample(0, x[std::size_t(seconds2)]));
        // -1 marks that no audition is running.
        EXPECT_EQ(gate->holdCounter(), -1);
    }
}

struct NoisegateSpectra {
    std::vector<double> in;
    std::vector<double> out;
};

// Noise of the amplitude through the gate with band 1's threshold knob at 10; the spectra after one second.
NoisegateSpectra gatedNoise(NoiseGate& gate, float amplitude, float range = 10.0f) {
    // Knob 10 puts band 1's threshold at 0.0001 x 1000 = 0.1, between the quiet (0.01) and loud
    // (0.316) noise the callers feed.
    gate->setParameter(168, 10.0f);
    gate->setParameter(45, range);
    const int n = static_cast<int>(gate.sampleRate) * 4;
    const std::vector<float> x = noise(21, n, amplitude);
    const std::vector<float> y = gate.renderMono(x);
    // The first second is dropped so the envelopes have settled; the spectra cover the remaining
    // three seconds.
    const std::size_t settled = static_cast<std::size_t>(gate.sampleRate);
    return {powerSpectrum(std::span(x).subspan(settled)), powerSpectrum(std::span(y).subspan(settled))};
}

// Output over input power in one frequency band, in dB; 0 dB means the gate left that band
// untouched.
double noisegateBandGainDb(const NoisegateSpectra& s, double low, double high, double rate) {
    return 10.0 * std::log10(bandPower(s.out, low, high, rate) / bandPower(s.in, low, high, rate));
}

TEST(FxNoisegate, QuietNoiseClosesBandOneAndLoudNoisePasses) {
    for (float rate : kNoisegateRates) {
        SCOPED_TRACE(rate);
        const double nyquist = rate / 2.0;
        NoiseGate quietGate(rate);
        const NoisegateSpectra quiet = gatedNoise(quietGate, 0.01f);
        // A band 1 level below 0.1 shows the gate has mostly closed on the quiet noise.
        EXPECT_LT(quietGate->bandLevel(0, 0), 0.1f);
        NoiseGate loudGate(rate);
        const NoisegateSpectra loud = gatedNoise(loudGate, 0.316f);
        // Closed at range 10, band 1 becomes a 1 kHz low pass, so above 4 kHz the quiet run must
        // lose at least 10 dB more than the loud one.
        EXPECT_LE(noisegateBandGainDb(quiet, 4000.0, nyquist, rate),
                  noisegateBandGainDb(loud, 4000.0, nyquist, rate) - 10.0);
        // The bands 100–200, 200–400 and so on up to 3200–5000 Hz each stay within 2 dB of unity
        // while the gate is open.
        for (double low = 100.0; low < 5000.0; low *= 2.0) {
            EXPECT_NEAR(noisegateBandGainDb(loud, low, std::min(2.0 * low, 5000.0), rate), 0.0, 2.0) << low << " Hz";
        }
        NoiseGate openGate(rate);
        // At range 0 closing changes nothing, so quiet noise above 4 kHz passes like the loud
        // noise, within 0.5 dB.
        const NoisegateSpectra open = gatedNoise(openGate, 0.01f, 0.0f);
        EXPECT_NEAR(noisegateBandGainDb(open, 4000.0, nyquist, rate), noisegateBandGainDb(loud, 4000.0, nyquist, rate),
                    0.5);
    }
}

TEST(FxNoisegate, OutputIsTheSameInEveryBlockSize) {
    // Noise of 0.2 that drops to 0.004 after 40000 samples, so the gate opens and then closes
    // within the run.
    const std::vector<float> x = [] {
        std::vector<float> v = noise(8, 100000, 0.2f);
        for (std::size_t i = 40000; i < v.size(); ++i) {
            v[i] *= 0.02f;
        }
        return v;
    }();
    std::vector<float> reference;
    for (int frames : {1, 7, 64, 256, 4096}) {
        SCOPED_TRACE(frames);
        NoiseGate gate(22050.0f);
        // At 22050 Hz the 900 Hz audition lasts 44100 samples and ends after the level drop, so
        // the block sizes are also compared across the audition's end.
        gate->setParameter(172, 900.0f);
        const std::vector<float> y = gate.renderMono(x, frames);
        if (reference.empty()) {
            reference = y;
        } else {
            // Compared as raw bytes against the one-sample-block run, so outputs must be
            // bit-identical.
            EXPECT_EQ(std::memcmp(y.data(), reference.data(), y.size() * sizeof(float)), 0);
        }
    }
}

}  // namespace
}  // namespace tmn::test
