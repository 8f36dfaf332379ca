/*
 * Tests the two BrightPotPreamp variants, pre_04 and pre_05, driven by the kVariants table of each
 * one's catalogue index, the switch it owns, the other variant's switch, its tone-stack model, a
 * stage-1 word and a capacitance. The tests check registry facts and stored valve words, that a
 * variant refuses the other's switch without touching its preset, the output gain compensation,
 * when stored switches act relative to preparation, and the sound of pre_05's Bright and pre_04's
 * Deep switches. PreparedPreamp supplies a ready module; renderWith and ModuleUnderTest render
 * fresh modules with given settings.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "modules/preamps/bright_pot_preamp.h"
#include "modules/product/module_catalogue.h"
#include "platform/decibels.h"
#include "tests/modules/preamps/preamp_test_support.h"
#include "tests/support/module_structure.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

struct Variant {
    const char* name;
    // Position of the variant in moduleCatalogue.
    int index;
    // The switch parameter this variant answers; otherSwitch is the one it must refuse.
    int ownSwitch;
    int otherSwitch;
    std::int32_t toneModel;
    float stage1Word23;
    float brightFarads;
};

// pre_04 owns switch 19 (Deep in the tests below) and pre_05 owns switch 20 (Bright); each lists
// the other's as its refused switch.
const Variant kVariants[] = {
    {"pre_04", 12, 19, 20, 7, 5.0f, 1e-10f},
    {"pre_05", 13, 20, 19, 1, 25.0f, 1.2e-10f},
};

TEST(Pre04And05, VariantTable) {
    for (const Variant& v : kVariants) {
        PreparedPreamp<BrightPotPreamp> p(v.name);
        ASSERT_NE(p.module, nullptr) << v.name;
        EXPECT_STREQ(moduleCatalogue()[static_cast<std::size_t>(v.index)].name, v.name);
        EXPECT_EQ(moduleCatalogue()[static_cast<std::size_t>(v.index)].category, 0);
        // Both variants share the 648-byte preset layout and default to one channel.
        EXPECT_EQ(p.module->OnGetPresetSize(), 648);
        EXPECT_EQ(p.module->OnGetDefaultChannels(), 1);
        EXPECT_EQ(p.module->channel().toneStack().settings().model, v.toneModel) << v.name;
        EXPECT_EQ(p.module->channel().gainPot().sampleRate(), kPreampTestRate);
        const TubeParameters* stage1 = p.module->record<TubeParameters>(offsetof(BrightPotPreampData, stage1));
        ASSERT_NE(stage1, nullptr);
        EXPECT_EQ(tubeWord(stage1, 23), v.stage1Word23) << v.name;
        std::int32_t word7 = 0;
        // Word 7 holds an int, so it is read raw at byte 28 (7 × 4) instead of through tubeWord.
        std::memcpy(&word7, reinterpret_cast<const std::uint8_t*>(stage1) + 28, 4);
        EXPECT_EQ(word7, 5) << "word 7 is an int";

        bool on = true;
        EXPECT_TRUE(p.module->getSwitchParameter(v.ownSwitch, &on)) << v.name;
        // The snapshot shows that the refused set of the other switch leaves the preset block
        // unchanged byte for byte.
        const std::vector<std::uint8_t> before = p.module->OnGetPreset();
        EXPECT_FALSE(p.module->setSwitchParameter(v.otherSwitch, true)) << v.name;
        EXPECT_FALSE(p.module->getSwitchParameter(v.otherSwitch, &on)) << v.name;
        EXPECT_EQ(p.module->OnGetPreset(), before) << v.name;
        float middle = 0.0f;
        // The middle parameter is answered even though the Deep test below shows it has no audible
        // effect.
        EXPECT_TRUE(p.module->getParameter(2, &middle)) << v.name << " answers the middle knob";
    }
}

TEST(Pre04And05, OutputGainCompensatesHalfTheGain) {
    struct Row {
        float gain;
        float level;
        float expected;
    };
    // The rows agree with level − 36 − gain/2 dB: gain 5 at level 0 gives −38.5 dB, gain 0 at
    // level 36 gives 0 dB (factor 1), and gain 10 at level 20 gives −36 − 5 + 20 = −21 dB.
    const Row rows[] = {{5.0f, 0.0f, gainFromDb(-38.5f)}, {0.0f, 36.0f, 1.0f}, {10.0f, 20.0f, gainFromDb(-21.0f)}};
    for (const Variant& v : kVariants) {
        PreparedPreamp<BrightPotPreamp> p(v.name);
        // The default factor is checked only loosely, before any knob has been set.
        EXPECT_NEAR(p.module->outputGainFactor(), 0.0117, 5e-5) << v.name;
        for (const Row& row : rows) {
            p.module->setParameter(28, row.level);
            p.module->setParameter(106, row.gain);
            EXPECT_EQ(p.module->outputGainFactor(), row.expected) << v.name << " " << row.gain;
        }
    }
}

TEST(Pre04And05, Pre05BrightStoredTakesEffectAtPreparation) {
    PreparedPreamp<BrightPotPreamp> p("pre_05");
    EXPECT_TRUE(p.module->brightOn());
    // Switching Bright off through parameter 20 acts at once, without a preparation.
    p.module->setSwitchParameter(20, false);
    EXPECT_FALSE(p.module->brightOn());
    std::vector<std::uint8_t> block = p.module->OnGetPreset();
    // Writing the value 2006 into the feature field of a copied block and loading it turns Bright
    // back on at the next preparation, so the stored field decides at preparation time.
    const std::int32_t on = 2006;
    std::memcpy(block.data() + offsetof(BrightPotPreampData, feature), &on, 4);
    p.module->OnSetPreset(block.data(), static_cast<int>(block.size()));
    p.module->unprepare();
    p.module->prepare();
    EXPECT_TRUE(p.module->brightOn());
}

TEST(Pre04And05, Pre04DeepSelectsTheToneStackVariant) {
    PreparedPreamp<BrightPotPreamp> p("pre_04");
    EXPECT_FALSE(p.module->channel().toneStack().variant());
    // Deep acts at once and, by the last check, still holds after re-preparation.
    p.module->setSwitchParameter(19, true);
    EXPECT_TRUE(p.module->channel().toneStack().variant());
    p.module->unprepare();
    p.module->prepare();
    EXPECT_TRUE(p.module->channel().toneStack().variant()) << "the stored switch is applied after the tone stack";
}

std::vector<float> renderWith(const char* name, const std::vector<ModuleSetting>& settings,
                              const std::vector<float>& x) {
    // Each call builds a fresh module, so renders never share filter or valve state.
    ModuleUnderTest t(name, settings);
    return t.render(x);
}

// With Bright off the pot is a plain divider: at gain 0 nothing passes, whatever the input.
TEST(Pre04And05, Pre05BrightOffAtGainZeroIsSilent) {
    // The third field is given only for the switch parameters 19 and 20 in this file.
    const std::vector<ModuleSetting> settings{{20, 0.0f, true}, {106, 0.0f}};
    const std::vector<float> loud = renderWith("pre_05", settings, sine(440.0f, kPreampTestRate, 8192, 0.9f));
    const std::vector<float> silent = renderWith("pre_05", settings, std::vector<float>(8192, 0.0f));
    // Equal outputs for a 0.9 sine and for silence mean the input adds nothing, sample for sample.
    EXPECT_EQ(loud, silent);
}

// With Bright on the bright capacitor passes highs around the pot. At a knob of exactly 0 the pot's lower leg is
// 0 ohm and the capacitor's corner lies far above the band, so the lowest step that shows it is 0.5.
TEST(Pre04And05, Pre05BrightPassesHighsAtLowGain) {
    const auto magnitude = [](bool bright, float hz) {
        return ModuleUnderTest("pre_05", {{20, bright ? 1.0f : 0.0f, true}, {106, 0.5f}}).toneMagnitude(hz, 0.01f);
    };
    const double brightHigh = magnitude(true, 5000.0f);
    EXPECT_GT(brightHigh, 5.0 * magnitude(true, 200.0f)) << "a 5 kHz tone passes more than a 200 Hz tone";
    EXPECT_GT(brightHigh, 3.0 * magnitude(false, 5000.0f)) << "the bright capacitor adds the highs";
    // At 200 Hz Bright changes the level by less than 10%, so its effect is confined to the highs.
    EXPECT_NEAR(magnitude(true, 200.0f), magnitude(false, 200.0f), 0.1 * magnitude(false, 200.0f));
}

TEST(Pre04And05, Pre04DeepChangesTheResponseAndMiddleDoesNot) {
    // A quiet 150 Hz tone, low enough to probe the bass and middle range of the tone stack.
    const std::vector<float> x = sine(150.0f, kPreampTestRate, 8192, 0.05f);
    const std::vector<float> plain = renderWith("pre_04", {}, x);
    EXPECT_NE(renderWith("pre_04", {{19, 1.0f, true}}, x), plain);
    // Middle at 0 and at 10 must both match the default render exactly.
    EXPECT_EQ(renderWith("pre_04", {{2, 0.0f}}, x), plain) << "the middle knob has no effect in this tone stack";
    EXPECT_EQ(renderWith("pre_04", {{2, 10.0f}}, x), plain);
}

}  // namespace
}  // namespace tmn::test
