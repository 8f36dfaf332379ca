/*
 * Checks the octave divider. The spectrum cases call the static pitch search directly on
 * hand-built 8192-point bins. The other tests render sines through a fresh divider per case, then
 * read its band pass, output low pass, tracked pitch and gains. They cover when those filters
 * start following the pitch, the dry and octave levels, a note above the accepted pitch range, a
 * 110 Hz octave from a 220 Hz note, and output that does not depend on block size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dsp/foundation/fft_bins.h"
#include "modules/effects/fx_octapus.h"
#include "platform/decibels.h"
#include "tests/modules/effects/time_effect_fixture.h"

namespace tmn::test {
namespace {

using OctaveDivider = TimeEffect<fx_octapus>;

// The sample rates the steady-note test repeats over.
constexpr float kOctapusRates[] = {44100.0f, 48000.0f, 96000.0f};

// An 8192-point transform output whose bins have the given weights W[j] = |X[j]| / j^2 (real bins only).
struct OctapusSpectrumCase {
    const char* what;
    // Bin index and weight pairs; every other bin stays zero.
    std::vector<std::pair<int, float>> weights;
    // The bin the search must return.
    int expectedBin;
};

// A half-frequency bin at 0.06 of the peak's weight leaves the result on the peak, while 0.1 moves
// it down to 40, where the weak bin 20 keeps it. In the last case each lower bin holds an eighth
// of the one above, down to bin 4, and the search still returns bin 64.
TEST(FxOctapus, PitchSearchTakesTheFundamentalUnderItsSubharmonicRule) {
    const OctapusSpectrumCase cases[] = {
        {"no energy: bin 0", {}, 0},
        {"one peak", {{41, 1.0f}}, 41},
        {"ties take the first", {{30, 1.0f}, {50, 1.0f}}, 30},
        {"a quiet half-frequency bin keeps the peak", {{80, 1.0f}, {40, 0.06f}}, 80},
        {"a strong half-frequency bin moves the search down", {{80, 1.0f}, {40, 0.1f}, {20, 0.001f}}, 40},
        {"four rejected searches keep the first peak",
         {{64, 1.0f}, {32, 1.0f / 8}, {16, 1.0f / 64}, {8, 1.0f / 512}, {4, 1.0f / 4096}},
         64},
    };
    for (const OctapusSpectrumCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> output(fx_octapus::kAnalysisLength, 0.0f);
        for (const auto& [bin, weight] : c.weights) {
            // Stores weight x bin² so that dividing by j² gives back the listed weight; bin 40 at
            // 0.1 holds 160.
            output[std::size_t(bin)] = weight * static_cast<float>(bin * bin);
        }
        // Scratch space for the weighted bins, half the transform length.
        std::vector<float> weighted(fx_octapus::kAnalysisLength / 2);
        EXPECT_EQ(fx_octapus::searchPitchBin(FftBins(output.data(), fx_octapus::kAnalysisLength), weighted.data()),
                  c.expectedBin);
    }
}

// Each row renders the given number of samples of a 0.5-amplitude 220 Hz sine at 44.1 kHz, applies
// its action, then measures; rows with 0 samples look at the freshly prepared state.
TEST(FxOctapus, WorkedExamples) {
    struct Row {
        const char* what;
        int samples;
        std::function<void(fx_octapus&)> act;
        std::function<double(fx_octapus&)> measure;
        double expected;
        double tolerance;
    };
    const auto none = [](fx_octapus&) {};
    // The first estimate needs 8192 samples, so at 8191 the band pass still sits at 10 Hz. At 8192
    // it moves to bin 41, 41 x 44100 / 8192 ≈ 220.7 Hz, the bin nearest 220 Hz (220 x 8192 / 44100
    // ≈ 40.9).
    const Row rows[] = {
        {"the band pass waits at 10 Hz for the first estimate", 8191, none,
         [](fx_octapus& m) { return m.fundamentalBandPass(0).frequency(); }, 10.0, 0.0},
        {"the first estimate centres the band pass", 8192, none,
         [](fx_octapus& m) { return m.fundamentalBandPass(0).frequency(); }, 41.0 * 44100.0 / 8192.0, 1e-3},
        {"the output low pass starts at the stored frequency", 0, none,
         [](fx_octapus& m) { return m.outputLowPass(0).frequency(); }, 1000.0, 0.0},
        {"the output low pass moves to 4 x the tracked pitch", 30000, none,
         [](fx_octapus& m) { return m.outputLowPass(0).frequency() / m.trackedPitch(0); }, 4.0, 1e-5},
        {"the tracked pitch settles on the note", 30000, none, [](fx_octapus& m) { return m.trackedPitch(0); }, 220.0,
         0.5},
        {"a set of 11 holds until the next accepted crossing", 30000,
         [](fx_octapus& m) {
             // A 3000 Hz low pass set through id 11 is replaced once the next 441 samples, about
             // two 220 Hz cycles, bring an accepted crossing, so the ratio is back to 4.
             m.setParameter(11, 3000.0f);
             renderModuleMono(m, sine(220.0f, 44100.0f, 441, 0.5f), 64);
         },
         [](fx_octapus& m) { return m.outputLowPass(0).frequency() / m.trackedPitch(0); }, 4.0, 1e-5},
        {"levels: dry gain", 0, [](fx_octapus& m) { m.setParameter(40, -6.0f); },
         [](fx_octapus& m) { return m.dryGain(); }, gainFromDb(-6.0f), 0.0},
        {"levels: octave silence", 0, [](fx_octapus& m) { m.setParameter(38, kSilenceDb); },
         [](fx_octapus& m) { return m.octaveGain(); }, 0.0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OctaveDivider divider;
        divider.renderMono(sine(220.0f, 44100.0f, row.samples, 0.5f));
        row.act(*divider);
        EXPECT_NEAR(row.measure(*divider), row.expected, row.tolerance);
    }
}

// With the octave silent the output is the dry signal times the dry gain; a pitch outside 60..600 Hz never toggles
// the flip-flop, so the octave path stays silent.
TEST(FxOctapus, SilentOctavesLeaveOnlyTheDrySignal) {
    OctaveDivider silentOctave;
    // With the octave path silenced, the default dry gain of -3 dB must be the only change to
    // every sample, exactly.
    silentOctave->setParameter(38, kSilenceDb);
    const std::vector<float> x = sine(220.0f, 44100.0f, 20000, 0.5f);
    const std::vector<float> y = silentOctave.renderMono(x);
    const float dry = gainFromDb(-3.0f);
    int differing = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        differing += y[i] != x[i] * dry;
    }
    EXPECT_EQ(differing, 0);

    // Once the band pass sits on a 1500 Hz note (from the second estimate on, the first one seeing the filters start),
    // every crossing gives a pitch above 600 Hz: the tracked pitch stays
    // and the square wave holds, so the octave path settles to a constant.
    OctaveDivider highNote;
    // Here the dry path is silenced instead, so only the octave path reaches the output.
    highNote->setParameter(40, kSilenceDb);
    const std::vector<float> note = sine(1500.0f, 44100.0f, 40000, 0.5f);
    // 18000 samples cover two 8192-sample estimates.
    highNote.renderMono(std::span(note).first(18000));
    const double tracked = highNote->trackedPitch(0);
    // Within one bin width, 44100 / 8192 ≈ 5.4 Hz, of the note.
    EXPECT_NEAR(highNote->fundamentalBandPass(0).frequency(), 1500.0, 44100.0 / 8192.0);
    const std::vector<float> held = highNote.renderMono(std::span(note).subspan(18000));
    EXPECT_EQ(highNote->trackedPitch(0), tracked);
    // Over the last 10000 samples the output must stay within 1e-4 peak to peak.
    const auto [low, high] = std::minmax_element(held.end() - 10000, held.end());
    EXPECT_LT(*high - *low, 1e-4f);
}

// Level in dB of one frequency, taken from a windowed tone measurement.
double octapusToneDb(std::span<const float> signal, float frequency, float rate) {
    return 20.0 * std::log10(measureToneWindowed(signal, frequency, rate).magnitude);
}

// A steady 220 Hz sine gives an octave at 110 Hz whose level follows the input's.
TEST(FxOctapus, SteadyNoteGivesItsLowerOctave) {
    for (float rate : kOctapusRates) {
        SCOPED_TRACE(rate);
        double octaves[2] = {};
        for (int k = 0; k < 2; ++k) {
            OctaveDivider divider(rate);
            divider->setParameter(40, kSilenceDb);
            const int n = static_cast<int>(rate) * 2;
            // Amplitudes 0.2 and then 0.4; the octave magnitude should double along with them.
            const std::vector<float> y = divider.renderMono(sine(220.0f, rate, n, 0.2f * float(k + 1)));
            // Only the second half, after tracking has settled.
            const std::span<const float> settled = std::span(y).subspan(std::size_t(n / 2));
            // With the dry path silenced, the 110 Hz octave must stand more than 20 dB above any
            // 220 Hz left over.
            EXPECT_GT(octapusToneDb(settled, 110.0f, rate), octapusToneDb(settled, 220.0f, rate) + 20.0);
            octaves[k] = measureToneWindowed(settled, 110.0f, rate).magnitude;
        }
        EXPECT_NEAR(octaves[1] / octaves[0], 2.0, 0.2);
    }
}

TEST(FxOctapus, OutputIsTheSameInEveryBlockSize) {
    // 196 Hz at 0.4, switching to 330 Hz at 0.3 after 20000 samples, so the tracker must move
    // during the run.
    std::vector<float> x = sine(196.0f, 44100.0f, 40000, 0.4f);
    const std::vector<float> second = sine(330.0f, 44100.0f, 40000, 0.3f);
    for (std::size_t i = 20000; i < x.size(); ++i) {
        x[i] = second[i];
    }
    std::vector<float> reference;
    for (int frames : {1, 7, 64, 256, 4096}) {
        SCOPED_TRACE(frames);
        OctaveDivider divider;
        const std::vector<float> y = divider.renderMono(x, frames);
        if (reference.empty()) {
            reference = y;
        } else {
            // Byte-equal to the one-sample-block reference.
            EXPECT_EQ(std::memcmp(y.data(), reference.data(), y.size() * sizeof(float)), 0);
        }
    }
}

}  // namespace
}  // namespace tmn::test
