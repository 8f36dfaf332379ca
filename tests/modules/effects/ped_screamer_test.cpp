/*
 * Checks ped_screamer: its catalogue entry and creator, the figures its parameters derive, how its
 * parameter callbacks answer, and how it renders for mix, drive, diode and tone. Each check builds
 * its own PreparedPedal. The switch test is the exception: it renders one pedal in two halves
 * beside an untouched reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "modules/effects/ped_screamer.h"
#include "modules/product/module_catalogue.h"
#include "platform/decibels.h"
#include "tests/modules/effects/stomp_fixture.h"

namespace tmn::test {
namespace {

using ScreamerPedal = PreparedPedal<ped_screamer>;

// Catalogue entry 25 must be ped_screamer in category 5. The creator found by name must build a
// ped_screamer on the fixture's engine, and the unique_ptr deletes it at the end. The module
// reports one default channel, a 92-byte preset and no older presets.
TEST(PedScreamer, RegistryFacts) {
    ScreamerPedal pedal;
    EXPECT_STREQ(moduleCatalogue()[25].name, "ped_screamer");
    EXPECT_EQ(moduleCatalogue()[25].category, 5);
    const ModuleCreator creator = moduleCreatorFor("ped_screamer");
    ASSERT_NE(creator, nullptr);
    std::unique_ptr<qwxModuleCore> made(creator(&pedal.engine));
    EXPECT_NE(dynamic_cast<ped_screamer*>(made.get()), nullptr);
    EXPECT_EQ(pedal->OnGetDefaultChannels(), 1);
    EXPECT_EQ(pedal->OnGetPresetSize(), 92);
    EXPECT_FALSE(pedal->OnAcceptsOlderPresets());
}

// The reference figures: each row acts on a freshly prepared module and reads one figure.
TEST(PedScreamer, WorkedExamples) {
    // One worked example holds an action, a reading taken after it, the expected figure and the
    // allowed distance, where 0 passes only an exact float match.
    struct Row {
        const char* what;
        std::function<void(ped_screamer&)> act;
        std::function<float(ped_screamer&)> measure;
        float expected;
        float tolerance;
    };
    // Tone 5 puts the shelf at 36 Hz and 0 dB, while tones 0 and 10 both put it at 3200 Hz, with
    // -14 and +14 dB. Drive 0 gives a drive gain of 10 and the default 2 gives 30. Drive 6 must
    // read -17.5 dB after the round trip through dbFromGain. Mix 30 splits into wet 0.3 and dry
    // 0.7.
    const Row rows[] = {
        {"tone 5: shelf at 36 Hz", [](ped_screamer&) {},
         [](ped_screamer& m) { return m.toneShelfFilter().frequency(); }, 36.0f, 0.0f},
        {"tone 5: shelf flat", [](ped_screamer&) {}, [](ped_screamer& m) { return m.toneShelfFilter().gainDb(); }, 0.0f,
         0.0f},
        {"tone 10: shelf at 3200 Hz", [](ped_screamer& m) { m.setParameter(52, 10.0f); },
         [](ped_screamer& m) { return m.toneShelfFilter().frequency(); }, 3200.0f, 0.0f},
        {"tone 10: +14 dB", [](ped_screamer& m) { m.setParameter(52, 10.0f); },
         [](ped_screamer& m) { return m.toneShelfFilter().gainDb(); }, 14.0f, 0.0f},
        {"tone 0: shelf at 3200 Hz", [](ped_screamer& m) { m.setParameter(52, 0.0f); },
         [](ped_screamer& m) { return m.toneShelfFilter().frequency(); }, 3200.0f, 0.0f},
        {"tone 0: -14 dB", [](ped_screamer& m) { m.setParameter(52, 0.0f); },
         [](ped_screamer& m) { return m.toneShelfFilter().gainDb(); }, -14.0f, 0.0f},
        {"tone shelf is a high shelf", [](ped_screamer&) {},
         [](ped_screamer& m) { return float(m.toneShelfFilter().type()); }, 3.0f, 0.0f},
        {"drive 0: drive gain 10", [](ped_screamer& m) { m.setParameter(51, 0.0f); },
         [](ped_screamer& m) { return m.driveGainFactor(); }, 10.0f, 0.0f},
        {"drive 0, level 3: output gain of -13 dB",
         [](ped_screamer& m) {
             // Level is set before drive. The expected -13 dB is the 3 dB level plus a fixed -16
             // dB at drive 0.
             m.setParameter(109, 3.0f);
             m.setParameter(51, 0.0f);
         },
         [](ped_screamer& m) { return m.outputGainFactor(); }, gainFromDb(3.0f - 16.0f), 0.0f},
        {"default drive 2: drive gain 30", [](ped_screamer&) {}, [](ped_screamer& m) { return m.driveGainFactor(); },
         30.0f, 0.0f},
        {"each unit of drive lowers the output gain by 0.25 dB", [](ped_screamer& m) { m.setParameter(51, 6.0f); },
         [](ped_screamer& m) { return dbFromGain(m.outputGainFactor()); }, -17.5f, 1e-4f},
        {"mix 30: wet gain", [](ped_screamer& m) { m.setParameter(141, 30.0f); },
         [](ped_screamer& m) { return m.wetGainFactor(); }, 0.3f, 1e-7f},
        {"mix 30: dry gain", [](ped_screamer& m) { m.setParameter(141, 30.0f); },
         [](ped_screamer& m) { return m.dryGainFactor(); }, 0.7f, 1e-7f},
        {"fixed filters: input high pass", [](ped_screamer&) {},
         [](ped_screamer& m) { return m.inputHighPassFilter().frequency(); }, 720.484f, 0.0f},
        {"fixed filters: clip low pass", [](ped_screamer&) {},
         [](ped_screamer& m) { return m.clipLowPassFilter().frequency(); }, 723.431f, 0.0f},
        {"bass 4 acts", [](ped_screamer& m) { m.setParameter(12, 4.0f); },
         [](ped_screamer& m) { return m.bassShelfFilter().gainDb(); }, 4.0f, 0.0f},
        {"mid -6 acts", [](ped_screamer& m) { m.setParameter(16, -6.0f); },
         [](ped_screamer& m) { return m.midPeakFilter().gainDb(); }, -6.0f, 0.0f},
        {"silicon diode threshold", [](ped_screamer&) {}, [](ped_screamer& m) { return m.clippingDiode().threshold(); },
         0.48f, 0.0f},
        {"germanium diode threshold", [](ped_screamer& m) { m.setSwitchParameter(60, true); },
         [](ped_screamer& m) { return m.clippingDiode().threshold(); }, 0.07f, 0.0f},
        {"the clipper's sign is +1 at exactly 0", [](ped_screamer&) {},
         [](ped_screamer& m) { return std::signbit(m.clippingDiode().clipPositiveAtZero(0.0f)) ? -1.0f : 1.0f; }, 1.0f,
         0.0f},
    };
    // A fresh pedal per row keeps the rows' sets independent.
    for (const Row& row : rows) {
        ScreamerPedal pedal;
        row.act(*pedal);
        EXPECT_NEAR(row.measure(*pedal), row.expected, row.tolerance) << row.what;
    }
}

// Ids 12 and 16, the table's bass and mid, return false from both OnSetParameter and
// OnGetParameter, yet the get still writes back the 2.5 just set. Id 51 returns true, so false
// here does not mean the value went unused.
TEST(PedScreamer, BassAndMidAreAppliedButAnswerFalse) {
    ScreamerPedal pedal;
    for (const int id : {12, 16}) {
        float value = 0.0f;
        int intValue = 0;
        bool switchValue = false;
        EXPECT_FALSE(pedal->OnSetParameter(id, 2.5f, 0, false)) << id;
        EXPECT_FALSE(pedal->OnGetParameter(id, &value, &intValue, &switchValue)) << id;
        EXPECT_EQ(value, 2.5f) << id;
    }
    float value = 0.0f;
    int intValue = 0;
    bool switchValue = false;
    EXPECT_TRUE(pedal->OnGetParameter(51, &value, &intValue, &switchValue));
}

TEST(PedScreamer, MixZeroIsTenTimesTheInputAtTheOutputGain) {
    ScreamerPedal pedal;
    pedal->setParameter(141, 0.0f);
    // Drive 9 moves the output gain off its default. The gain is read after the render, so the
    // exact identity must hold for that gain.
    pedal->setParameter(51, 9.0f);
    const std::vector<float> input = noise(7, 4096, 0.5f);
    const std::vector<float> output = pedal.render(input);
    const float gain = pedal->outputGainFactor();
    for (std::size_t i = 0; i < input.size(); ++i) {
        ASSERT_EQ(output[i], 10.0f * input[i] * gain) << i;
    }
}

TEST(PedScreamer, DistortionRisesWithDrive) {
    double previous = -1.0;
    // All eleven drive steps from 0 to 10 must read strictly more distortion at 1 kHz, amplitude
    // 0.1, than the step before. -1 lets step 0 pass with any higher reading.
    for (int drive = 0; drive <= 10; ++drive) {
        ScreamerPedal pedal;
        pedal->setParameter(51, float(drive));
        const double thd = pedal.distortion(1000.0f, 0.1f);
        EXPECT_GT(thd, previous) << "drive " << drive;
        previous = thd;
    }
}

// At drive 0 a 1 kHz sine of 0.035 reaches the clipper at about 0.3: past the germanium threshold, below the
// silicon one.
TEST(PedScreamer, GermaniumClipsEarlierThanSilicon) {
    ScreamerPedal silicon;
    ScreamerPedal germanium;
    for (ScreamerPedal* pedal : {&silicon, &germanium}) {
        (*pedal)->setParameter(51, 0.0f);
    }
    germanium->setSwitchParameter(60, true);
    // With both pedals at drive 0, the germanium one must read more than twice the silicon one's
    // distortion at the same input.
    EXPECT_GT(germanium.distortion(1000.0f, 0.035f), 2.0 * silicon.distortion(1000.0f, 0.035f));
}

TEST(PedScreamer, ToneTenRaisesTheTrebleAgainstToneZero) {
    ScreamerPedal bright;
    ScreamerPedal dark;
    bright->setParameter(52, 10.0f);
    dark->setParameter(52, 0.0f);
    for (ScreamerPedal* pedal : {&bright, &dark}) {
        (*pedal)->setParameter(51, 0.0f);
    }
    // Each tilt is the 3 kHz response minus the 200 Hz response in dB at amplitude 1e-4, both at
    // drive 0. Tone 10 must tilt more than 10 dB further toward the treble than tone 0.
    const double brightTilt = bright.responseDb(3000.0f, 1e-4f) - bright.responseDb(200.0f, 1e-4f);
    const double darkTilt = dark.responseDb(3000.0f, 1e-4f) - dark.responseDb(200.0f, 1e-4f);
    EXPECT_GT(brightTilt - darkTilt, 10.0);
}

// Both pedals render the first 256 samples of one sine alike. The diode switch is then flipped on
// one pedal only, without re-preparing it, and its next 256 samples must differ from the
// reference's. The spans view the input without copying it.
TEST(PedScreamer, TheDiodeSwitchActsFromTheNextSample) {
    ScreamerPedal pedal;
    ScreamerPedal reference;
    const std::vector<float> input = sine(1000.0f, 44100.0f, 512, 0.035f);
    pedal.render(std::span(input).first(256));
    reference.render(std::span(input).first(256));
    pedal->setSwitchParameter(60, true);
    const std::vector<float> after = pedal.render(std::span(input).subspan(256));
    const std::vector<float> unswitched = reference.render(std::span(input).subspan(256));
    EXPECT_NE(after, unswitched);
}

}  // namespace
}  // namespace tmn::test
