/*
 * These tests pin amp_07's exact figures. They cover which tone-stack record the bass knob writes
 * in each channel type, how the five type switches read back, and where the channel gains sit in
 * the stored block. They also check the per-type feedback formula, unity output at level 30, that
 * each pot network is set from its own channel's knob, and the words in which clean valve records
 * differ from their sources. Last come the phase-inverter partner link and the handling of stored
 * types outside 0 to 4. Several tests edit the preset block by raw byte offset through the edit
 * callback, before preparation, so preparation sees the edited values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "dsp/foundation/signal_split.h"
#include "modules/amps/amp_07.h"
#include "tests/modules/amps_07_10/amp_07_08_fixture.h"

// The reference figures of amp_07, its channel-type faults and the phase-inverter link.
namespace tmn::test {
namespace {

constexpr int kBassId = 1;
constexpr int kDriveId = 23;
constexpr int kLevelId = 28;
constexpr int kGainId = 106;
// The index into this array is the type number the module stores, 0 to 4, as used with
// amp_07::kTypeA and the other type constants.
constexpr int kTypeIds[] = {180, 181, 182, 183, 198};

// The value starts at -1, so a failed read both fails the EXPECT and returns a value no knob test
// expects.
float getFloat(qwxModuleCore& m, int id) {
    float value = -1.0f;
    EXPECT_TRUE(m.getParameter(id, &value));
    return value;
}

// Only the bool output is used; the float and int outputs are required by OnGetParameter but then
// ignored.
bool getSwitch(qwxModuleCore& m, int id) {
    bool on = false;
    int unused = 0;
    float unusedFloat = 0.0f;
    EXPECT_TRUE(m.OnGetParameter(id, &unusedFloat, &unused, &on));
    return on;
}

// Builds the switch setting that turns on channel type `type`.
ModuleSetting typeSwitch(int type) { return {kTypeIds[type], 1.0f, true}; }

// In type D, bass 8 must land in the red record and the red tone stack only. The orange record
// keeps its default of 5, and the orange stack's live settings stay as they were.
TEST(Amp07Examples, BassInTypeDWritesTheRedToneStackOnly) {
    ModuleUnderTest m("amp_07", {typeSwitch(amp_07::kTypeD)});
    amp_07& amp = moduleOf<amp_07>(m);
    const TonestackSettings orangeBefore = amp.orangePath().toneStack().settings();
    ASSERT_TRUE(m.module->setParameter(kBassId, 8.0f));
    const auto& data = *layoutOf(m).record<TonestackSettings>(offsetof(Amp07PresetData, redTonestack));
    EXPECT_EQ(data.bass, 8.0f);
    EXPECT_EQ(amp.redToneStack().settings().bass, 8.0f);
    EXPECT_EQ(amp.orangePath().toneStack().settings().bass, orangeBefore.bass);
    EXPECT_EQ(layoutOf(m).record<TonestackSettings>(offsetof(Amp07PresetData, orangeTonestack))->bass, 5.0f);

    // Switching back to type A makes the bass parameter read from the orange field again, which
    // still holds 5.
    m.module->setSwitchParameter(kTypeIds[amp_07::kTypeA], true);
    EXPECT_EQ(getFloat(*m.module, kBassId), 5.0f) << "type A reads the Orange field";
}

// Sending false to the switch of an unselected type leaves the routing on the default type A and
// does not select C.
TEST(Amp07Examples, TypeSwitchSentFalseChangesNothing) {
    ModuleUnderTest m("amp_07", {});
    EXPECT_TRUE(m.module->setSwitchParameter(kTypeIds[amp_07::kTypeC], false));
    EXPECT_EQ(moduleOf<amp_07>(m).routedType(), amp_07::kTypeA);
    EXPECT_TRUE(getSwitch(*m.module, kTypeIds[amp_07::kTypeA]));
    EXPECT_FALSE(getSwitch(*m.module, kTypeIds[amp_07::kTypeC]));
}

// For each type 0 to 4, the type is written straight into channelType and loaded as a preset.
// Exactly one switch must then read on, and the prepared routing must match that type.
TEST(Amp07Examples, StoredTypeReadsAsItsSwitchOnly) {
    for (int type = 0; type < 5; ++type) {
        ModuleUnderTest m("amp_07", {}, [type](qwxModuleCore& module) {
            std::vector<std::uint8_t> block = module.OnGetPreset();
            const std::int32_t stored = type;
            // The block is raw bytes, so the int32 is copied in with memcpy at the field's offset.
            std::memcpy(block.data() + offsetof(Amp07PresetData, channelType), &stored, sizeof stored);
            module.OnSetPreset(block.data(), static_cast<int>(block.size()));
        });
        for (int other = 0; other < 5; ++other) {
            EXPECT_EQ(getSwitch(*m.module, kTypeIds[other]), other == type) << type << " " << other;
        }
        EXPECT_EQ(moduleOf<amp_07>(m).routedType(), type) << "prepared routing follows the stored type";
    }
}

TEST(Amp07Examples, ChannelGainsAtTheirOffsets) {
    // Gain 3 is set while the default type A is active and gain 9 after switching to type E. Type
    // A's knob therefore writes the orange field and type E's the red one.
    ModuleUnderTest m("amp_07", {{kGainId, 3.0f}, typeSwitch(amp_07::kTypeE), {kGainId, 9.0f}});
    const std::vector<std::uint8_t> block = storedBlock(m);
    float red = 0.0f;
    float orange = 0.0f;
    // Byte 0 holds the red gain and byte 4 the orange gain, both read as floats from the stored
    // block.
    std::memcpy(&red, block.data() + 0, sizeof red);
    std::memcpy(&orange, block.data() + 4, sizeof orange);
    EXPECT_EQ(orange, 3.0f);
    EXPECT_EQ(red, 9.0f);
}

// After a block, fb = multiplier x k x t, t being the last output sample at output gain 1.
TEST(Amp07Examples, FeedbackPerType) {
    // The multipliers by type are 1 for A, 2 for B, 0 for C and D, and 1 for E. With k = 0.5 and a
    // last sample of 0.2, for example, type B expects 2 × 0.5 × 0.2 = 0.2.
    const float multipliers[] = {1.0f, 2.0f, 0.0f, 0.0f, 1.0f};
    for (int type = 0; type < 5; ++type) {
        // Level 30 gives an output gain of exactly 1, so out.back() is the unscaled last sample t.
        ModuleUnderTest m("amp_07", {typeSwitch(type), {kLevelId, 30.0f}});
        const amp_07& amp = moduleOf<amp_07>(m);
        const std::vector<float> out = m.render(sine(440.0f, ModuleUnderTest::kRate, 1024, 0.3f));
        const float k = amp.powerSection().feedbackGain();
        // A positive k and a nonzero last sample keep the expected product from being zero by
        // accident. A zero feedback then means only a zero multiplier.
        ASSERT_GT(k, 0.0f);
        ASSERT_NE(out.back(), 0.0f);
        EXPECT_EQ(amp.powerSection().feedback(0), multipliers[type] * k * out.back()) << "type " << type;
    }
}

TEST(Amp07Examples, LevelOf30DbIsUnity) {
    ModuleUnderTest m("amp_07", {{kLevelId, 30.0f}});
    EXPECT_EQ(moduleOf<amp_07>(m).outputGainFactor(), 1.0f);
}

// A network set up as the module's, at the knob's position.
float ratioAt(float knob, float farads, float load) {
    // This mirrors the module's network setup; the knob's 0 to 10 range maps to 0.1 × knob, so a
    // knob of 3 gives 0.3.
    qwxSignalSplit split;
    split.setup(0, true, ModuleUnderTest::kRate, 1000000.0f, farads, 0.1f * knob, load);
    return split.ratio();
}

TEST(Amp07Examples, PreparationSetsEachNetworkFromItsOwnChannel) {
    // Gain 3 and drive 2 go to the orange channel in type A, and gain 8 and drive 6 go to red in
    // type D. The module ends in type B, so each network must follow its own channel's knob and
    // not the final type.
    ModuleUnderTest m("amp_07", {{kGainId, 3.0f},
                                 {kDriveId, 2.0f},
                                 typeSwitch(amp_07::kTypeD),
                                 {kGainId, 8.0f},
                                 {kDriveId, 6.0f},
                                 typeSwitch(amp_07::kTypeB)});
    const amp_07& amp = moduleOf<amp_07>(m);
    EXPECT_EQ(amp.orangePath().gainPot().ratio(), ratioAt(3.0f, 1e-9f, -1.0f));
    EXPECT_EQ(amp.orangeDrivePot().ratio(), ratioAt(2.0f, 1e-9f, -1.0f));
    // The bright drive network uses the same orange drive of 2, but with its own capacitance and
    // load.
    EXPECT_EQ(amp.orangeBrightDrivePot().ratio(), ratioAt(2.0f, 8.2e-11f, 82000.0f));
    EXPECT_EQ(amp.redGainPot().ratio(), ratioAt(8.0f, 1e-9f, -1.0f));
    EXPECT_EQ(amp.redDrivePot().ratio(), ratioAt(6.0f, 1e-9f, -1.0f));
}

// The clean stages' coded records are copies of their stages' with a few words of their own.
TEST(Amp07Examples, CleanValveRecordsAreCopiesWithTheirOwnWords) {
    struct CopiedRecord {
        int source;
        int copy;
        std::vector<std::pair<int, float>> own;  // word, value (words 7, 15 and 31 are ints)
    };
    // The first, second and fourth stages each have a clean copy; every word not listed under own
    // must equal its source word.
    const CopiedRecord copies[] = {
        {offsetof(Amp07PresetData, firstStage),
         offsetof(Amp07PresetData, firstStageClean),
         {{21, 1.0f}, {29, -3.0f}, {31, 2006.0f}}},
        {offsetof(Amp07PresetData, secondStage),
         offsetof(Amp07PresetData, secondStageClean),
         {{21, 1.0f}, {29, -15.0f}, {31, 2006.0f}}},
        {offsetof(Amp07PresetData, fourthStage),
         offsetof(Amp07PresetData, fourthStageClean),
         {{7, 2.0f}, {21, 1.0f}, {28, 15.0f}, {31, 2006.0f}}},
    };
    ModuleUnderTest m("amp_07", {});
    const std::vector<std::uint8_t> block = storedBlock(m);
    // Reads word n of a record as raw bits, so float fields are compared bit for bit and not by
    // float equality.
    const auto word = [&block](int record, int n) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, block.data() + record + 4 * n, sizeof bits);
        return bits;
    };
    for (const CopiedRecord& c : copies) {
        // Walks every 4-byte word of a TubeParameters record.
        for (int n = 0; n < static_cast<int>(sizeof(TubeParameters) / 4); ++n) {
            const auto own = std::find_if(c.own.begin(), c.own.end(), [n](const auto& w) { return w.first == n; });
            if (own == c.own.end()) {
                EXPECT_EQ(word(c.copy, n), word(c.source, n)) << "record " << c.copy << " word " << n;
                continue;
            }
            std::uint32_t expected = 0;
            // Words 7, 15 and 31 hold ints, so the expected bits come from the value truncated to
            // int32; for example, 2006.0f becomes the int 2006 and 2.0f becomes 2.
            if (n == 7 || n == 15 || n == 31) {
                const std::int32_t value = static_cast<std::int32_t>(own->second);
                std::memcpy(&expected, &value, sizeof expected);
            } else {
                // The float words are compared by their float bit pattern; for example, -3.0f in
                // word 29 of the first clean copy.
                std::memcpy(&expected, &own->second, sizeof expected);
            }
            EXPECT_EQ(word(c.copy, n), expected) << "record " << c.copy << " word " << n;
        }
    }
}

TEST(Amp07Faults, PositivePhaseInverterHalfHasItsNegativePartner) {
    ModuleUnderTest m("amp_07", {});
    const amp_07& amp = moduleOf<amp_07>(m);
    // The positive phase-inverter half must point at the very negative-input stage object.
    EXPECT_EQ(amp.valveStage(amp_07::kPositiveInput).partner(), &amp.valveStage(amp_07::kNegativeInput));
}

// Types outside 0 to 4 run as type A, are kept as stored, and select none of the five switches.
TEST(Amp07Faults, OutOfRangeTypesRouteAsTypeA) {
    // Returns an edit that writes a raw int32 into channelType and loads the block before
    // preparation.
    const auto withType = [](std::int32_t type) {
        return [type](qwxModuleCore& module) {
            std::vector<std::uint8_t> block = module.OnGetPreset();
            std::memcpy(block.data() + offsetof(Amp07PresetData, channelType), &type, sizeof type);
            module.OnSetPreset(block.data(), static_cast<int>(block.size()));
        };
    };
    // Nondefault gain, drive, bass and presence (199) make the render depend on which channel's
    // knobs are routed.
    const std::vector<ModuleSetting> fields = {{kGainId, 7.0f}, {kDriveId, 4.0f}, {kBassId, 2.0f}, {199, 6.0f}};
    ModuleUnderTest typeA("amp_07", fields, withType(amp_07::kTypeA));
    const std::vector<float> reference = warmRender(typeA);
    // Each out-of-range value, including both int32 extremes, must render bit-identically to an
    // explicit type A.
    for (std::int32_t type : {-1, 5, 2006, INT_MIN, INT_MAX}) {
        ModuleUnderTest m("amp_07", fields, withType(type));
        // The block is taken before rendering so that the later round trip starts from what was
        // loaded.
        std::vector<std::uint8_t> given = storedBlock(m);
        EXPECT_EQ(warmRender(m), reference) << type;
        EXPECT_EQ(moduleOf<amp_07>(m).routedType(), amp_07::kTypeA) << type;
        std::int32_t stored = 0;
        // After rendering, the stored field still holds the raw value; routing to A does not
        // rewrite it.
        const std::vector<std::uint8_t> saved = storedBlock(m);
        std::memcpy(&stored, saved.data() + offsetof(Amp07PresetData, channelType), sizeof stored);
        EXPECT_EQ(stored, type);
        // Reloading the same block must give back identical bytes.
        m.module->OnSetPreset(given.data(), static_cast<int>(given.size()));
        EXPECT_EQ(storedBlock(m), given) << "round trip of " << type;
        // With an out-of-range type, all five switches read off, even though routing behaves as
        // type A.
        for (int id : kTypeIds) {
            EXPECT_FALSE(getSwitch(*m.module, id)) << type << " id " << id;
        }
    }
}

}  // namespace
}  // namespace tmn::test
