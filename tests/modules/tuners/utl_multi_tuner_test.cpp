#include "modules/tools/utl_multi_tuner.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/allocation_guard.h"
#include "tests/support/attached_fake_panel.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

constexpr int kStrings = utl_multi_tuner::kStrings;
constexpr std::array<int, kStrings> kDefaultNotes{19, 24, 29, 34, 38, 43};

double noteFrequency(int note, double reference = 440.0) { return reference / 16.0 * std::pow(2.0, note / 12.0); }

struct StringReading {
    float cents;
    float clarity;
    bool operator==(const StringReading&) const = default;
};
using Readings = std::array<StringReading, kStrings>;

// A multi tuner alone in a test engine, prepared at the rate, with or without a panel.
class MultiTuner {
public:
    explicit MultiTuner(float rate, bool withPanel = true) : rate(rate), tuner(new utl_multi_tuner(&engine)) {
        engine.insertModule(tuner);
        prepareAt(engine, *tuner, rate);
        if (withPanel) {
            panel = std::make_unique<AttachedFakePanel>(*tuner);
        }
    }

    void run(const std::vector<float>& signal, int blockFrames = 256) { renderModuleMono(*tuner, signal, blockFrames); }

    // Input samples until the first analysis, and between later ones.
    int firstAnalysis() const { return utl_multi_tuner::kAnalysisLength * tuner->decimation(); }
    int hopSamples() const { return tuner->hop() * tuner->decimation(); }

    Readings readings() {
        Readings r{};
        for (int k = 0; k < kStrings; ++k) {
            EXPECT_FALSE(tuner->getParameter(utl_multi_tuner::kFirstCentsId + 2 * k, &r[std::size_t(k)].cents));
            EXPECT_FALSE(tuner->getParameter(utl_multi_tuner::kFirstClarityId + k, &r[std::size_t(k)].clarity));
        }
        return r;
    }

    void setTarget(int string, int note) {
        EXPECT_FALSE(tuner->setIntParameter(utl_multi_tuner::kFirstNoteId + 2 * string, note));
    }

    float rate;
    TestEngine engine;
    utl_multi_tuner* tuner;
    std::unique_ptr<AttachedFakePanel> panel;
};

// Six strings at the notes, detuned by the cents (NaN leaves a string out), 0.1 each, over noise at -80 dBFS RMS.
std::vector<float> chord(const std::array<int, kStrings>& notes, const std::array<double, kStrings>& detunes,
                         float rate, int count) {
    std::vector<Partial> partials;
    for (int k = 0; k < kStrings; ++k) {
        const double detune = detunes[std::size_t(k)];
        if (!std::isnan(detune)) {
            const double f = noteFrequency(notes[std::size_t(k)]) * std::pow(2.0, detune / 1200.0);
            partials.push_back({static_cast<float>(f), 0.1f, 0.7f * static_cast<float>(k)});
        }
    }
    std::vector<float> signal = sumOfSines(partials, rate, count);
    const std::vector<float> floor = noise(17u, count, 1e-4f * std::sqrt(3.0f));
    for (std::size_t i = 0; i < signal.size(); ++i) {
        signal[i] += floor[i];
    }
    return signal;
}

constexpr std::array<double, kStrings> kDetunes{-15.0, 9.0, -6.0, 15.0, -11.0, 4.0};

// D = floor(r x 0.0002f) and H = (8192 div D) div 4 at the rates the reference figures name.
TEST(UtlMultiTuner, DecimationAndHopFollowTheRate) {
    const struct {
        float rate;
        int decimation;
        int hop;
    } rows[] = {{44100.0f, 8, 256}, {48000.0f, 9, 227}, {50000.0f, 9, 227}, {96000.0f, 19, 107}, {4000.0f, 1, 2048}};
    for (const auto& row : rows) {
        MultiTuner t(row.rate);
        EXPECT_EQ(t.tuner->decimation(), row.decimation) << row.rate;
        EXPECT_EQ(t.tuner->hop(), row.hop) << row.rate;
    }
}

// After the first analysis every string of a detuned chord reads its detuning within 2 cents, at three rates.
TEST(UtlMultiTuner, ChordReadsEveryStringsDetuning) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(rate);
        MultiTuner t(rate);
        t.run(chord(kDefaultNotes, kDetunes, rate, t.firstAnalysis()));
        const Readings r = t.readings();
        for (int k = 0; k < kStrings; ++k) {
            EXPECT_NEAR(r[std::size_t(k)].cents, kDetunes[std::size_t(k)], 2.0) << "string " << k + 1;
        }
    }
}

