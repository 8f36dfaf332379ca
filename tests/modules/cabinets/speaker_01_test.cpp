/*
 * Tests the speaker_01 cabinet module through the cabinet fixture, in a stereo engine prepared at
 * 44100 Hz. The cases check the preset defaults and layout, the speaker, cabinet and microphone
 * models built from the default settings, and the per-channel bass and treble shelves. They also
 * check the two stress curves, the fallback when a speaker model cannot be loaded, and the
 * microphone bypass. Cases that change settings on the module directly re-prepare it before
 * checking. Rendering cases compare outputs across block sizes and rates, and watch for heap
 * allocation during processing and parameter sets.
 */
#include "modules/cabinets/speaker_01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tests/modules/cabinets/cabinet_fixture.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/render_measure.h"

namespace tmn::test {
namespace {

class Speaker01 : public CabinetModuleFixture {
protected:
    void SetUp() override {
        module = new speaker_01(&engine);
        engine.insertModule(module);  // stereo, prepared at 44100 Hz
    }

    // The block with one float replaced, applied without a preparation.
    void storeFloatWithoutPreparing(int offset, float value) {
        // Copies the current preset block, overwrites four bytes at the offset, and loads it back
        // with OnSetPreset. The stored value changes, but no curve is rebuilt from it.
        std::vector<std::uint8_t> block = module->OnGetPreset();
        std::memcpy(block.data() + offset, &value, sizeof value);
        module->OnSetPreset(block.data(), static_cast<int>(block.size()));
    }

