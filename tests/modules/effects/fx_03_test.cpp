/*
 * Tests the fx_03 phaser: its catalogue entry, worked parameter conversions read from the live
 * qwxPhaser, and the stored sweep-mode word with pass-through for unknown modes. It also checks
 * all-pass flatness and notch depth measured by single-frequency DFTs of noise, the notch's
 * movement at the oscillator's period, and the colour filter record's route to its live filter.
 * Each test edits a PreparedPedal through numeric parameter ids or by writing its preset block and
 * preparing again, then reads the live phaser or renders audio.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "modules/effects/fx_03.h"
#include "modules/product/module_catalogue.h"
#include "tests/modules/effects/stomp_fixture.h"

namespace tmn::test {
namespace {

using PhaserPedal = PreparedPedal<fx_03>;

// π as a float.
constexpr float kFx03Pi = 3.1415927f;
// Byte offset of the int32 sweep-mode word inside the preset block.
constexpr int kFx03SweepWordOffset = 28;
// Byte offset of the colour filter's GenfilterSettings record inside the preset block.
constexpr int kFx03ColourOffset = 36;

// Power of a signal at a frequency: the squared magnitude of its DFT there.
double powerAt(std::span<const float> signal, double hz, double rate) {
    // A single DFT term evaluated at any frequency, not only at bin centres, at a cost of O(N) per
    // frequency.
    double re = 0.0;
    double im = 0.0;
    const double w = 6.283185307179586 * hz / rate;
    for (std::size_t n = 0; n < signal.size(); ++n) {
        re += signal[n] * std::cos(w * static_cast<double>(n));
        im -= signal[n] * std::sin(w * static_cast<double>(n));
    }
    return re * re + im * im;
}

// The response in dB, from white noise through the pedal, at log-spaced frequencies: averaged output over input power.
std::vector<double> noiseResponseDb(PhaserPedal& pedal, const std::vector<double>& frequencies) {
    constexpr int kSegment = 4096;
    constexpr int kSegments = 12;
    // Thirteen segments of noise; segment 0 is never measured, so the start-up transient is left
    // out.
    const std::vector<float> x = noise(17, kSegment * (kSegments + 1), 0.5f);
    const std::vector<float> y = pedal.render(x);
    std::vector<double> response;
    for (double hz : frequencies) {
        double in = 0.0;
        double out = 0.0;
        // Powers are summed over 12 segments before the ratio is taken, which evens out the
        // randomness of single segments.
        for (int s = 1; s <= kSegments; ++s) {
            in += powerAt(std::span<const float>(x).subspan(static_cast<std::size_t>(s * kSegment), kSegment), hz,
                          pedal.sampleRate);
            out += powerAt(std::span<const float>(y).subspan(static_cast<std::size_t>(s * kSegment), kSegment), hz,
                           pedal.sampleRate);
        }
        // Power ratio, hence 10·log10.
        response.push_back(10.0 * std::log10(out / in));
    }
    return response;
}

TEST(Fx03, RegistryFacts) {
    TestEngine engine;
    EXPECT_STREQ(moduleCatalogue()[36].name, "fx_03");
    EXPECT_EQ(moduleCatalogue()[36].category, 5);
    // The creator is called without a null check; the dynamic_cast then confirms the module's real
    // type.
    std::unique_ptr<qwxModuleCore> made(moduleCreatorFor("fx_03")(&engine));
    EXPECT_NE(dynamic_cast<fx_03*>(made.get()), nullptr);
    EXPECT_EQ(made->OnGetDefaultChannels(), 2);
    EXPECT_EQ(made->OnGetPresetSize(), 120);
    EXPECT_FALSE(made->OnAcceptsOlderPresets());
}

// The reference figures and the values the parameters derive.
TEST(Fx03, WorkedExamples) {
    struct Row {
        const char* what;
        std::function<void(fx_03&)> act;
        std::function<float(const qwxPhaser&)> measure;
        float expected;
    };
    // At 48 kHz, bounds are normalised to 24000 Hz: 150 Hz gives 0.00625. Feedback scales by 0.1
    // with a 0.95 ceiling. Rate 2 Hz steps the phase by 2π·2/48000 ≈ 2.618e-4 rad per sample.
    // Swapped bounds stay as set, so dMin − dMax = 280/24000.
    const Row rows[] = {
        {"defaults: lower bound 150 Hz over half the rate", [](fx_03&) {}, [](const qwxPhaser& p) { return p.dMin(); },
         150.0f / 24000.0f},
        {"defaults: upper bound", [](fx_03&) {}, [](const qwxPhaser& p) { return p.dMax(); }, 1500.0f / 24000.0f},
        {"feedback 10 is limited to 0.95", [](fx_03& m) { m.setParameter(142, 10.0f); },
         [](const qwxPhaser& p) { return p.feedback(); }, 0.95f},
        {"feedback 5", [](fx_03& m) { m.setParameter(142, 5.0f); }, [](const qwxPhaser& p) { return p.feedback(); },
         0.5f},
        {"width 10: right a quarter period behind", [](fx_03& m) { m.setParameter(145, 10.0f); },
         [](const qwxPhaser& p) { return p.phase(1); }, 2.0f * kFx03Pi - kFx03Pi / 2.0f},
        {"width 0: in phase", [](fx_03& m) { m.setParameter(145, 0.0f); },
         [](const qwxPhaser& p) { return p.phase(1) - p.phase(0); }, 0.0f},
        {"depth 0: dry only", [](fx_03& m) { m.setParameter(144, 0.0f); },
         [](const qwxPhaser& p) { return p.dry() + 10.0f * p.wet(); }, 1.0f},
        {"depth 10: wet only", [](fx_03& m) { m.setParameter(144, 10.0f); },
         [](const qwxPhaser& p) { return p.wet() + 10.0f * p.dry(); }, 1.0f},
        {"lower above upper: sweeps down", [](fx_03& m) { m.setParameter(29, 480.0f), m.setParameter(30, 200.0f); },
         [](const qwxPhaser& p) { return p.dMin() - p.dMax(); }, 280.0f / 24000.0f},
        {"rate 2 Hz: phase step", [](fx_03& m) { m.setParameter(31, 2.0f); },
         [](const qwxPhaser& p) { return p.phaseStep(); }, 2.0f / 48000.0f * 6.283185f},
        {"colour gain 6 dB", [](fx_03& m) { m.setParameter(163, 6.0f); },
         [](const qwxPhaser& p) { return p.colourFilter().gainDb(); }, 6.0f},
    };
    for (const Row& row : rows) {
        // A fresh pedal per row, so one row's settings never reach the next.
        PhaserPedal pedal(48000.0f);
        row.act(*pedal);
        EXPECT_NEAR(row.measure(pedal->livePhaser()), row.expected, 1e-5f) << row.what;
    }
}

// Switch 185 stores 0 for sine and 1 for ramp; a stored sweep mode other than 0 or 1 passes the signal; mono blocks
// use channel 0's states only.
TEST(Fx03, SweepModeWordAndPassThrough) {
    PhaserPedal pedal;
    // Reads the word from a fresh copy of the block; memcpy avoids any alignment assumption about
    // the byte offset.
    auto sweepWord = [&] {
        std::int32_t word = -1;
        std::memcpy(&word, pedal->OnGetPreset().data() + kFx03SweepWordOffset, sizeof word);
        return word;
    };
    bool on = false;
    EXPECT_TRUE(pedal->getSwitchParameter(185, &on));
    EXPECT_TRUE(on);
    EXPECT_TRUE(pedal->setSwitchParameter(185, false));
    EXPECT_EQ(sweepWord(), 1);
    EXPECT_TRUE(pedal->getSwitchParameter(185, &on));
    EXPECT_FALSE(on);
    EXPECT_TRUE(pedal->setSwitchParameter(185, true));
    EXPECT_EQ(sweepWord(), 0);

    const std::vector<float> x = noise(4, 2048, 0.5f);
    // Words 2 and −1 are not sweep modes and must leave the signal unchanged, while 0 and 1 must
    // change it.
    for (std::int32_t word : {0, 1, 2, -1}) {
        std::vector<std::uint8_t> block = pedal->OnGetPreset();
        std::memcpy(block.data() + kFx03SweepWordOffset, &word, sizeof word);
        pedal->OnSetPreset(block.data(), static_cast<int>(block.size()));
        // The block is only used after the pedal is prepared again.
        prepareAt(pedal.engine, *pedal, 44100.0f);
        EXPECT_EQ(pedal.render(x) == x, word != 0 && word != 1) << "sweep word " << word;
        // Channel 1's all-pass states must stay zero after the mono render, including after each
        // preset reload.
        for (int stage = 0; stage < qwxPhaser::kStages; ++stage) {
            EXPECT_EQ(pedal->livePhaser().stageState(1, stage), 0.0f);
        }
    }
}

// Feedback 0, flat colour, rate 0: six all-passes alone keep every level; mixed half and half they cut a notch.
TEST(Fx03, AllPassLevelsAndNotch) {
    // Wet only, with feedback 0 and rate 0, must stay at 0 dB within 0.1 dB at 100, 1000 and 5000
    // Hz at each rate.
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(rate);
        PhaserPedal wetOnly(rate);
        wetOnly->setParameter(142, 0.0f);
        wetOnly->setParameter(31, 0.0f);
        wetOnly->setParameter(144, 10.0f);
        for (float hz : {100.0f, 1000.0f, 5000.0f}) {
            EXPECT_NEAR(wetOnly.responseDb(hz, 0.3f), 0.0, 0.1) << hz << " Hz";
        }
    }
    PhaserPedal half;
    half->setParameter(142, 0.0f);
    half->setParameter(31, 0.0f);
    // Depth 5 gives equal dry and wet, which cancel where the all-passes shift the phase by 180°.
    half->setParameter(144, 5.0f);
    std::vector<double> frequencies;
    // About 187 log-spaced points, 3% apart, from 60 Hz to 15 kHz.
    for (double hz = 60.0; hz < 15000.0; hz *= 1.03) {
        frequencies.push_back(hz);
    }
    const std::vector<double> db = noiseResponseDb(half, frequencies);
    const double deepest = *std::min_element(db.begin(), db.end());
    const double highest = *std::max_element(db.begin(), db.end());
    // The notch must be more than 20 dB below the highest level.
    EXPECT_GT(highest - deepest, 20.0);
}

// With the oscillator running, the level of a fixed tone rises and falls with the oscillator's period.
TEST(Fx03, NotchMovesWithTheOscillator) {
    constexpr float kRate = 44100.0f;
    // 441-sample windows are 10 ms at 44100 Hz, so the 0.5 s period of 2 Hz spans 50 windows and
    // the 3 s render gives 300.
    constexpr int kWindow = 441;
    PhaserPedal pedal(kRate);
    pedal->setParameter(142, 0.0f);
    pedal->setParameter(144, 5.0f);
    pedal->setParameter(31, 2.0f);
    const std::vector<float> out = pedal.render(sine(700.0f, kRate, 3 * static_cast<int>(kRate), 0.4f));
    const std::vector<double> levels = rmsWindows(out, kWindow);
    const double low = *std::min_element(levels.begin(), levels.end());
    const double high = *std::max_element(levels.begin(), levels.end());
    // The tone's level must swing by more than 10 dB as the notch passes.
    EXPECT_GT(20.0 * std::log10(high / low), 10.0);
    // The lag (in windows) at which the level pattern repeats best: the period of 2 Hz is 50 windows.
    int bestLag = 0;
    double bestScore = -1e300;
    // Each candidate lag from 30 to 70 windows is scored by the negative summed difference between
    // the level pattern and its shifted copy; the best must be exactly 50.
    for (int lag = 30; lag <= 70; ++lag) {
        double score = 0.0;
        for (std::size_t n = 0; n + static_cast<std::size_t>(lag) < levels.size(); ++n) {
            score -= std::fabs(levels[n] - levels[n + static_cast<std::size_t>(lag)]);
        }
        if (score > bestScore) {
            bestScore = score;
            bestLag = lag;
        }
    }
    EXPECT_EQ(bestLag, 50);
}

// The colouring filter's record reaches the phaser's live filter; an edit, an unprepare and a prepare change the sound.
TEST(Fx03, ColourRecordAndLiveFilter) {
    PhaserPedal pedal;
    // The colour record's offset maps to the phaser's one colour filter; offset 0 maps to nothing.
    const LiveObjects live = pedal->liveObjects(kFx03ColourOffset);
    EXPECT_EQ(live.filters, &pedal->livePhaser().colourFilter());
    EXPECT_EQ(live.filterCount, 1);
    EXPECT_TRUE(pedal->liveObjects(0).empty());
    // The record is edited in place in the block; its defaults are a 500 Hz high shelf with Q
    // 0.35.
    GenfilterSettings* colour = pedal->record<GenfilterSettings>(kFx03ColourOffset);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->type, qwxGenfilter::kHighShelf);
    EXPECT_FLOAT_EQ(colour->frequency, 500.0f);
    EXPECT_FLOAT_EQ(colour->q, 0.35f);
    const std::vector<float> x = noise(8, 4096, 0.5f);
    const std::vector<float> before = pedal.render(x);
    colour->gain = 9.0f;
    // Preparing again carries the 9 dB gain into the live filter, and the output must change.
    prepareAt(pedal.engine, *pedal, 44100.0f);
    EXPECT_FLOAT_EQ(pedal->livePhaser().colourFilter().gainDb(), 9.0f);
    EXPECT_NE(pedal.render(x), before);
}

}  // namespace
}  // namespace tmn::test
