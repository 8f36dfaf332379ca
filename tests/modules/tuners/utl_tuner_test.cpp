#include "modules/tools/utl_tuner.h"

#include <gtest/gtest.h>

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

constexpr double kSemitone = 1.0594630943592953;

// The frequency of a note of the table at reference 440, detuned by the cents.
float detunedNoteFrequency(int note, double detuneCents) {
    return static_cast<float>(27.5 * std::pow(kSemitone, note) * std::pow(2.0, detuneCents / 1200.0));
}

struct Reading {
    int note;
    float cents;
    float clarity;
    bool operator==(const Reading&) const = default;
};

// A tuner alone in a test engine, prepared at the rate, with or without a panel.
class Tuner {
public:
    explicit Tuner(float rate, bool withPanel = true) : tuner(new utl_tuner(&engine)) {
        engine.insertModule(tuner);
        prepareAt(engine, *tuner, rate);
        if (withPanel) {
            panel = std::make_unique<AttachedFakePanel>(*tuner);
        }
    }

    // Runs the mono signal through OnProcess in blocks of the frames.
    void run(std::vector<float> signal, int blockFrames = 256) { renderModuleMono(*tuner, signal, blockFrames); }

    Reading reading() {
        Reading r{};
        float value = 0.0f;
        EXPECT_FALSE(tuner->getIntParameter(utl_tuner::kNoteId, &r.note));
        EXPECT_FALSE(tuner->getParameter(utl_tuner::kCentsId, &r.cents));
        EXPECT_FALSE(tuner->getParameter(utl_tuner::kClarityId, &r.clarity));
        EXPECT_FALSE(tuner->getParameter(utl_tuner::kReferenceId, &value));
        return r;
    }

    TestEngine engine;
    utl_tuner* tuner;
    std::unique_ptr<AttachedFakePanel> panel;
};

int seconds(float rate, double s) { return static_cast<int>(rate * s); }

// After 3 s of a sine at an open string's pitch (and A 4), in tune, 25 cents flat or 15 cents sharp, the note is the
// string's and the cents lie within 1 of the detuning, at three rates.
TEST(UtlTuner, DetectsOpenStringsInTuneFlatAndSharp) {
    const int strings[] = {19, 24, 29, 34, 38, 43, 48};
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (int note : strings) {
            for (double detune : {0.0, -25.0, 15.0}) {
                SCOPED_TRACE(testing::Message() << rate << " Hz, note " << note << ", " << detune << " cents");
                Tuner t(rate);
                t.run(sine(detunedNoteFrequency(note, detune), rate, seconds(rate, 3.0), 0.5f));
                const Reading r = t.reading();
                EXPECT_EQ(r.note, note);
                EXPECT_NEAR(r.cents, detune, 1.0);
            }
        }
    }
}

// A 110 Hz tone whose harmonics are stronger than the fundamental, and one with a strong component at half of a
// strong harmonic, still read A 2.
TEST(UtlTuner, ToneWithStrongHarmonicsReadsItsFundamental) {
    const std::vector<Partial> tones[] = {
        {{110.0f, 0.2f, 0.0f}, {220.0f, 0.5f, 0.3f}, {330.0f, 0.4f, 1.1f}, {440.0f, 0.3f, 2.0f}},
        {{110.0f, 0.3f, 0.0f}, {220.0f, 0.6f, 0.7f}, {440.0f, 0.5f, 0.2f}},
    };
    for (float rate : {44100.0f, 96000.0f}) {
        for (const std::vector<Partial>& tone : tones) {
            SCOPED_TRACE(rate);
            Tuner t(rate);
            t.run(sumOfSines(tone, rate, seconds(rate, 3.0)));
            const Reading r = t.reading();
            EXPECT_EQ(r.note, 24);
            EXPECT_STREQ(t.tuner->noteName(r.note), "A 2");
            EXPECT_NEAR(r.cents, 0.0f, 1.0f);
        }
    }
}

// With the reference at 442, a 440 Hz tone is A 4 at about -7.85 cents.
TEST(UtlTuner, Reference442ReadsA4Flat) {
    Tuner t(44100.0f);
    ASSERT_TRUE(t.tuner->setParameter(utl_tuner::kReferenceId, 442.0f));
    t.run(sine(440.0f, 44100.0f, seconds(44100.0f, 3.0), 0.5f));
    const Reading r = t.reading();
    EXPECT_EQ(r.note, 48);
    EXPECT_NEAR(r.cents, -7.85f, 0.05f);
}