// A string's clarity is at least ten times higher with its tone than without it.
TEST(UtlMultiTuner, ClarityTellsAPresentStringFromAnAbsentOne) {
    constexpr float kRate = 44100.0f;
    MultiTuner full(kRate);
    full.run(chord(kDefaultNotes, kDetunes, kRate, full.firstAnalysis()));
    const Readings present = full.readings();
    for (int k = 0; k < kStrings; ++k) {
        SCOPED_TRACE(k + 1);
        std::array<double, kStrings> without = kDetunes;
        without[std::size_t(k)] = NAN;
        MultiTuner t(kRate);
        t.run(chord(kDefaultNotes, without, kRate, t.firstAnalysis()));
        EXPECT_GE(present[std::size_t(k)].clarity, 10.0f * t.readings()[std::size_t(k)].clarity);
    }
}

// In silence no band holds energy: e = hi gives a fixed positive deviation (string 2 at 44100 Hz ends at bin 167).
TEST(UtlMultiTuner, SilentBandsReportTheirTopBin) {
    constexpr float kRate = 44100.0f;
    MultiTuner t(kRate);
    t.run(std::vector<float>(std::size_t(t.firstAnalysis()), 0.0f));
    const Readings r = t.readings();
    const double rd = kRate / 8.0;
    EXPECT_NEAR(r[1].cents, 1200.0 * std::log2(rd * 167.0 / 8192.0 / 110.0), 1e-3);
    for (int k = 0; k < kStrings; ++k) {
        const double note = noteFrequency(kDefaultNotes[std::size_t(k)]);
        const double hi = std::ceil(std::trunc(note) * 1.02 * 8192.0 / rd);
        EXPECT_NEAR(r[std::size_t(k)].cents, 1200.0 * std::log2(rd * hi / 8192.0 / note), 1e-3) << k + 1;
        EXPECT_GT(r[std::size_t(k)].cents, 0.0f);
    }
}

// A new target for string 3 is measured by the next analysis, not before.
TEST(UtlMultiTuner, ChangedTargetTakesEffectAtTheNextAnalysis) {
    constexpr float kRate = 48000.0f;
    MultiTuner t(kRate);
    std::array<int, kStrings> notes = kDefaultNotes;
    notes[2] = 30;
    const std::vector<float> signal = chord(notes, kDetunes, kRate, t.firstAnalysis() + t.hopSamples());
    const auto first = signal.begin() + t.firstAnalysis();
    t.run({signal.begin(), first});
    const float before = t.readings()[2].cents;
    t.setTarget(2, 30);
    t.run({first, signal.end() - 1});
    EXPECT_EQ(t.readings()[2].cents, before);
    t.run({signal.end() - 1, signal.end()});
    EXPECT_NEAR(t.readings()[2].cents, kDetunes[2], 2.0);
    EXPECT_STREQ(t.tuner->noteName(30), "D# 2");
}

// Targets outside the notes and bands past the last bin read nothing outside the table or the spectrum: cents and
// clarity 0 when not measured, finite otherwise; names "-" outside the notes. A stored reference is limited to an
// octave around 440 Hz (a non-finite one takes 440), so string 2's low A is measured whatever the block holds.
TEST(UtlMultiTuner, HostileTargetsAndReferencesStayInBounds) {
    constexpr float kRate = 44100.0f;
    const struct {
        int note;
        double reference;
        bool measured;
    } rows[] = {
        {-1, 440.0, false}, {96, 440.0, false}, {97, 440.0, false}, {2147483647, 440.0, false},
        {95, 440.0, false}, {80, 440.0, true},  {24, 0.0, true},    {24, -440.0, true},
        {24, 1e30, true},   {24, 1.0, true},    {24, NAN, true},    {-2147483647 - 1, 440.0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "note " << row.note << ", reference " << row.reference);
        MultiTuner t(kRate);
        std::vector<std::uint8_t> block = t.tuner->OnGetPreset();
        std::memcpy(block.data() + offsetof(UtlMultiTunerPresetData, referencePitch), &row.reference, sizeof(double));
        t.tuner->OnSetPreset(block.data(), static_cast<int>(block.size()));
        prepareAt(t.engine, *t.tuner, kRate);
        t.setTarget(1, row.note);
        t.run(chord(kDefaultNotes, kDetunes, kRate, t.firstAnalysis()));
        const StringReading r = t.readings()[1];
        EXPECT_TRUE(std::isfinite(r.cents));
        EXPECT_TRUE(std::isfinite(r.clarity));
        if (!row.measured) {
            EXPECT_EQ(r, (StringReading{0.0f, 0.0f}));
        } else {
            EXPECT_GT(r.clarity, 0.0f);
        }
    }
}

