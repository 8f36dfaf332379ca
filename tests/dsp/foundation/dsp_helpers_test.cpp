/*
 * Pins down the small DSP helpers by their outputs. It covers the decibel conversions at their
 * limits, the denormal flush under both FPU flush modes, the taper curves at fixed points,
 * piecewise-linear lookup over ascending and descending point tables, and the RC pair that turns
 * two corner frequencies into low- and high-pass sections. Each test feeds chosen inputs and
 * compares exact bits or values within small tolerances. Only the denormal test is parameterised,
 * running once with the SSE flush bits cleared and once with them set.
 */
#include "dsp/foundation/dsp_helpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "dsp/foundation/rc_filter_pair.h"
#include "tests/dsp/foundation/fpu_flush_mode.h"

namespace tmn::test {
namespace {

TEST(Decibels, SystemConstants) {
    // -3.4028235e38 is the lowest finite float. It is the decibel value of zero and of a negative
    // gain, and it converts back to a gain of exactly 0.
    EXPECT_EQ(gainFromDb(-3.4028235e38f), 0.0f);
    EXPECT_EQ(dbFromGain(0.0f), -3.4028235e38f);
    EXPECT_EQ(dbFromGain(-1.0f), -3.4028235e38f);
    EXPECT_EQ(dbFromGain(1.0f), 0.0f);
    // These lines fix the scale at 8.656 dB per factor of e: gainFromDb(8.656) is e, dbFromGain(2)
    // is 8.656 ln 2 ≈ 6.0, and 0.1155268 is 1/8.656, so -20 dB gives exp(-2.3105) ≈ 0.0992.
    EXPECT_NEAR(gainFromDb(8.656f), std::exp(1.0f), 2e-6f);
    EXPECT_NEAR(dbFromGain(2.0f), 8.656f * std::log(2.0f), 1e-6f);
    EXPECT_NEAR(gainFromDb(-20.0f), std::exp(-20.0f * 0.1155268f), 1e-9f);
}

class Denormals : public ::testing::TestWithParam<bool> {};

TEST_P(Denormals, FlushZeroesExactlyTheZeroExponentFloats) {
    // The same expected bits must hold with FTZ and DAZ both off and both on, so the result cannot
    // depend on what the FPU does with subnormal operands.
    ScopedFpuFlushMode mode(GetParam());
    // Bits 0x00000001 and 0x007fffff are the smallest and largest subnormals and 0x00800000 is the
    // smallest normal; 1e-30 is normal too, so only -0.0 and the two subnormals turn into +0.
    float buffer[] = {-0.0f, 1e-30f, std::bit_cast<float>(0x00000001u),      -std::bit_cast<float>(0x007fffffu),
                      1.0f,  -2.5f,  std::numeric_limits<float>::infinity(), std::bit_cast<float>(0x00800000u)};
    const std::uint32_t expected[] = {0u,
                                      std::bit_cast<std::uint32_t>(1e-30f),
                                      0u,
                                      0u,
                                      std::bit_cast<std::uint32_t>(1.0f),
                                      std::bit_cast<std::uint32_t>(-2.5f),
                                      0x7f800000u,
                                      0x00800000u};
    flushDenormals(8, buffer);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(buffer[i]), expected[i]) << i;
    }
    float tiny = std::bit_cast<float>(0x00000100u);
    // A count of 0 touches nothing: the subnormal with bits 0x100 keeps them.
    flushDenormals(0, &tiny);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(tiny), 0x100u);
    // The single-value form also turns the smallest negative subnormal into +0, dropping the sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(flushDenormal(std::bit_cast<float>(0x80000001u))), 0u);
}

INSTANTIATE_TEST_SUITE_P(FlushMode, Denormals, ::testing::Bool());