// Past 2^25 samples the crossing positions keep their fraction of a sample: a 110 Hz tone still reads within half a
// cent (a float count would be 4 samples coarse there).
TEST(UtlTuner, LongRunKeepsTheCrossingsExact) {
    for (float rate : {44100.0f, 96000.0f}) {
        SCOPED_TRACE(rate);
        Tuner t(rate);
        t.tuner->startSampleCountAt((std::int64_t{1} << 25) - 1000);
        t.run(sine(110.0f, rate, seconds(rate, 3.0), 0.5f));
        const Reading r = t.reading();
        EXPECT_EQ(r.note, 24);
        EXPECT_NEAR(r.cents, 0.0f, 0.5f);
    }
}

// Note and cents keep their last values through silence (once the band pass has rung down, which it measures),
// and while the smoothed frequency would leave 30..800 Hz.
TEST(UtlTuner, ReadingsHoldWhileNothingValidIsMeasured) {
    Tuner t(48000.0f);
    t.run(sine(detunedNoteFrequency(29, 10.0), 48000.0f, seconds(48000.0f, 2.0), 0.5f));
    ASSERT_EQ(t.reading().note, 29);
    const std::vector<float> silence(std::size_t(seconds(48000.0f, 2.0)), 0.0f);
    t.run(silence);
    const Reading quiet = t.reading();
    t.run(silence);
    EXPECT_EQ(t.reading(), quiet);

    t.run(sine(3000.0f, 48000.0f, seconds(48000.0f, 1.0), 0.5f));
    const Reading held = t.reading();
    EXPECT_GE(held.note, 51) << "the smoothed frequency stops between 555 and 800 Hz";
    EXPECT_LE(held.note, 59);
    t.run(sine(3000.0f, 48000.0f, seconds(48000.0f, 1.0), 0.5f));
    EXPECT_EQ(t.reading().note, held.note);
    EXPECT_EQ(t.reading().cents, held.cents);
}

// With a panel the mute switch silences every channel; without one the input passes unchanged and nothing is
// measured, mute or not.
TEST(UtlTuner, MuteNeedsThePanel) {
    for (bool withPanel : {true, false}) {
        SCOPED_TRACE(withPanel);
        Tuner t(44100.0f, withPanel);
        ASSERT_TRUE(t.tuner->setSwitchParameter(utl_tuner::kMuteId, true));
        const std::vector<float> tone = sine(110.0f, 44100.0f, seconds(44100.0f, 1.0), 0.5f);
        const Channels input{tone, tone};
        const Channels output = renderModule(*t.tuner, input, 512);
        EXPECT_EQ(output, withPanel ? Channels(2, std::vector<float>(tone.size(), 0.0f)) : input);
        EXPECT_EQ(t.reading().note, withPanel ? 24 : -1);
    }
}

// Bad references, set directly or through a stored block: no read outside the table, finite cents (0 without a
// note), names that exist. A stored reference is limited to 220..880 Hz (a 440 Hz tone reads note 60 or 36), a
// non-finite one takes the default 440.
TEST(UtlTuner, HostileReferencesStayInsideTheTable) {
    const struct {
        double reference;
        int note;        // expected for a 440 Hz tone, set directly
        int storedNote;  // expected for a 440 Hz tone, stored
    } rows[] = {{1.0, -1, 60}, {0.0, -1, 60}, {-440.0, -1, 60}, {1e30, 0, 36}, {NAN, 48, 48}, {INFINITY, 48, 48}};
    for (const auto& row : rows) {
        for (bool throughPreset : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.reference << (throughPreset ? " stored" : " set"));
            if (!throughPreset && !std::isfinite(row.reference)) {
                continue;
            }
            Tuner t(44100.0f);
            if (throughPreset) {
                std::vector<std::uint8_t> block = t.tuner->OnGetPreset();
                std::memcpy(block.data() + offsetof(UtlTunerPresetData, referencePitch), &row.reference,
                            sizeof(double));
                t.tuner->OnSetPreset(block.data(), static_cast<int>(block.size()));
                prepareAt(t.engine, *t.tuner, 44100.0f);
            } else {
                ASSERT_TRUE(t.tuner->setParameter(utl_tuner::kReferenceId, static_cast<float>(row.reference)));
            }
            t.run(sine(440.0f, 44100.0f, seconds(44100.0f, 2.0), 0.5f));
            const Reading r = t.reading();
            EXPECT_EQ(r.note, throughPreset ? row.storedNote : row.note);
            EXPECT_TRUE(std::isfinite(r.cents));
            if (r.note < 0) {
                EXPECT_EQ(r.cents, 0.0f);
            }
            EXPECT_NE(t.tuner->noteName(r.note), nullptr);
        }
    }
}