// Names of the table: entry 96 and every index outside 0..96 read "-".
TEST(UtlMultiTuner, NoteNamesOutsideTheNotesAreADash) {
    TestEngine engine;
    utl_multi_tuner tuner(&engine);
    for (int index : {-1, 96, 97}) {
        EXPECT_STREQ(tuner.noteName(index), "-") << index;
    }
    EXPECT_STREQ(tuner.noteName(19), "E 1");
}

// With a panel the mute switch silences every channel; without one the input passes unchanged and nothing is
// measured.
TEST(UtlMultiTuner, MuteNeedsThePanel) {
    for (bool withPanel : {true, false}) {
        SCOPED_TRACE(withPanel);
        MultiTuner t(44100.0f, withPanel);
        ASSERT_TRUE(t.tuner->setSwitchParameter(utl_multi_tuner::kMuteId, true));
        const std::vector<float> tone = chord(kDefaultNotes, kDetunes, 44100.0f, t.firstAnalysis());
        const Channels input{tone, tone};
        const Channels output = renderModule(*t.tuner, input, 512);
        EXPECT_EQ(output, withPanel ? Channels(2, std::vector<float>(tone.size(), 0.0f)) : input);
        EXPECT_EQ(t.readings()[0].clarity > 0.0f, withPanel);
    }
}

// The same input in blocks of any size gives the same readings at the same samples.
TEST(UtlMultiTuner, BlockSizeDoesNotChangeTheReadings) {
    constexpr float kRate = 48000.0f;
    constexpr int kCheckpoint = 7 * 4096;
    const std::vector<float> input = chord(kDefaultNotes, kDetunes, kRate, 7 * kCheckpoint);
    std::vector<Readings> expected;
    for (int frames : {4096, 1, 7, 64, 256}) {
        SCOPED_TRACE(frames);
        MultiTuner t(kRate);
        std::vector<Readings> readings;
        for (std::size_t start = 0; start < input.size(); start += kCheckpoint) {
            t.run({input.begin() + std::ptrdiff_t(start), input.begin() + std::ptrdiff_t(start + kCheckpoint)}, frames);
            readings.push_back(t.readings());
        }
        if (expected.empty()) {
            expected = readings;
            EXPECT_NE(readings.back()[0].cents, 0.0f) << "the readings cover analyses";
        }
        EXPECT_EQ(readings, expected);
    }
}

// Blocks that carry analyses allocate nothing.
TEST(UtlMultiTuner, AnalysisAllocatesNothing) {
    MultiTuner t(44100.0f);
    std::vector<float> signal = chord(kDefaultNotes, kDetunes, 44100.0f, t.firstAnalysis() + 2 * t.hopSamples());
    float* channels[1] = {signal.data()};
    ASSERT_NO_ALLOCATION(t.tuner->OnProcess(channels, static_cast<int>(signal.size()), 1));
    EXPECT_NEAR(t.readings()[0].cents, kDetunes[0], 2.0);
}

// The answers: the string notes store but answer false, readings write but answer false, 20 is not handled on set
// and reads off.
TEST(UtlMultiTuner, ParametersAnswerAsTheMultiTunerSays) {
    MultiTuner t(44100.0f);
    utl_multi_tuner& tuner = *t.tuner;
    for (int k = 0; k < kStrings; ++k) {
        int note = -5;
        EXPECT_FALSE(tuner.getIntParameter(utl_multi_tuner::kFirstNoteId + 2 * k, &note));
        EXPECT_EQ(note, kDefaultNotes[std::size_t(k)]);
        EXPECT_FALSE(tuner.setIntParameter(utl_multi_tuner::kFirstNoteId + 2 * k, 200 + k));
        EXPECT_FALSE(tuner.getIntParameter(utl_multi_tuner::kFirstNoteId + 2 * k, &note));
        EXPECT_EQ(note, 200 + k) << "stored without bounds";
    }
    bool on = true;
    EXPECT_FALSE(tuner.setSwitchParameter(utl_multi_tuner::kUnhandledSwitchId, true));
    EXPECT_TRUE(tuner.getSwitchParameter(utl_multi_tuner::kUnhandledSwitchId, &on));
    EXPECT_FALSE(on);
    float reference = 0.0f;
    EXPECT_TRUE(tuner.setParameter(utl_multi_tuner::kReferenceId, 442.0f));
    EXPECT_FALSE(tuner.getParameter(utl_multi_tuner::kReferenceId, &reference));
    EXPECT_EQ(reference, 442.0f);
}

}  // namespace
}  // namespace tmn::test
