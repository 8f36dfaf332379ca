/*
 * Checks qwxDiode, the clipping step built from a threshold, a curve factor k and a normalise
 * word. The tests cover the type defaults table, the logarithmic curve and its sampled table, and
 * normalisation by the exact word 2006. They also check that k equal to 0 holds the output at the
 * threshold, that non-finite or extreme records still give finite, symmetric output and that clip
 * does not allocate. The sign that clipPositiveAtZero gives at 0 is tested too. A last test checks
 * that preparing from a clipper built beforehand ends bitwise equal to preparing in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "dsp/amp_blocks/diode.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// Builds a record with only these three fields set and everything else zeroed.
DiodeSettings settingsOf(float threshold, float k, int32_t normalise = 0) {
    DiodeSettings s{};
    s.threshold = threshold;
    s.k = k;
    s.normalise = normalise;
    return s;
}

TEST(Diode, TypeDefaultsWriteThresholdAndCurveFactor) {
    // Entry type - 1 holds the {threshold, k} that type writes, for types 1 to 11.
    const std::pair<float, float> expected[] = {
        {0.48f, 25.0f}, {0.07f, 25.0f}, {2.8f, 10.0f}, {0.1f, 2.5f},  {0.8f, 0.1f},  {0.4f, 0.02f},
        {0.8f, 0.4f},   {1.6f, 25.0f},  {0.5f, 2.5f},  {0.5f, 10.0f}, {1.6f, 25.0f},
    };
    for (int type = 1; type <= 11; ++type) {
        // The -7 values and the word 2006 are sentinels that show which fields setTypeDefaults
        // overwrites.
        DiodeSettings s = settingsOf(-7.0f, -7.0f, 2006);
        qwxDiode::setTypeDefaults(type, &s);
        EXPECT_EQ(s.type, type);
        EXPECT_EQ(s.normalise, 0) << type;
        EXPECT_EQ(s.threshold, expected[type - 1].first) << type;
        EXPECT_EQ(s.k, expected[type - 1].second) << type;
    }
    // Out-of-range types still write the type and clear the normalise word, but leave threshold
    // and k untouched.
    for (const int type : {0, 12, -1}) {
        DiodeSettings s = settingsOf(-7.0f, -7.0f, 2006);
        qwxDiode::setTypeDefaults(type, &s);
        EXPECT_EQ(s.type, type);
        EXPECT_EQ(s.normalise, 0);
        EXPECT_EQ(s.threshold, -7.0f) << type;
        EXPECT_EQ(s.k, -7.0f) << type;
    }
}

TEST(Diode, TypeFourClipsOneToTheLogarithmicCurve) {
    DiodeSettings s{};
    qwxDiode::setTypeDefaults(4, &s);
    qwxDiode diode;
    diode.prepare(&s);
    // Above the threshold t, the curve is t + log(1 + (x - t)·k) / k. With t 0.1, k 2.5 and x 1,
    // that is 0.1 + log(1 + 0.9·2.5) / 2.5 = 0.1 + log(3.25) / 2.5 ≈ 0.5715.
    const float expected = 0.1f + std::log(3.25f) / 2.5f;
    EXPECT_NEAR(diode.transfer(1.0f), expected, 1e-6f);
    // clip reads the sampled table, so it matches the exact transfer only to about 1e-3.
    EXPECT_NEAR(diode.clip(1.0f), 0.5715f, 1e-3f);
    EXPECT_EQ(diode.clip(-1.0f), -diode.clip(1.0f));
    // Input below the threshold (0.05 < 0.1) passes through unchanged.
    EXPECT_EQ(diode.transfer(0.05f), 0.05f);
    EXPECT_EQ(diode.clip(0.0f), 0.0f);
    EXPECT_EQ(diode.clippingTable().entries()[0], 0.0f);
    // The table has 8192 entries over inputs 0 to 30, so one step is 30 / 8192.
    EXPECT_EQ(diode.clippingTable().step(), 30.0f / 8192.0f);
}

TEST(Diode, NormalisedTablesEndAtTenForEveryType) {
    for (int type = 1; type <= 11; ++type) {
        DiodeSettings s{};
        qwxDiode::setTypeDefaults(type, &s);
        s.normalise = 2006;
        qwxDiode diode;
        diode.prepare(&s);
        // Normalising scales every type's table so that an input of 30, the table's end, maps to
        // about 10.
        EXPECT_NEAR(diode.clip(30.0f), 10.0f, 0.02f) << type;
        EXPECT_EQ(diode.clip(0.0f), 0.0f) << type;
        // The value 100 lies past the table's end and is still required to be odd-symmetric.
        for (const float x : {0.01f, 0.3f, 2.0f, 29.0f, 100.0f}) {
            EXPECT_EQ(diode.clip(-x), -diode.clip(x)) << type << " at " << x;
        }
    }
}

TEST(Diode, OnlyExactly2006Normalises) {
    for (const int32_t word : {0, 1, 2005, 2007}) {
        DiodeSettings s = settingsOf(0.1f, 2.5f, word);
        qwxDiode diode;
        diode.prepare(&s);
        // Words next to 2006 leave the curve unscaled: at x = 30 it is 0.1 + log(1 + 29.9·2.5) /
        // 2.5.
        EXPECT_NEAR(diode.clip(30.0f), 0.1f + std::log(1.0f + 29.9f * 2.5f) / 2.5f, 0.01f) << word;
    }
}

TEST(Diode, CurveFactorZeroHoldsTheOutputAtTheThreshold) {
    DiodeSettings s = settingsOf(0.5f, 0.0f);
    qwxDiode diode;
    diode.prepare(&s);
    // With k equal to 0, the reciprocal reads 1 instead of a division by zero. The output then
    // stays at the threshold 0.5 above it and equals the input below it.
    EXPECT_EQ(diode.reciprocal(), 1.0f);
    EXPECT_NEAR(diode.clip(5.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(diode.clip(0.25f), 0.25f, 1e-6f);
}

struct HostileDiodeCase {
    const char* name;
    DiodeSettings settings;
    bool identity;
};

// identity marks records whose clipping must reduce to passing the input through.
TEST(Diode, HostileRecordsBuildFiniteTables) {
    const HostileDiodeCase cases[] = {
        {"k < 0", settingsOf(0.5f, -3.0f), false},
        {"k -inf", settingsOf(0.5f, -kInf), true},
        {"k NaN", settingsOf(0.5f, kNaN), true},
        {"k inf", settingsOf(0.5f, kInf), true},
        {"k huge", settingsOf(0.5f, 3e38f), false},
        {"k tiny", settingsOf(0.5f, 1e-45f), false},
        {"threshold NaN", settingsOf(kNaN, 2.5f), true},
        {"threshold -inf", settingsOf(-kInf, 2.5f), true},
        {"threshold NaN with normalise on", settingsOf(kNaN, 2.5f, 2006), true},
        {"threshold huge", settingsOf(3e38f, 2.5f, 2006), false},
        {"normalise with a negative threshold", settingsOf(-5.0f, 1.0f, 2006), false},
        {"normalise with a huge negative threshold", settingsOf(-1e30f, 25.0f, 2006), false},
        {"normalise with k < 0", settingsOf(0.5f, -1.0f, 2006), false},
    };
    for (const HostileDiodeCase& c : cases) {
        qwxDiode diode;
        diode.prepare(&c.settings);
        EXPECT_EQ(diode.isIdentity(), c.identity) << c.name;
        // prepare keeps the caller's record byte for byte, including NaN and infinite fields.
        EXPECT_EQ(std::memcmp(&diode.settings(), &c.settings, sizeof c.settings), 0) << c.name;
        const float* entries = diode.clippingTable().entries();
        bool finite = true;
        // Every one of the 8192 table entries must be finite.
        for (int i = 0; i < 8192; ++i) {
            finite = finite && std::isfinite(entries[i]);
        }
        // The 0.37 steps over ±40 reach past the table's range of 30 on both sides.
        for (float x = -40.0f; x <= 40.0f; x += 0.37f) {
            finite = finite && std::isfinite(diode.clip(x));
        }
        EXPECT_TRUE(finite) << c.name;
        if (c.identity) {
            for (const float x : {0.0f, 0.5f, 3.0f, 29.0f, -12.0f}) {
                // The tolerance grows with |x|, so large inputs are checked relatively.
                EXPECT_NEAR(diode.clip(x), x, 1e-4f * (1.0f + std::fabs(x))) << c.name;
            }
        }
    }
    // A negative k must behave exactly like k equal to 0: the accessor reads 0, the reciprocal 1,
    // and the tables match bit for bit.
    DiodeSettings negative = settingsOf(0.5f, -3.0f);
    DiodeSettings zero = settingsOf(0.5f, 0.0f);
    qwxDiode a;
    qwxDiode b;
    a.prepare(&negative);
    b.prepare(&zero);
    EXPECT_EQ(a.k(), 0.0f);
    EXPECT_EQ(a.reciprocal(), 1.0f);
    EXPECT_EQ(std::memcmp(a.clippingTable().entries(), b.clippingTable().entries(), 8192 * sizeof(float)), 0);
}

TEST(Diode, ClipDoesNotAllocate) {
    DiodeSettings s{};
    qwxDiode::setTypeDefaults(1, &s);
    qwxDiode diode;
    diode.prepare(&s);
    float sum = 0.0f;
    // The sum consumes every result of the 4096 clips under the allocation guard and is checked to
    // be finite afterwards.
    ASSERT_NO_ALLOCATION(for (int i = 0; i < 4096; ++i) { sum += diode.clip(std::sin(i * 0.01f) * 3.0f); });
    EXPECT_TRUE(std::isfinite(sum));
}

// The two clipping steps differ only in the sign they give at exactly 0.
TEST(Diode, ClipPositiveAtZeroTakesTheSignPlusOneAtZero) {
    DiodeSettings s{};
    qwxDiode::setTypeDefaults(9, &s);
    qwxDiode diode;
    diode.prepare(&s);
    EXPECT_FALSE(std::signbit(diode.clipPositiveAtZero(0.0f)));
    // A negative zero input also takes the positive branch.
    EXPECT_FALSE(std::signbit(diode.clipPositiveAtZero(-0.0f)));
    // The diode's own clip gives a negative zero for a positive zero input.
    EXPECT_TRUE(std::signbit(diode.clip(0.0f)));
    // Away from zero, including inputs of ±1e-6, the two steps must agree exactly.
    for (const float x : {-20.0f, -0.7f, -1e-6f, 1e-6f, 0.3f, 2.0f, 40.0f}) {
        EXPECT_EQ(diode.clipPositiveAtZero(x), diode.clip(x)) << x;
    }
}

// A clipper prepared with one built beforehand (outside the engine lock) ends exactly as one prepared in place, whether
// it takes the built one (same settings) or builds its own (other settings, or nothing built).
TEST(Diode, PreparedWithABuiltClipperEqualsPreparedInPlace) {
    const DiodeSettings cases[] = {settingsOf(0.1f, 2.5f), settingsOf(0.48f, 25.0f, 2006), settingsOf(kNaN, 2.5f),
                                   settingsOf(0.5f, -3.0f)};
    const DiodeSettings other = settingsOf(1.6f, 25.0f);
    for (const DiodeSettings& settings : cases) {
        // builtFrom 0 leaves the built clipper unprepared, 1 prepares it with the same settings,
        // and 2 with other settings.
        for (int builtFrom = 0; builtFrom < 3; ++builtFrom) {
            SCOPED_TRACE(::testing::Message() << settings.threshold << " / " << settings.k << ", built " << builtFrom);
            qwxDiode built;
            if (builtFrom == 1) built.prepare(&settings);
            if (builtFrom == 2) built.prepare(&other);
            qwxDiode inPlace;
            qwxDiode taking;
            // Both clippers first prepare with other, so they start from the same state before the
            // compared prepare.
            inPlace.prepare(&other);
            taking.prepare(&other);
            inPlace.prepare(&settings);
            taking.prepare(&settings, built);
            EXPECT_EQ(std::memcmp(&inPlace.settings(), &taking.settings(), sizeof settings), 0);
            EXPECT_EQ(inPlace.isIdentity(), taking.isIdentity());
            ASSERT_NE(taking.clippingTable().entries(), nullptr);
            EXPECT_EQ(
                std::memcmp(inPlace.clippingTable().entries(), taking.clippingTable().entries(), sizeof(float) * 8192),
                0);
            for (float x : {-40.0f, -1.0f, 0.0f, 0.05f, 0.7f, 12.0f, 31.0f}) {
                const float a = inPlace.clip(x);
                const float b = taking.clip(x);
                // memcmp compares the bits, so the sign of zero and NaN payloads must match too.
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << x;
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
