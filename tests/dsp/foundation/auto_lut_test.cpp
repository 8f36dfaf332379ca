/*
 * Tests qwxAutoLut, a lookup table built by sampling a qwxLutTransferFunction in equal steps over
 * a range. lookup interpolates between entries and continues outside the range along lower and
 * upper slopes, which scale recomputes from the end entries. Two-row tables keep one row per
 * index, which may share storage, and the rows share one pair of end slopes. The SSE lane lookups
 * must match the scalar lookup bit for bit. Further cases cover saturation, inverse lookup,
 * fixed-range builds, normalising, smoothing, degenerate ranges, extreme inputs and freeing.
 */
#include "dsp/foundation/auto_lut.h"

#include <gtest/gtest.h>

#include <immintrin.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "tests/support/allocation_guard.h"
#include "tests/support/lane_values.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// A curve given by a function.
class Curve : public qwxLutTransferFunction {
public:
    // Wraps any callable as a transfer function, so each test can define its curve inline.
    explicit Curve(std::function<float(float)> f) : fn(std::move(f)) {}
    float transfer(float x) const override { return fn(x); }

private:
    std::function<float(float)> fn;
};

const Curve kIdentity([](float x) { return x; });

TEST(AutoLut, IdentityTableInterpolatesAndExtrapolates) {
    qwxAutoLut<2048> lut;
    lut.build(0.0f, 20.0f, kIdentity);
    // 2048 steps over [0, 20) give a step of 20 / 2048 = 0.009765625 and an inverse step of 102.4.
    EXPECT_EQ(lut.step(), 0.009765625f);
    EXPECT_EQ(lut.inverseStep(), 102.4f);
    EXPECT_EQ(lut.xMin(), 0.0f);
    EXPECT_EQ(lut.xMax(), 20.0f);
    EXPECT_FLOAT_EQ(lut.lookup(10.0f), 10.0f);
    EXPECT_FLOAT_EQ(lut.lookup(3.3f), 3.3f);
    EXPECT_EQ(lut.lookup(-1.0f), 0.0f);  // lower slope 0 until scaled
    // Above the range, lookup follows the upper slope, which for the identity is one step per
    // entry, so 25 maps to 25.
    EXPECT_NEAR(lut.lookup(25.0f), 25.0f, 1e-4f);
    EXPECT_FLOAT_EQ(lut.upperSlope(), lut.step());
    lut.scale(1.0f);
    EXPECT_FLOAT_EQ(lut.lookup(-1.0f), -1.0f);
    // The last entry is one step short of xMax: the grid covers [0, 20), and xMax itself is not
    // sampled.
    EXPECT_NEAR(lut.entries()[2047], 20.0f - lut.step(), 1e-4f);
}

TEST(AutoLut, ScaleByOneKeepsEntriesAndResetsSlopes) {
    const Curve square([](float x) { return x * x; });
    qwxAutoLut<2048> lut;
    lut.build(0.0f, 2.0f, square);
    const std::vector<float> before(lut.entries(), lut.entries() + 2048);
    lut.scale(1.0f);
    EXPECT_EQ(std::vector<float>(lut.entries(), lut.entries() + 2048), before);
    // scale recomputes the upper slope from the last two entries and the lower slope from the
    // first two.
    EXPECT_EQ(lut.upperSlope(), before[2047] - before[2046]);
    EXPECT_EQ(lut.lowerSlope(), before[1] - before[0]);
    lut.scale(2.0f);
    // A factor of 2 doubles each entry exactly, and the slope is taken from the scaled entries.
    EXPECT_EQ(lut.entries()[1000], 2.0f * before[1000]);
    EXPECT_EQ(lut.upperSlope(), lut.entries()[2047] - lut.entries()[2046]);
}

TEST(AutoLut, CurvePastSaturationContinuesAsStraightLine) {
    // Over [0, 2048) the step is 1, so entry i holds the curve at i; it passes 190000 at entry 100.
    const Curve steep([](float x) { return x < 99.5f ? x * x : 1e6f; });
    qwxAutoLut<2048> lut;
    lut.build(0.0f, 2048.0f, steep);
    const float* e = lut.entries();
    EXPECT_EQ(e[99], 99.0f * 99.0f);
    // d = 99^2 - 98^2 = 9801 - 9604 = 197. From entry 100 on, where the curve jumps to 1e6,
    // entries rise by 197 each, so entry 100 holds 9998.
    const float d = e[99] - e[98];
    EXPECT_EQ(lut.upperSlope(), d);
    for (int i = 100; i < 2048; ++i) {
        ASSERT_EQ(e[i], e[i - 1] + d) << i;
    }
}

