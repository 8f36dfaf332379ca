/*
 * These tests pin amp_08's exact figures. They cover which stored gain field the gain knob writes
 * for the active Clean state, switches on the idle channel making no sound, and the Deep switch
 * acting only on the normal tone stack. They also check the level law against the active channel's
 * gain and the preset's switch copies taking effect only at preparation. Last come the
 * phase-inverter partner and level compensation following the active channel after either a switch
 * or a prepared preset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "modules/amps/amp_08.h"
#include "platform/decibels.h"
#include "platform/stored_switch.h"
#include "tests/modules/amps_07_10/amp_07_08_fixture.h"

// The reference figures of amp_08, its level-compensation fault and the phase-inverter link.
namespace tmn::test {
namespace {

constexpr int kMiddleId = 2;
constexpr int kCleanId = 4;
constexpr int kDeepId = 19;
constexpr int kBrightId = 20;
constexpr int kAmp08ExamplesLevelId = 28;
constexpr int kAmp08ExamplesGainId = 106;

// Reads a float at a byte offset of the stored block through memcpy.
float floatAt(const std::vector<std::uint8_t>& block, std::size_t offset) {
    float value = 0.0f;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

// Builds the Clean switch setting: value 1 for on and 0 for off.
ModuleSetting cleanSwitch(bool on) { return {kCleanId, on ? 1.0f : 0.0f, true}; }

// The output gain the level law gives for the active channel's gain.
float compensatedGain(float levelDb, float activeGain) { return gainFromDb(levelDb - 0.5f * activeGain - 36.0f); }

TEST(Amp08Examples, GainWritesAndMovesTheActiveChannel) {
    // written is the field the gain knob must fill for this Clean state; kept is the other
    // channel's field, which stays at 5.
    struct Case {
        bool clean;
        std::size_t written;
        std::size_t kept;
    };
    for (const Case& c : {Case{true, offsetof(Amp08PresetData, cleanGain), offsetof(Amp08PresetData, normalGain)},
                          Case{false, offsetof(Amp08PresetData, normalGain), offsetof(Amp08PresetData, cleanGain)}}) {
        ModuleUnderTest m("amp_08", {cleanSwitch(c.clean)});
        const amp_08& amp = moduleOf<amp_08>(m);
        // The pot ratios are captured before the change so the test can check that only the active
        // channel's network moves.
        const float activeBefore = (c.clean ? amp.cleanChannel() : amp.normalChannel()).gainPot().ratio();
        const float otherBefore = (c.clean ? amp.normalChannel() : amp.cleanChannel()).gainPot().ratio();
        ASSERT_TRUE(m.module->setParameter(kAmp08ExamplesGainId, 9.0f));
        const std::vector<std::uint8_t> block = storedBlock(m);
        EXPECT_EQ(floatAt(block, c.written), 9.0f) << c.clean;
        EXPECT_EQ(floatAt(block, c.kept), 5.0f) << c.clean;
        EXPECT_NE((c.clean ? amp.cleanChannel() : amp.normalChannel()).gainPot().ratio(), activeBefore) << c.clean;
        EXPECT_EQ((c.clean ? amp.normalChannel() : amp.cleanChannel()).gainPot().ratio(), otherBefore) << c.clean;
    }
}

// Switches that act on the channel that is not running change nothing audible.
TEST(Amp08Examples, SwitchesOfTheIdleChannelAreInaudible) {
    struct Case {
        const char* what;
        std::vector<ModuleSetting> a;
        std::vector<ModuleSetting> b;
    };
    // Each case flips a switch or knob on the channel that is not running, and expects
    // bit-identical renders.
    const Case cases[] = {
        {"bright with Clean off",
         {cleanSwitch(false), {kBrightId, 0.0f, true}},
         {cleanSwitch(false), {kBrightId, 1.0f, true}}},
        {"deep with Clean on", {cleanSwitch(true), {kDeepId, 0.0f, true}}, {cleanSwitch(true), {kDeepId, 1.0f, true}}},
        {"middle in the Clean-off channel",
         {cleanSwitch(false), {kMiddleId, 0.0f}},
         {cleanSwitch(false), {kMiddleId, 10.0f}}},
    };
    for (const Case& c : cases) {
        ModuleUnderTest a("amp_08", c.a);
        ModuleUnderTest b("amp_08", c.b);
        // The probe is at 0.05, half the default amplitude.
        EXPECT_EQ(warmRender(a, 0.05f), warmRender(b, 0.05f)) << c.what;
    }
}

TEST(Amp08Examples, DeepSwitchesTheCleanOffToneStackOnly) {
    ModuleUnderTest m("amp_08", {{kDeepId, 1.0f, true}});
    const amp_08& amp = moduleOf<amp_08>(m);
    // Deep on gives the normal channel's tone stack its variant and leaves the clean channel's
    // stack alone.
    EXPECT_TRUE(amp.normalChannel().toneStack().variant());
    EXPECT_FALSE(amp.cleanChannel().toneStack().variant());
}

// Gain 0 at level 36 dB is unity, and 2 more of the active gain lower the level by 1 dB; right after a Clean switch
// too, for both channels.
TEST(Amp08Examples, LevelLawForTheActiveGain) {
    for (bool clean : {true, false}) {
        // The channel `clean` gets gain 0 and the other channel gain 2, with level 36 set last
        // while the other channel is active. The expected gain is 36 − 0.5 × 2 − 36 = −1 dB.
        ModuleUnderTest m("amp_08", {cleanSwitch(clean),
                                     {kAmp08ExamplesGainId, 0.0f},
                                     cleanSwitch(!clean),
                                     {kAmp08ExamplesGainId, 2.0f},
                                     {kAmp08ExamplesLevelId, 36.0f}});
        const amp_08& amp = moduleOf<amp_08>(m);
        EXPECT_FLOAT_EQ(amp.outputGainFactor(), gainFromDb(-1.0f)) << clean;
        m.module->setSwitchParameter(kCleanId, clean);
        // Back on the gain-0 channel, 36 − 0 − 36 = 0 dB gives exactly 1, so this uses EXPECT_EQ
        // rather than a tolerance.
        EXPECT_EQ(amp.outputGainFactor(), 1.0f) << clean;
        m.module->setSwitchParameter(kCleanId, !clean);
        EXPECT_FLOAT_EQ(amp.outputGainFactor(), gainFromDb(-1.0f)) << clean;
    }
}

TEST(Amp08Examples, PreparationTakesTheCopiesFromTheBlock) {
    for (bool on : {true, false}) {
        // The module starts with Clean and Bright both at !on. The block then stores both as `on`,
        // so preparation must flip them.
        ModuleUnderTest m("amp_08", {cleanSwitch(!on), {kBrightId, on ? 0.0f : 1.0f, true}});
        std::vector<std::uint8_t> block = storedBlock(m);
        const std::int32_t word = on ? kSwitchOn : 0;
        std::memcpy(block.data() + offsetof(Amp08PresetData, clean), &word, sizeof word);
        std::memcpy(block.data() + offsetof(Amp08PresetData, bright), &word, sizeof word);
        m.module->OnSetPreset(block.data(), static_cast<int>(block.size()));
        const amp_08& amp = moduleOf<amp_08>(m);
        // Loading the block alone does not change the running Clean state; only reprepare applies
        // the copies.
        EXPECT_EQ(amp.cleanOn(), !on) << "a loaded block waits for the preparation";
        reprepare(m);
        EXPECT_EQ(amp.cleanOn(), on);
        EXPECT_EQ(amp.brightOn(), on);
    }
}

TEST(Amp08Faults, PositivePhaseInverterHalfHasItsNegativePartner) {
    ModuleUnderTest m("amp_08", {});
    const amp_08& amp = moduleOf<amp_08>(m);
    EXPECT_EQ(amp.valveStage(amp_08::kPositiveInput).partner(), &amp.valveStage(amp_08::kNegativeInput));
}

// With the channel gains at 0 and 8, the output level follows the active channel at once: after a Clean switch either
// way, and after a preset with the other Clean state is applied and prepared.
TEST(Amp08Faults, CompensationFollowsTheActiveChannelAtOnce) {
    // With level 3, a clean gain of 0 gives 3 − 0 − 36 = −33 dB, and a normal gain of 8 gives 3 −
    // 4 − 36 = −37 dB.
    constexpr float kLevel = 3.0f;
    struct Case {
        float cleanGain;
        float normalGain;
    };
    for (const Case& c : {Case{0.0f, 8.0f}, Case{8.0f, 0.0f}}) {
        ModuleUnderTest m("amp_08", {cleanSwitch(true),
                                     {kAmp08ExamplesGainId, c.cleanGain},
                                     cleanSwitch(false),
                                     {kAmp08ExamplesGainId, c.normalGain},
                                     {kAmp08ExamplesLevelId, kLevel}});
        const amp_08& amp = moduleOf<amp_08>(m);
        // Switching true, false and true covers both directions, with the gain checked right after
        // each switch.
        for (bool clean : {true, false, true}) {
            m.module->setSwitchParameter(kCleanId, clean);
            EXPECT_FLOAT_EQ(amp.outputGainFactor(), compensatedGain(kLevel, clean ? c.cleanGain : c.normalGain))
                << "switched to " << clean;
        }
        // The last switch above left Clean on, so the false preset changes the state first and the
        // true preset changes it back.
        for (bool clean : {false, true}) {
            std::vector<std::uint8_t> block = storedBlock(m);
            const std::int32_t word = clean ? kSwitchOn : 0;
            std::memcpy(block.data() + offsetof(Amp08PresetData, clean), &word, sizeof word);
            m.module->OnSetPreset(block.data(), static_cast<int>(block.size()));
            reprepare(m);
            EXPECT_FLOAT_EQ(amp.outputGainFactor(), compensatedGain(kLevel, clean ? c.cleanGain : c.normalGain))
                << "preset with Clean " << clean;
        }
    }
}

}  // namespace
}  // namespace tmn::test