TEST(Tapers, FixedPoints) {
    EXPECT_FLOAT_EQ(reverseLogTaper(1.0f), 1.0f);
    EXPECT_NEAR(reverseLogTaper(0.0f), 0.0f, 1e-6f);
    // The checked points agree with 1 - log(1 + 1000(1 - x)) / log(1001) for the full taper and 1
    // - log(1 + 5(1 - x)) / log(6) for the soft one; at 0.5 the logs hold 501 and 3.5.
    EXPECT_NEAR(reverseLogTaper(0.5f), 1.0f - std::log(501.0f) / std::log(1001.0f), 1e-6f);
    EXPECT_NEAR(reverseLogTaperSoft(0.5f), 1.0f - std::log(3.5f) / std::log(6.0f), 1e-6f);
    EXPECT_NEAR(reverseLogTaperSoft(0.5f), 0.3008f, 1e-4f);
    // centreLogTaper keeps 0.5 and both ends fixed, and 0.75 and 0.25 mirror each other about 0.5.
    EXPECT_FLOAT_EQ(centreLogTaper(0.5f), 0.5f);
    EXPECT_NEAR(centreLogTaper(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(centreLogTaper(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(centreLogTaper(0.75f), 1.0f - centreLogTaper(0.25f), 1e-6f);
}

TEST(Tapers, Exponential) {
    // A curve of -1 returns x untouched, even 3.0 outside [0, 1]. A curve of 4 clamps x (2.0 gives
    // 1) and maps it through (e^(4x) - 1) / (e^4 - 1); for example, 0.5 gives (e² - 1) / (e⁴ - 1)
    // ≈ 0.1192.
    EXPECT_EQ(exponentialTaper(0.5f, -1.0f), 0.5f);
    EXPECT_EQ(exponentialTaper(3.0f, -1.0f), 3.0f);
    EXPECT_FLOAT_EQ(exponentialTaper(0.0f, 4.0f), 0.0f);
    EXPECT_FLOAT_EQ(exponentialTaper(1.0f, 4.0f), 1.0f);
    EXPECT_NEAR(exponentialTaper(0.5f, 4.0f), (std::exp(2.0f) - 1.0f) / (std::exp(4.0f) - 1.0f), 1e-6f);
    EXPECT_EQ(exponentialTaper(2.0f, 4.0f), 1.0f);
    // A curve of exactly 0: the formula's limit, x clamped to [0, 1].
    EXPECT_EQ(exponentialTaper(0.3f, 0.0f), 0.3f);
    EXPECT_EQ(exponentialTaper(1.7f, 0.0f), 1.0f);
    EXPECT_EQ(exponentialTaper(-0.2f, 0.0f), 0.0f);
}

TEST(InterpolatePoints, AscendingAndDescendingTables) {
    const CurvePoint ascending[] = {{0.0f, 10.0f}, {1.0f, 20.0f}, {2.0f, 0.0f},
                                    {4.0f, 4.0f},  {5.0f, 5.0f},  {6.0f, 6.0f}};
    const CurvePoint descending[] = {{5.0f, 1.0f}, {3.0f, 2.0f}, {1.0f, 3.0f}};
    struct Case {
        const CurvePoint* points;
        int count;
        float x;
        float y;
    };
    // Inside a table the value is linear between neighbours: 1.5 lies halfway from 20 to 0 and
    // gives 10, and 3.0 lies halfway from 0 to 4 and gives 2. Outside it the end y holds, in
    // either direction of x. A count of 1 yields the first y, and counts of 0 and -3 yield 0.
    const Case cases[] = {
        {ascending, 6, -1.0f, 10.0f}, {ascending, 6, 0.0f, 10.0f}, {ascending, 6, 0.5f, 15.0f},
        {ascending, 6, 1.0f, 20.0f},  {ascending, 6, 1.5f, 10.0f}, {ascending, 6, 3.0f, 2.0f},
        {ascending, 6, 5.5f, 5.5f},   {ascending, 6, 6.0f, 6.0f},  {ascending, 6, 9.0f, 6.0f},
        {descending, 3, 9.0f, 1.0f},  {descending, 3, 5.0f, 1.0f}, {descending, 3, 4.0f, 1.5f},
        {descending, 3, 2.0f, 2.5f},  {descending, 3, 1.0f, 3.0f}, {descending, 3, -7.0f, 3.0f},
        {ascending, 1, 4.0f, 10.0f},  {ascending, 0, 4.0f, 0.0f},  {ascending, -3, 4.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(interpolatePoints(c.count, c.points, c.x), c.y) << c.count << " at " << c.x;
    }
    // A NaN x still yields a finite value.
    EXPECT_TRUE(std::isfinite(interpolatePoints(6, ascending, std::numeric_limits<float>::quiet_NaN())));
}

TEST(RcFilterPair, CornersGiveSections) {
    RcValues values{};
    // Corners of 0 and 350 Hz leave c1 at 0 and r2 at 1, so configure builds only the low-pass
    // section: type 4, at the 350 Hz corner, carrying the 0.7 level.
    rcValuesFromCorners(0.0f, 350.0f, 0.7f, &values);
    EXPECT_EQ(values.c1, 0.0f);
    EXPECT_EQ(values.r2, 1.0f);
    RcFilterPair pair;
    pair.configure(48000.0f, &values);
    EXPECT_FALSE(pair.highPassActive);
    EXPECT_TRUE(pair.lowPassActive);
    EXPECT_EQ(pair.lowPass.type(), 4);
    EXPECT_NEAR(pair.lowPass.frequency(), 350.0f, 1e-3f);
    EXPECT_EQ(pair.lowPass.level(), 0.7f);
    EXPECT_EQ(pair.lowPass.sampleRate(), 48000.0f);

    rcValuesFromCorners(80.0f, 5000.0f, 0.5f, &values);
    pair.configure(96000.0f, &values);
    EXPECT_TRUE(pair.highPassActive);
    EXPECT_TRUE(pair.lowPassActive);
    // With both corners set, the high pass (type 5) carries the level and the low pass runs at
    // level 1.
    EXPECT_EQ(pair.highPass.type(), 5);
    EXPECT_NEAR(pair.highPass.frequency(), 80.0f, 1e-3f);
    EXPECT_EQ(pair.highPass.level(), 0.5f);
    EXPECT_EQ(pair.lowPass.level(), 1.0f);
    EXPECT_NEAR(pair.lowPass.frequency(), 5000.0f, 0.05f);

    // Values below the floors: R at least 1 ohm, C at least 1e-12 F.
    const RcValues tiny{0.0f, 1e-15f, -3.0f, 0.0f, 1.0f};
    pair.configure(44100.0f, &tiny);
    EXPECT_TRUE(pair.highPassActive);
    EXPECT_FALSE(pair.lowPassActive);
    // Values under the floors are raised before the corner is computed, so the high-pass corner is
    // 1/(1 × 1e-12 × 6.283185) ≈ 1.59e11 Hz, stored as computed even at a 44100 Hz rate.
    EXPECT_NEAR(pair.highPass.frequency(), 1.0f / (1e-12f * 6.283185f), 1e5f);
}

}  // namespace
}  // namespace tmn::test