TEST(AutoLut, CurveSaturatedAtStartStaysAtLimit) {
    const Curve huge([](float) { return 1e7f; });
    qwxAutoLut<2048> lut;
    lut.build(0.0f, 1.0f, huge);
    // A curve above the limit from its first point is clamped to 190000 in every entry, since
    // there is no earlier slope to continue.
    EXPECT_EQ(lut.entries()[0], 190000.0f);
    EXPECT_EQ(lut.entries()[2047], 190000.0f);
}

TEST(AutoLut, TwoRowTableSharesEndSlopes) {
    const Curve twice([](float x) { return 2.0f * x; });
    qwxAutoLut<4096> lut;
    lut.build(0, 0.0f, 4.0f, kIdentity);
    // Building row 0 alone makes row 1 point at row 0's storage.
    EXPECT_EQ(lut.entries(1), lut.entries(0));
    EXPECT_FLOAT_EQ(lut.lookup(1.5f, 1), 1.5f);
    lut.scale(0, 1.0f);
    EXPECT_FLOAT_EQ(lut.lookup(-1.0f, 0), -1.0f);

    lut.build(1, 0.0f, 4.0f, twice);
    // Building row 1 gives it its own storage, while row 0 keeps its values.
    EXPECT_NE(lut.entries(1), lut.entries(0));
    EXPECT_FLOAT_EQ(lut.lookup(1.5f, 1), 3.0f);
    EXPECT_FLOAT_EQ(lut.lookup(1.5f, 0), 1.5f);
    // scale on row 1 sets the slopes both rows share. Row 1's lower slope is 2 per unit of x, so
    // row 0 then maps -1 to -2.
    lut.scale(1, 1.0f);
    // Row 0 now extrapolates with row 1's slopes.
    EXPECT_FLOAT_EQ(lut.lookup(-1.0f, 0), -2.0f);
}

TEST(AutoLut, Inverse) {
    qwxAutoLut<4096> lut;
    const Curve falling([](float x) { return -x; });
    lut.build(0, 0.0f, 1.0f, falling);
    // On a falling table, inverse answers 0.
    EXPECT_EQ(lut.inverse(0, -0.5f), 0.0f);

    lut.build(0, 1.0f, 5.0f, kIdentity);
    EXPECT_EQ(lut.inverse(0, 100.0f), 0.0f);  // above the last entry
    // For values on the grid, inverse returns the exact x: entry i maps back to 1 + i * step.
    for (int i : {1, 7, 2048, 4095}) {
        EXPECT_FLOAT_EQ(lut.inverse(0, lut.entries(0)[i]), 1.0f + float(i) * lut.step()) << i;
    }
}

TEST(AutoLut, FixedRangeTablesUseStoredConstants) {
    const Curve sine([](float x) { return std::sin(x); });
    qwxAutoLut<1024> big;
    // With no range given, build uses [0, 6.283185] with stored constants: 6.283185 / 1024 =
    // 0.006135923 and 1024 / 6.283185 = 162.97467.
    big.build(sine);
    EXPECT_EQ(big.xMin(), 0.0f);
    EXPECT_EQ(big.xMax(), 6.283185f);
    EXPECT_EQ(big.step(), 0.006135923f);
    EXPECT_EQ(big.inverseStep(), 162.97467f);
    EXPECT_NEAR(big.lookup(1.0f), std::sin(1.0f), 1e-5f);
    qwxAutoLut<128> small;
    small.build(sine);
    // For 128 entries the step is 6.283185 / 128 = 0.049087383, so this coarser table is held only
    // to 1e-3.
    EXPECT_EQ(small.step(), 0.049087383f);
    EXPECT_EQ(small.inverseStep(), 20.371834f);
    EXPECT_NEAR(small.lookup(2.0f), std::sin(2.0f), 1e-3f);
}

TEST(AutoLut, NormalisedBuildEndsAtTen) {
    qwxAutoLut<8192> lut;
    // The last argument normalises the entries so the last one is 10. lowerSlope is set from the
    // first two entries without any call to scale.
    lut.build(0.0f, 30.0f, kIdentity, true);
    EXPECT_FLOAT_EQ(lut.entries()[8191], 10.0f);
    EXPECT_FLOAT_EQ(lut.lowerSlope(), lut.entries()[1] - lut.entries()[0]);
}

