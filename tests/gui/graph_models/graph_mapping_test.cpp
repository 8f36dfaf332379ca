/*
 * Checks the mapping between axis values and plot pixels for one GraphAxisPair. plotArea subtracts
 * the margins from the control size. x maps linearly, or through an exponential taper when the
 * taper is positive. y always maps linearly, with row 0 at yMaximum. sampleIndexOf turns an x
 * value into a clamped curve index. Degenerate and non-finite ranges must still give finite
 * results, and GraphModel logs at most one warning per graph for non-finite ranges.
 */
#include "gui/models/graph_mapping.h"

#include <cmath>

#include <gtest/gtest.h>

#include "gui/models/graph_model.h"
#include "tests/support/log_capture.h"
#include "tests/support/non_finite.h"

namespace tmn {
namespace {

using test::kInf;
using test::kNaN;

// A 500 x 400 control with margins 45: plot areas of 410 x 310.
constexpr int kMappingControlWidth = 500;
constexpr int kMappingControlHeight = 400;

// Sets only the taper and the two ranges; margins and the y taper keep their defaults.
GraphAxisPair mappingPair(float taper, float xMinimum, float xMaximum, float yMinimum, float yMaximum) {
    GraphAxisPair pair;
    pair.xTaper = taper;
    pair.xMinimum = xMinimum;
    pair.xMaximum = xMaximum;
    pair.yMinimum = yMinimum;
    pair.yMaximum = yMaximum;
    return pair;
}

TEST(GraphMapping, ValuePixelValueRoundTripsOnBothPairs) {
    GraphModel model;
    // Tapers of -1 (linear), 5 and 8 on both pairs. Both sides assert a 410 x 310 plot area, which
    // is 90 less than the 500 x 400 control each way.
    for (int side = 0; side < GraphModel::kPairs; ++side)
        for (float taper : {-1.0f, 5.0f, 8.0f}) {
            GraphAxisPair& pair = model.pairs[static_cast<size_t>(side)];
            pair = mappingPair(taper, side == 0 ? 0.0f : 20.0f, side == 0 ? 24000.0f : 20000.0f, -60.0f, 6.0f);
            const PlotArea area = plotArea(pair, kMappingControlWidth, kMappingControlHeight);
            ASSERT_EQ(area.width, 410.0f);
            ASSERT_EQ(area.height, 310.0f);
            for (double fraction : {0.0, 0.01, 0.1, 0.5, 0.9, 1.0}) {
                SCOPED_TRACE(testing::Message() << "pair " << side << " taper " << taper << " at " << fraction);
                const double x = pair.xMinimum + fraction * (pair.xMaximum - pair.xMinimum);
                const double xPixel = xPixelOf(pair, area.width, x);
                EXPECT_GE(xPixel, 0.0);
                EXPECT_LE(xPixel, area.width);
                EXPECT_NEAR(xValueOf(pair, area.width, xPixel), x, 1e-6 * std::fabs(pair.xMaximum));
                const double y = pair.yMinimum + fraction * (pair.yMaximum - pair.yMinimum);
                const double yPixel = yPixelOf(pair, area.height, y);
                // y is exactly linear and flipped: the fraction 0.1 of the range lands at 0.9 of
                // the height.
                EXPECT_NEAR(yPixel, area.height * (1.0 - fraction), 1e-9);
                EXPECT_NEAR(yValueOf(pair, area.height, yPixel), y, 1e-9);
            }
        }
}

// Over 0..1 with taper 8, x maps to width * ln(1 + x (e^8 - 1)) / 8. For 0.1 that is 410 * ln(299)
// / 8, about 292, against 41 when linear.
TEST(GraphMapping, TaperEightSpreadsLowValuesOverMostOfTheWidth) {
    const GraphAxisPair linear = mappingPair(-1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    const GraphAxisPair tapered = mappingPair(8.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_NEAR(xPixelOf(linear, 410.0, 0.1), 41.0, 1e-9);
    EXPECT_NEAR(xPixelOf(tapered, 410.0, 0.1), 410.0 * std::log(0.1 * std::expm1(8.0) + 1.0) / 8.0, 1e-9);
    EXPECT_GT(xPixelOf(tapered, 410.0, 0.1), 0.7 * 410.0);
    // The y taper is stored, the y mapping stays linear.
    GraphAxisPair yTapered = linear;
    yTapered.yTaper = 8.0f;
    EXPECT_NEAR(yPixelOf(yTapered, 310.0, 0.1), 279.0, 1e-9);
}

TEST(GraphMapping, ZeroAndNonFiniteRangesNeverDivideByZero) {
    struct RangeCase {
        const char* what;
        GraphAxisPair pair;
        double xPixelAtHalf;  // x = 0.5 mapped over 100 pixels
        double yPixelOfTen;   // y = 10 mapped over 100 pixels
    };
    const RangeCase cases[] = {
        {"zero-width x", mappingPair(-1.0f, 3.0f, 3.0f, 0.0f, 20.0f), 50.0, 50.0},
        {"x maximum 0 from 0", mappingPair(8.0f, 0.0f, 0.0f, 0.0f, 20.0f),
         100.0 * std::log1p(std::expm1(8.0) * 0.5) / 8.0, 50.0},
        {"zero-height y", mappingPair(-1.0f, 0.0f, 1.0f, -2.0f, -2.0f), 50.0, 50.0},
        {"silence y", mappingPair(-1.0f, 0.0f, 1.0f, -3.4028235e38f, -3.4028235e38f), 50.0, 50.0},
        {"NaN x end", mappingPair(-1.0f, kNaN, 1.0f, 0.0f, 20.0f), 50.0, 50.0},
        {"infinite x end", mappingPair(-1.0f, 0.0f, kInf, 0.0f, 20.0f), 50.0, 50.0},
        {"NaN y end", mappingPair(-1.0f, 0.0f, 1.0f, 0.0f, kNaN), 50.0, -900.0},
        {"infinite y end", mappingPair(-1.0f, 0.0f, 1.0f, -kInf, 20.0f), 50.0, -900.0},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(xPixelOf(c.pair, 100.0, 0.5), c.xPixelAtHalf, 1e-9);
        EXPECT_NEAR(yPixelOf(c.pair, 100.0, 10.0), c.yPixelOfTen, 1e-9);
        EXPECT_TRUE(std::isfinite(xValueOf(c.pair, 100.0, 30.0)));
        EXPECT_TRUE(std::isfinite(yValueOf(c.pair, 100.0, 30.0)));
        EXPECT_TRUE(std::isfinite(yPixelOf(c.pair, 100.0, 1e30)));
    }
}

// The defaults log nothing. Two later calls with non-finite ends, on different pairs, add just one
// row together.
TEST(GraphMapping, NonFiniteRangeWarnsOncePerGraph) {
    test::LogCapture log;
    GraphModel model;
    model.warnNonFiniteRanges();
    EXPECT_TRUE(log.rows().empty());
    model.pairs[1].yMaximum = kNaN;
    model.warnNonFiniteRanges();
    model.pairs[0].xMinimum = -kInf;
    model.warnNonFiniteRanges();
    EXPECT_EQ(log.rows().size(), 1u);
}

TEST(GraphMapping, PlotAreasOfNoSizeAreNotDrawable) {
    struct AreaCase {
        int side;  // control width and height
        float expected;
    };
    // Each side loses 90 to the margins: 90 gives 0, 80 gives -10 and 91 gives 1. Only a positive
    // size is drawable.
    for (const AreaCase& c : {AreaCase{90, 0.0f}, AreaCase{80, -10.0f}, AreaCase{91, 1.0f}}) {
        const PlotArea area = plotArea(GraphAxisPair{}, c.side, c.side);
        EXPECT_EQ(area.width, c.expected);
        EXPECT_EQ(area.height, c.expected);
        EXPECT_EQ(area.drawable(), c.expected > 0.0f) << c.side;
    }
    // A huge negative x margin must also yield an area that is not drawable.
    GraphAxisPair wide;
    wide.xMargin = -2000000000;
    EXPECT_FALSE(plotArea(wide, 500, 400).drawable());
}

// Over x 0..100 with 4096 samples, the index scales by 4096 / 100: 50 gives 2048 and 99.99 gives
// 4095. Values at or above 100, such as 1e30, clamp to 4095. Values below 0, NaN and both
// infinities give 0, as does a curve of 0 samples.
TEST(GraphMapping, SampleIndexesStayInsideTheCurve) {
    const GraphAxisPair pair = mappingPair(-1.0f, 0.0f, 100.0f, 0.0f, 1.0f);
    struct IndexCase {
        double value;
        int index;
    };
    const IndexCase cases[] = {{0.0, 0},     {99.99, 4095}, {100.0, 4095}, {50.0, 2048}, {kNaN, 0},
                               {1e30, 4095}, {-1e30, 0},    {-0.01, 0},    {kInf, 0},    {-kInf, 0}};
    for (const IndexCase& c : cases) EXPECT_EQ(sampleIndexOf(pair, c.value, 4096), c.index) << c.value;
    EXPECT_EQ(sampleIndexOf(pair, 50.0, 0), 0);
}

}  // namespace
}  // namespace tmn
