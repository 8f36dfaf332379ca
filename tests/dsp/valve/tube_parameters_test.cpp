/*
 * Checks the tube type table and the parameter record that qwxTube::loadTypeDefaults fills. kTypes
 * gives each type's expected name and triode flag, and three types outside the named range (17,
 * -1, 1000) must come back with an empty name and count as not triodes. dirtyRecord fills every
 * byte first, so any field the defaults leave alone still shows the fill pattern and fails its
 * check. The layout test reads the record as raw 4-byte words, which ties each field to a fixed
 * byte offset.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dsp/valve/tube.h"

namespace tmn::test {
namespace {

// One row per type: the expected name and whether the type counts as a triode, which picks the
// triode or pentode defaults in the next tests.
struct TypeCase {
    int32_t type;
    const char* name;
    bool triode;
};

constexpr TypeCase kTypes[] = {
    {0, "6DJ8 Triode", true},
    {1, "12AX7 / ECC83 Triode (Syl)", true},
    {2, "12AU7 Triode", true},
    {3, "6550 Pentode", false},
    {4, "7025 Triode", true},
    {5, "12AT7 Triode", true},
    {6, "12AU7A Triode", true},
    {7, "KT88 Pentode", false},
    {8, "EL84 Pentode", false},
    {9, "6L6GB Pentode", false},
    {10, "6L6GC / 5881 Pentode", false},
    {11, "6J5 / 6C5 Triode", true},
    {12, "KT66 Triode mode", true},
    {13, "KT66 Pentode mode", false},
    {14, "6V6GT Pentode", false},
    {15, "EL34 Pentode", false},
    {16, "12AX7 / ECC83 Triode (Sov)", true},
    {17, "", false},
    {-1, "", false},
    {1000, "", false},
};

// Out-of-range types must also give an empty name and a false triode flag rather than fail.
TEST(TubeTypes, NamesAndKindsOfEveryType) {
    for (const TypeCase& c : kTypes) {
        EXPECT_EQ(qwxTube::typeName(c.type), c.name) << c.type;
        EXPECT_EQ(qwxTube::isTriode(c.type), c.triode) << c.type;
    }
}

// A record with every byte set, so that the defaults must overwrite or zero each word.
TubeParameters dirtyRecord() {
    TubeParameters record;
    // Every byte gets the same nonzero pattern, so a field the defaults skip can't pass by already
    // being zero.
    std::memset(&record, 0x5a, sizeof record);
    return record;
}

TEST(TubeParameters, LoadTypeDefaultsWritesTheGeneralDefaults) {
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.type);
        TubeParameters p = dirtyRecord();
        qwxTube::loadTypeDefaults(&p, c.type);
        EXPECT_EQ(p.type, c.type);
        EXPECT_EQ(p.outputHighPassHz, 15.0f);
        EXPECT_EQ(p.characterPreset, 5);
        EXPECT_EQ(p.fixedBias, 0.0f);
        EXPECT_EQ(p.sagFactor, 0.85f);
        EXPECT_EQ(p.supply, 250.0f);
        EXPECT_EQ(p.fixedBiasSwitch, 0);
        EXPECT_EQ(p.linearSwitch, 0);
        EXPECT_EQ(p.biasOffset, 0.0f);
        EXPECT_EQ(p.biasPoint, 0.5f);
        // Triodes get configuration 0 and everything else, including the unknown types, gets 2.
        EXPECT_EQ(p.configuration, c.triode ? 0 : 2);
        EXPECT_EQ(p.screenSagLeak, 0.99f);
        EXPECT_EQ(p.screenSagRate, 0.02f);
        EXPECT_EQ(p.biasShiftAmount, 1.0f);
        EXPECT_EQ(p.cathodeFeedbackAmount, 1.0f);
        EXPECT_EQ(p.headroom, 1.0f);
        EXPECT_EQ(p.limitSoftness, c.triode ? 0.0f : 1.0f);
        EXPECT_EQ(p.rk, c.triode ? 1.0f : 0.0f);
        EXPECT_EQ(p.ck, 1.0f);
        EXPECT_EQ(p.ra, c.triode ? 100.0f : 1.0f);
        EXPECT_EQ(p.rg, c.triode ? 68.0f : 2.0f);
        EXPECT_EQ(p.outputLevelDb, 0.0f);
        EXPECT_EQ(p.millerSwitch, 0);
        EXPECT_EQ(p.unbypassedSwitch, 0);
        EXPECT_EQ(p.inputTrimDb, 0.0f);
        // The reserved words must be zeroed too, since the dirty fill set them.
        for (int32_t word : p.reserved) {
            EXPECT_EQ(word, 0);
        }
    }
}

struct CurveDefaults {
    int32_t type;
    float mu, exponent, kg1, kp, kvb, rp, cgk, cgp;
};

// Types 17 and -1 have no curve, so all eight curve values must come back as zero.
constexpr CurveDefaults kCurves[] = {
    {1, 100, 1.325f, 1613.1f, 774.41f, 322.5f, 62.5f, 2.3e-12f, 2.4e-12f},
    {8, 19.21f, 1.35f, 570, 50.17f, 46.6f, 3, 6.5e-12f, 1.4e-12f},
    {12, 8.49f, 1.463f, 1585.3f, 69.37f, 540.4f, 2, 8e-12f, 9e-12f},
    {16, 100, 1.4f, 1060, 600, 300, 62.5f, 2.3e-12f, 2.4e-12f},
    {17, 0, 0, 0, 0, 0, 0, 0, 0},
    {-1, 0, 0, 0, 0, 0, 0, 0, 0},
};

TEST(TubeParameters, LoadTypeDefaultsWritesThePerTypeCurve) {
    for (const CurveDefaults& c : kCurves) {
        SCOPED_TRACE(c.type);
        TubeParameters p = dirtyRecord();
        qwxTube::loadTypeDefaults(&p, c.type);
        EXPECT_EQ(p.mu, c.mu);
        EXPECT_EQ(p.exponent, c.exponent);
        EXPECT_EQ(p.kg1, c.kg1);
        EXPECT_EQ(p.kp, c.kp);
        EXPECT_EQ(p.kvb, c.kvb);
        EXPECT_EQ(p.rp, c.rp);
        EXPECT_EQ(p.cgk, c.cgk);
        EXPECT_EQ(p.cgp, c.cgp);
    }
}

// Matches the pentode branch of the general defaults: configuration push-pull, ra 1, rk 0, rg 2
// and soft limiting on.
TEST(TubeParameters, Type8DefaultsAreAPushPullOutputValve) {
    TubeParameters p;
    qwxTube::loadTypeDefaults(&p, kTubeEL84);
    EXPECT_EQ(p.configuration, kTubeConfigPushPull);
    EXPECT_EQ(p.ra, 1.0f);
    EXPECT_EQ(p.rk, 0.0f);
    EXPECT_EQ(p.rg, 2.0f);
    EXPECT_EQ(p.limitSoftness, 1.0f);
    EXPECT_EQ(p.unbypassedSwitch, 0);
}

// Word k lies at byte offset 4k.
TEST(TubeParameters, WordsLieAtTheirStoredOffsets) {
    TubeParameters p;
    qwxTube::loadTypeDefaults(&p, kTube12AX7Syl);
    unsigned char bytes[sizeof p];
    // Copying into bytes and reading each word back with memcpy inspects the layout without
    // casting the record's pointer.
    std::memcpy(bytes, &p, sizeof p);
    const auto word = [&](int k) {
        float v;
        std::memcpy(&v, bytes + 4 * k, 4);
        return v;
    };
    const auto intWord = [&](int k) {
        int32_t v;
        std::memcpy(&v, bytes + 4 * k, 4);
        return v;
    };
    // 180 bytes is 45 words of 4 bytes each, with no padding.
    EXPECT_EQ(sizeof p, 180u);
    EXPECT_EQ(intWord(0), 1);
    // Word 1 holds 100, the mu of type 1's curve; word 25 below holds its rp of 62.5, and words 26
    // and 27 its cgk and cgp.
    EXPECT_EQ(word(1), 100.0f);
    EXPECT_EQ(word(6), 15.0f);
    EXPECT_EQ(intWord(7), 5);
    EXPECT_EQ(word(9), 0.85f);
    EXPECT_EQ(word(10), 250.0f);
    EXPECT_EQ(word(14), 0.5f);
    EXPECT_EQ(word(16), 0.99f);
    EXPECT_EQ(word(17), 0.02f);
    EXPECT_EQ(word(22), 1.0f);
    EXPECT_EQ(word(24), 100.0f);
    EXPECT_EQ(word(25), 62.5f);
    EXPECT_EQ(word(26), 2.3e-12f);
    EXPECT_EQ(word(27), 2.4e-12f);
    EXPECT_EQ(word(28), 68.0f);
}

// Only the exact value 2006 turns a switch on; 1, 2005 and its negation all count as off.
TEST(TubeParameters, SwitchesAreOnOnlyAt2006) {
    EXPECT_TRUE(tubeSwitchOn(2006));
    EXPECT_FALSE(tubeSwitchOn(1));
    EXPECT_FALSE(tubeSwitchOn(2005));
    EXPECT_FALSE(tubeSwitchOn(-2006));
}

}  // namespace
}  // namespace tmn::test