TEST(AutoLut, SmoothingAveragesAndStraightensTheEnd) {
    const Curve square([](float x) { return x * x; });
    qwxAutoLut<8192> lut;
    // false builds without normalising, so smooth works on the raw squares.
    lut.build(0.0f, 30.0f, square, false);
    const std::vector<float> e(lut.entries(), lut.entries() + 8192);
    lut.smooth();
    const float* s = lut.entries();
    // The first entry is kept, and the averaging window widens from the start: entry 1 averages
    // three entries, while mid-table entries average 21, ten on each side.
    EXPECT_EQ(s[0], e[0]);
    EXPECT_FLOAT_EQ(s[1], (e[0] + e[1] + e[2]) / 3.0f);
    double sum = 0.0;
    for (int j = 4000 - 10; j <= 4000 + 10; ++j) {
        sum += e[j];
    }
    EXPECT_FLOAT_EQ(s[4000], float(sum / 21.0));
    double tail = 0.0;
    for (int j = 8180 - 10; j <= 8180 + 10; ++j) {
        tail += e[j];
    }
    EXPECT_FLOAT_EQ(s[8180], float(tail / 21.0));
    // From entry 8181 on, the table continues in a straight line at the slope between entries 8180
    // and 8181.
    const float d = s[8181] - s[8180];
    for (int k = 8182; k < 8192; ++k) {
        EXPECT_FLOAT_EQ(s[k], s[k - 1] + d) << k;
    }
    EXPECT_EQ(lut.upperSlope(), s[8191] - s[8190]);
}

TEST(AutoLut, DegenerateRangeGivesConstantTable) {
    const Curve offset([](float x) { return std::isfinite(x) ? x + 3.0f : 3.0f; });
    // Equal ends, reversed ends, an infinite or NaN end and an infinite start each must give step
    // 1 and a table holding transfer(xMin) everywhere.
    const float ranges[][2] = {{2.0f, 2.0f}, {5.0f, 1.0f}, {0.0f, kInf}, {0.0f, kNaN}, {-kInf, 1.0f}};
    for (const auto& r : ranges) {
        qwxAutoLut<2048> lut;
        lut.build(r[0], r[1], offset);
        const float expected = offset.transfer(r[0]);
        EXPECT_EQ(lut.step(), 1.0f);
        for (float x : {-100.0f, 0.0f, 1.5f, 2.0f, 7.0f, 1e6f}) {
            // With an infinite start, only the step is checked and no lookups are made.
            if (std::isfinite(r[0])) {
                EXPECT_EQ(lut.lookup(x), expected) << r[0] << " " << r[1] << " at " << x;
            }
        }
    }
}

TEST(AutoLut, HostileLookupsStayDefined) {
    qwxAutoLut<4096> lut;
    // Identity over [-1, 1], with slopes set by scale, so lookups far outside the range
    // extrapolate with slope 1.
    lut.build(0, -1.0f, 1.0f, kIdentity);
    lut.scale(0, 1.0f);
    // A NaN input comes back as NaN rather than being clamped to an entry.
    EXPECT_TRUE(std::isnan(lut.lookup(kNaN, 0)));
    for (float x : {1e30f, -1e30f}) {
        EXPECT_TRUE(std::isfinite(lut.lookup(x, 0))) << x;
    }
    // Beyond float range the extrapolation overflows to an infinity of the right sign, never NaN.
    EXPECT_EQ(lut.lookup(3.0e38f, 0), kInf);
    EXPECT_EQ(lut.lookup(-3.0e38f, 0), -kInf);
    EXPECT_EQ(lut.lookup(kInf, 0), kInf);
}