// The same input in blocks of any size gives the same readings at the same samples.
TEST(UtlTuner, BlockSizeDoesNotChangeTheReadings) {
    constexpr float kRate = 48000.0f;
    constexpr int kCheckpoint = 7 * 4096;
    std::vector<float> input = sine(detunedNoteFrequency(24, -12.0), kRate, 3 * kCheckpoint, 0.4f);
    const std::vector<float> second = sine(detunedNoteFrequency(36, 8.0), kRate, 3 * kCheckpoint, 0.4f);
    input.insert(input.end(), second.begin(), second.end());
    std::vector<Reading> expected;
    for (int frames : {4096, 1, 7, 64, 256}) {
        SCOPED_TRACE(frames);
        Tuner t(kRate);
        std::vector<Reading> readings;
        for (std::size_t start = 0; start < input.size(); start += kCheckpoint) {
            t.run({input.begin() + std::ptrdiff_t(start), input.begin() + std::ptrdiff_t(start + kCheckpoint)}, frames);
            readings.push_back(t.reading());
        }
        if (expected.empty()) {
            expected = readings;
            EXPECT_EQ(readings.back().note, 36);
        }
        EXPECT_EQ(readings, expected);
    }
}

// A block that carries the spectrum analysis allocates nothing.
TEST(UtlTuner, AnalysisAllocatesNothing) {
    Tuner t(44100.0f);
    std::vector<float> tone = sine(110.0f, 44100.0f, 3 * utl_tuner::kAnalysisLength, 0.5f);
    float* channels[1] = {tone.data()};
    ASSERT_NO_ALLOCATION(t.tuner->OnProcess(channels, static_cast<int>(tone.size()), 1));
    EXPECT_EQ(t.reading().note, 24);
}

// The answers of the parameters: 19 and 20 act and read; 175, 176, 177 and 204 write their values but answer false.
TEST(UtlTuner, ParametersAnswerAsTheTunerSays) {
    Tuner t(44100.0f);
    utl_tuner& tuner = *t.tuner;
    bool on = true;
    EXPECT_TRUE(tuner.setSwitchParameter(utl_tuner::kIgnoredSwitchId, true));
    EXPECT_TRUE(tuner.getSwitchParameter(utl_tuner::kIgnoredSwitchId, &on));
    EXPECT_FALSE(on);
    EXPECT_TRUE(tuner.setSwitchParameter(utl_tuner::kMuteId, true));
    EXPECT_TRUE(tuner.getSwitchParameter(utl_tuner::kMuteId, &on));
    EXPECT_TRUE(on);
    float reference = 0.0f;
    EXPECT_TRUE(tuner.setParameter(utl_tuner::kReferenceId, 435.5f));
    EXPECT_FALSE(tuner.getParameter(utl_tuner::kReferenceId, &reference));
    EXPECT_EQ(reference, 435.5f);
    int note = 7;
    EXPECT_FALSE(tuner.getIntParameter(utl_tuner::kNoteId, &note));
    EXPECT_EQ(note, -1) << "no note before the first measurement";
    for (int id : {utl_tuner::kCentsId, utl_tuner::kNoteId, utl_tuner::kClarityId}) {
        EXPECT_FALSE(tuner.setParameter(id, 1.0f)) << id;
    }
    EXPECT_STREQ(tuner.noteName(-1), "");
    EXPECT_STREQ(tuner.noteName(96), "");
    EXPECT_STREQ(tuner.noteName(97), "");
    EXPECT_STREQ(tuner.noteName(0), "A 0");
}

}  // namespace
}  // namespace tmn::test