    speaker_01* module = nullptr;
};

// Returns the index of the first sample whose magnitude exceeds the threshold, or -1 if none does.
// Used to find each channel's onset.
int firstAbove(const std::vector<float>& signal, float threshold) {
    for (std::size_t i = 0; i < signal.size(); ++i) {
        if (std::fabs(signal[i]) > threshold) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST_F(Speaker01, RegistryFactsAndCodedDefaults) {
    EXPECT_EQ(module->OnGetName(), "speaker_01");
    EXPECT_EQ(module->OnGetDefaultChannels(), 2);
    EXPECT_EQ(module->getChannelMode(), 2);
    EXPECT_EQ(module->OnGetPresetSize(), 248);

    const std::vector<std::uint8_t> block = module->OnGetPreset();
    Speaker01PresetData data;
    std::memcpy(&data, block.data(), sizeof data);
    EXPECT_EQ(data.speaker.modelNumber, 4);
    EXPECT_EQ(data.cabinet.height, 0.55f);
    EXPECT_EQ(data.cabinet.width, 0.4f);
    EXPECT_EQ(data.cabinet.depth, 0.22f);
    EXPECT_EQ(data.cabinet.speakerCount, 1);
    EXPECT_EQ(data.microphone.distance, 0.15f);
    EXPECT_EQ(data.microphone.radius, 0.05f);
    EXPECT_EQ(data.microphone.angle, 0.0f);
    EXPECT_EQ(data.microphone.inUse, 1);
    EXPECT_EQ(data.microphone.model, 1);
    EXPECT_EQ(data.bass, 0.0f);
    EXPECT_EQ(data.treble, 0.0f);
    EXPECT_EQ(data.stress.stressA, 1.2f);
    EXPECT_EQ(data.stress.stressB, 2.4f);
    // Only the named values are written: the record tails, the unused stress floats and the reserved tail stay 0.
    const std::pair<int, int> zeroRanges[] = {{4, 20}, {36, 52}, {72, 88}, {104, 248}};
    for (auto [from, to] : zeroRanges) {
        for (int i = from; i < to; ++i) {
            EXPECT_EQ(block[i], 0) << "byte " << i;
        }
    }
}

// A new module, prepared: model file 4, the 55 x 40 x 22 cm cabinet with one loudspeaker, the microphone at 0.15 m
// and 0.05 m off axis, the shelves at their corners.
TEST_F(Speaker01, PreparationLoadsTheDefaultCabinet) {
    const SpeakerBands expected = shapedBands();
    for (int k = 0; k < kSpeakerBands; ++k) {
        EXPECT_EQ(module->model().bandEnabled(k), expected.enabled[k]) << k;
        if (expected.enabled[k]) {
            EXPECT_EQ(module->model().band(k).frequency(), expected.records[k].frequency) << k;
        }
    }
    // Expected lengths of the five cabinet delay lines for the default box at 44100 Hz.
    const int cabinetLines[] = {58, 54, 56, 77, 78};
    for (int line = 0; line < 5; ++line) {
        EXPECT_EQ(module->model().cabinet().delayLength(line), cabinetLines[line]) << line;
    }
    EXPECT_EQ(module->model().mic().tapCount(), 1);
    EXPECT_EQ(module->model().mic().tapDelay(0, 0), 21);
    EXPECT_EQ(module->model().mic().tapDelay(0, 1), 29);
    EXPECT_FALSE(module->model().mic().bypassed());
    // The log curve's drive is stress A × 3 and the atan curve's drive is stress B × 0.5 × 0.01.
    // So the defaults of 1.2 and 2.4 give 3.6 and 0.012.
    EXPECT_FLOAT_EQ(module->model().cone().logCurve().drive, 1.2f * 3.0f);
    EXPECT_FLOAT_EQ(module->model().cone().atanCurve().drive, 2.4f * 0.5f * 0.01f);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(module->bassShelf(c).frequency(), 80.0f);
        EXPECT_EQ(module->bassShelf(c).type(), qwxGenfilter::kLowShelf);
        EXPECT_EQ(module->trebleShelf(c).frequency(), 4150.0f);
        EXPECT_EQ(module->trebleShelf(c).type(), qwxGenfilter::kHighShelf);
        EXPECT_EQ(module->bassShelf(c).q(), 0.25f);
    }
    EXPECT_TRUE(bridge().postedMessages().empty());
    EXPECT_TRUE(modalBoxes.shown.empty());
}

// At 44100 Hz the right channel's onset lags the left's by the difference of the two microphone taps (29 - 21).
TEST_F(Speaker01, RightChannelOnsetLagsByTheTapDifference) {
    const std::vector<float> click = impulse(512, 0, 1.0f);
    const Channels out = renderModule(*module, {click, click}, 64);
    // The onset is the first sample above 1e-6. With microphone taps at 21 and 29, the right
    // channel must start 8 samples after the left.
    const int left = firstAbove(out[0], 1e-6f);
    const int right = firstAbove(out[1], 1e-6f);
    ASSERT_GE(left, 0);
    ASSERT_GE(right, 0);
    EXPECT_EQ(right - left, 29 - 21);
}

// A bass set reaches both channel copies; a signal on the left leaves the right channel's state untouched.
TEST_F(Speaker01, BassSetReachesBothCopiesWithSeparateState) {
    module->setParameter(speaker_01::kBassId, 6.0f);
    module->setParameter(speaker_01::kTrebleId, -3.0f);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(module->bassShelf(c).gainDb(), 6.0f);
        EXPECT_EQ(module->trebleShelf(c).gainDb(), -3.0f);
    }
    const std::vector<float> tone = sine(100.0f, 44100.0f, 4096, 0.5f);
    // Left carries a 100 Hz tone and right carries silence. A right-channel RMS of zero shows the
    // right channel's filter state never saw the left signal.
    const Channels out = renderModule(*module, {tone, std::vector<float>(tone.size(), 0.0f)}, 256);
    EXPECT_GT(rms(out[0]), 0.0);
    EXPECT_EQ(rms(out[1]), 0.0);
}

// 173 rebuilds only the log curve, 174 only the atan curve: a stress value changed behind the module's back shows
// only in the curve that a set rebuilds.
TEST_F(Speaker01, StressSetsRebuildOnlyTheirOwnCurve) {
    // Offset 100 holds stress B, stored as 8 without a rebuild. Setting stress A to 5 then gives a
    // log drive of 5 × 3 = 15, while the atan drive keeps its prepared 2.4 × 0.005.
    storeFloatWithoutPreparing(100, 8.0f);
    module->setParameter(speaker_01::kStressAId, 5.0f);
    EXPECT_FLOAT_EQ(module->model().cone().logCurve().drive, 15.0f);
    EXPECT_FLOAT_EQ(module->model().cone().atanCurve().drive, 2.4f * 0.005f);

    // Offset 96 holds stress A. Storing 9 there leaves the log drive at 15, while setting stress B
    // to 6 gives an atan drive of 6 × 0.005 = 0.03.
    storeFloatWithoutPreparing(96, 9.0f);
    module->setParameter(speaker_01::kStressBId, 6.0f);
    EXPECT_FLOAT_EQ(module->model().cone().atanCurve().drive, 6.0f * 0.005f);
    EXPECT_FLOAT_EQ(module->model().cone().logCurve().drive, 15.0f);
}

TEST_F(Speaker01, UnloadableModelStillAppliesTheShelves) {
    // Setting the model number directly and re-preparing makes the preparation try model 9.
    module->speakerSettings().modelNumber = 9;
    module->unprepare();
    module->prepare();
    for (int k = 0; k < kSpeakerBands; ++k) {
        EXPECT_FALSE(module->model().bandEnabled(k));
    }
    ASSERT_EQ(bridge().postedMessages().size(), 1u);
    EXPECT_TRUE(modalBoxes.shown.empty()) << "no modal box under the engine lock";
    EXPECT_TRUE(logged(LogLevel::Error, "Could not load speaker model 9.\nA file may be corrupt or missing"));

    // A 60 Hz tone rendered with flat shelves is the baseline. After re-preparing, a bass gain of
    // 12 must raise its RMS by more than half, so the shelves still run with every speaker band
    // off.
    const std::vector<float> low = sine(60.0f, 44100.0f, 8820, 0.5f);
    const double flat = rms(renderModule(*module, {low, low}, 256)[0]);
    module->unprepare();
    module->prepare();
    module->setParameter(speaker_01::kBassId, 12.0f);
    const double boosted = rms(renderModule(*module, {low, low}, 256)[0]);
    EXPECT_GT(boosted, flat * 1.5);
}

// Type 0 ("None") loads the flat model quietly: every band off, no message.
TEST_F(Speaker01, SpeakerTypeNoneIsFlatAndQuiet) {
    // Model 0 also leaves every band off but, unlike model 9, posts no message.
    module->speakerSettings().modelNumber = 0;
    module->unprepare();
    module->prepare();
    for (int k = 0; k < kSpeakerBands; ++k) {
        EXPECT_FALSE(module->model().bandEnabled(k));
    }
    EXPECT_TRUE(bridge().postedMessages().empty());
    EXPECT_TRUE(modalBoxes.shown.empty());
}

// Prepares at 44100 Hz before each measurement so every tone starts from a fresh preparation. It
// renders half a second and measures the tone's magnitude after skipping the first 4410 samples
// (0.1 s).
double toneGain(speaker_01& m, qwxGenericNative& engine, float hz) {
    prepareAt(engine, m, 44100.0f);
    const std::vector<float> tone = sine(hz, 44100.0f, 22050, 0.1f);
    const std::vector<float> out = renderModule(m, {tone, tone}, 256)[0];
    return measureToneWindowed(std::span(out).subspan(4410), hz, 44100.0f).magnitude;
}

TEST_F(Speaker01, ShelvesRaiseTheirOwnBand) {
    struct Row {
        int id;
        float lowerBoostOverUpper;  // sign of (low-band rise - high-band rise)
    };
    // Each row measures how much 60 Hz and 7000 Hz rise when one shelf goes from 0 to 16. For bass
    // the low rise must exceed the high rise by more than 0.5; for treble the sign in the row
    // turns that around.
    for (const Row row : {Row{speaker_01::kBassId, 1.0f}, Row{speaker_01::kTrebleId, -1.0f}}) {
        module->setParameter(row.id, 0.0f);
        const double low0 = toneGain(*module, engine, 60.0f);
        const double high0 = toneGain(*module, engine, 7000.0f);
        module->setParameter(row.id, 16.0f);
        const double lowRise = toneGain(*module, engine, 60.0f) / low0;
        const double highRise = toneGain(*module, engine, 7000.0f) / high0;
        EXPECT_GT(row.lowerBoostOverUpper * (lowRise - highRise), 0.5) << "id " << row.id;
        module->setParameter(row.id, 0.0f);
    }
}

TEST_F(Speaker01, StressRaisesDistortion) {
    for (int id : {speaker_01::kStressAId, speaker_01::kStressBId}) {
        // Both stresses are reset to 0 on each pass, so only the stress under test differs between
        // the clean and stressed renders.
        module->setParameter(speaker_01::kStressAId, 0.0f);
        module->setParameter(speaker_01::kStressBId, 0.0f);
        auto thd = [&](float stress) {
            module->setParameter(id, stress);
            prepareAt(engine, *module, 44100.0f);
            // A loud 200 Hz tone of amplitude 8. THD is taken over 8 harmonics after the first
            // 4410 samples.
            const std::vector<float> tone = sine(200.0f, 44100.0f, 22050, 8.0f);
            const std::vector<float> out = renderModule(*module, {tone, tone}, 256)[0];
            return totalHarmonicDistortion(std::span(out).subspan(4410), 200.0f, 44100.0f, 8);
        };
        const double clean = thd(0.0f);
        const double stressed = thd(10.0f);
        EXPECT_GT(stressed, clean * 1.5) << "id " << id;
    }
}

TEST_F(Speaker01, MicrophoneOffChangesTheResponseButTheCabinetRuns) {
    const std::vector<float> tone = noise(7, 8192, 0.5f);
    prepareAt(engine, *module, 44100.0f);
    const std::vector<float> miked = renderModule(*module, {tone, tone}, 256)[0];
    // Turning the microphone off and re-preparing bypasses the microphone taps. The first cabinet
    // line keeps its 58-sample length, and the output must differ from the miked one without being
    // silent.
    module->mikingSettings().inUse = 0;
    prepareAt(engine, *module, 44100.0f);
    const std::vector<float> direct = renderModule(*module, {tone, tone}, 256)[0];
    EXPECT_TRUE(module->model().mic().bypassed());
    EXPECT_EQ(module->model().cabinet().delayLength(0), 58);
    EXPECT_NE(miked, direct);
    EXPECT_GT(rms(direct), 0.0);
}

// At every rate, any block split of a fresh module gives the same output as one large block, and processing never
// allocates.
TEST_F(Speaker01, BlockSizesAndRatesAgree) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        const std::vector<float> tone = sine(330.0f, rate, 4096, 0.7f);
        auto render = [&](int frames) {
            // Each render uses a fresh engine and module, so every block split starts from the
            // same state; the output must then equal the single 4096-frame render exactly.
            TestEngine fresh;
            fresh.setSampleRate(rate);
            auto* m = new speaker_01(&fresh);
            fresh.insertModule(m);
            Channels out{tone, tone};
            AllocationGuard guard;
            for (int start = 0; start < 4096; start += frames) {
                float* pointers[2] = {out[0].data() + start, out[1].data() + start};
                m->OnProcess(pointers, std::min(frames, 4096 - start), 2);
            }
            EXPECT_EQ(guard.violations(), 0u);
            return out;
        };
        const Channels whole = render(4096);
        for (int frames : {1, 7, 64, 256}) {
            EXPECT_EQ(render(frames), whole) << rate << " Hz, " << frames << " frames";
        }
        EXPECT_TRUE(std::isfinite(rms(whole[0])));
        EXPECT_GT(rms(whole[0]), 0.0);
    }
}

TEST_F(Speaker01, NoOffsetHasLiveObjects) {
    // Walks every 4-byte offset of the 248-byte preset block, stopping at the first offset that
    // reports live objects.
    for (int offset = 0; offset < module->OnGetPresetSize(); offset += 4) {
        ASSERT_TRUE(module->liveObjects(offset).empty()) << offset;
    }
}

// A MIDI-mapped set arrives on the plug-in host's audio thread: rebuilding the stress curves writes into their rows.
TEST_F(Speaker01, MappedStressSetsAllocateNothing) {
    // Each stress is set to 0, 5 and 10 so both curves are rebuilt several times under the guard.
    for (float value : {0.0f, 5.0f, 10.0f}) {
        ASSERT_NO_ALLOCATION(module->setParameter(speaker_01::kStressAId, value));
        ASSERT_NO_ALLOCATION(module->setParameter(speaker_01::kStressBId, value));
    }
}

}  // namespace
}  // namespace tmn::test