// The lane lookups answer lookup's value in every lane to the bit: rows 0 and 1 of curved and constant tables and of
// a table moved in by swap, and a one-row table, at points inside the range (its first point and the last index's
// neighbours among them), beyond both ends, subnormal, huge, infinite and NaN, each lane beside points of every kind in
// the others.
TEST(AutoLut, LaneLookupsEqualTheLookupToTheBit) {
    const Curve bend([](float x) { return x * x * x - 0.5f * x; });
    const Curve steep([](float x) { return std::exp(0.8f * x); });
    struct LaneCase {
        const char* name;
        float xMin;
        float xMax;
        bool swapped;
    };
    const LaneCase cases[] = {
        {"curved", -2.0f, 1.5f, false},
        {"moved in", -0.25f, 3.0f, true},
        {"constant", 2.0f, 2.0f, false},
    };
    for (const LaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        qwxAutoLut<4096> lut;
        qwxAutoLut<4096> built;
        // In the moved-in case the rows are built in a second table and brought into lut by swap,
        // so the lookups must not depend on where the table was built.
        qwxAutoLut<4096>& target = c.swapped ? built : lut;
        target.build(0, c.xMin, c.xMax, bend);
        target.build(1, c.xMin, c.xMax, steep);
        target.scale(1, 1.0f);
        if (c.swapped) {
            lut.swap(built);
        }
        // A one-row table over the same range, checked through its own pair lookup.
        qwxAutoLut<2048> single;
        single.build(c.xMin, c.xMax, bend);
        const float step = lut.step();
        // Points cover the first point, an interior one, index 4094.5, index 4095 and just below
        // it, the one-row table's last index and just below it, just beyond both ends, a
        // subnormal, values near the float maximum, both infinities and NaN.
        const std::vector<float> points = {c.xMin,
                                           0.3f * c.xMin + 0.7f * c.xMax,
                                           c.xMin + 4094.5f * step,
                                           c.xMin + 4095.0f * step,
                                           std::nextafter(c.xMin + 4095.0f * step, -kInf),
                                           c.xMin + 2047.0f * single.step(),
                                           std::nextafter(c.xMin + 2047.0f * single.step(), -kInf),
                                           c.xMax + 0.1f,
                                           c.xMin - 0.1f,
                                           std::nextafter(c.xMin, -kInf),
                                           1e-40f,
                                           -3e38f,
                                           3e38f,
                                           kInf,
                                           -kInf,
                                           kNaN};
        for (std::size_t i = 0; i < points.size(); ++i) {
            for (std::size_t k = 0; k < points.size(); ++k) {
                const float a = points[i];
                const float b = points[k];
                // Lane 1 always holds an interior point, so every point is checked beside an
                // ordinary one.
                const float inside = points[1];
                // lookupRowPairs reads lanes 0 and 1 from row 0 and lanes 2 and 3 from row 1, as
                // the four expectations below show.
                const __m128 rows = lut.lookupRowPairs(_mm_setr_ps(a, inside, b, a));
                float lanes[4];
                _mm_storeu_ps(lanes, rows);
                EXPECT_PRED2(sameBitsOrBothNaN, lanes[0], lut.lookup(a, 0)) << a << " " << b;
                EXPECT_PRED2(sameBitsOrBothNaN, lanes[1], lut.lookup(inside, 0)) << a << " " << b;
                EXPECT_PRED2(sameBitsOrBothNaN, lanes[2], lut.lookup(b, 1)) << a << " " << b;
                EXPECT_PRED2(sameBitsOrBothNaN, lanes[3], lut.lookup(a, 1)) << a << " " << b;
                // Lanes 2 and 3 of a pair read neither row and answer 0, whatever they hold.
                const __m128 pair = lut.lookupPair(_mm_setr_ps(a, b, kNaN, 3e38f), 1);
                _mm_storeu_ps(lanes, pair);
                EXPECT_PRED2(sameBitsOrBothNaN, lanes[0], lut.lookup(a, 1)) << a << " " << b;
                EXPECT_PRED2(sameBitsOrBothNaN, lanes[1], lut.lookup(b, 1)) << a << " " << b;
                EXPECT_EQ(lanes[2], 0.0f);
                EXPECT_EQ(lanes[3], 0.0f);
                // The one-row lookupPair takes no row. The points change lanes relative to the
                // call above, so each point is seen in both lanes.
                _mm_storeu_ps(lanes, single.lookupPair(_mm_setr_ps(b, a, 0.0f, 0.0f)));
                EXPECT_PRED2(sameBitsOrBothNaN, lanes[0], single.lookup(b)) << a << " " << b;
                EXPECT_PRED2(sameBitsOrBothNaN, lanes[1], single.lookup(a)) << a << " " << b;
            }
        }
    }
}

TEST(AutoLut, LookupsDoNotAllocate) {
    qwxAutoLut<4096> two;
    two.build(0, 0.0f, 1.0f, kIdentity);
    two.build(1, 0.0f, 1.0f, kIdentity);
    qwxAutoLut<2048> one;
    one.build(0.0f, 1.0f, kIdentity);
    float sum = 0.0f;
    ASSERT_NO_ALLOCATION({
        for (int i = -100; i < 1100; ++i) {
            const float x = float(i) * 0.001f;
            sum += one.lookup(x) + two.lookup(x, 0) + two.lookup(x, 1);
        }
    });
    // The sum also checks that the lookups stayed finite.
    EXPECT_TRUE(std::isfinite(sum));
}

TEST(AutoLut, FreeTablesEmptiesTheTable) {
    qwxAutoLut<4096> lut;
    lut.build(0, 0.0f, 1.0f, kIdentity);
    lut.build(1, 0.0f, 1.0f, kIdentity);
    // freeTables drops both rows' storage and clears the built state.
    lut.freeTables();
    EXPECT_FALSE(lut.isBuilt());
    EXPECT_EQ(lut.entries(0), nullptr);
    EXPECT_EQ(lut.entries(1), nullptr);
}

}  // namespace
}  // namespace tmn::test
