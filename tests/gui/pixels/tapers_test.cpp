/*
 * Tests knobAngle and the logarithmic and exponential knob tapers. For any curve the angle runs
 * from 225 degrees at 0 down to −45 at 1, a curve of zero gives the identity, and for positive
 * curves the exponential taper undoes the logarithmic one, which equals log((e^c − 1)·x + 1) / c.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "gui/pixels/tapers.h"

namespace tmn::test {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

TEST(Tapers, KnobAngleTravelsFrom225DegreesDownTo45BelowZero) {
    for (double curve : {-1.0, 0.0, 2.5}) {
        EXPECT_NEAR(knobAngle(0.0, curve), 225.0 * kDegree, 2e-4) << curve;
        EXPECT_NEAR(knobAngle(1.0, curve), -45.0 * kDegree, 2e-4) << curve;
    }
    // With curve −1 the midpoint lands halfway along the 270-degree sweep, at 90 degrees.
    EXPECT_NEAR(knobAngle(0.5, -1.0), 90.0 * kDegree, 2e-4);
}

TEST(Tapers, CurveZeroIsLinearWithoutDividingByZero) {
    for (double x : {0.0, 0.25, 0.5, 1.0}) {
        EXPECT_EQ(logarithmicKnobTaper(x, 0.0), x);
        EXPECT_EQ(exponentialKnobTaper(x, 0.0), x);
        EXPECT_EQ(logarithmicKnobTaper(x, -1.0), x);
    }
    // Curve −1 passes 1.5 through unchanged, while curve 0 clamps it to 1.
    EXPECT_EQ(exponentialKnobTaper(1.5, -1.0), 1.5) << "a negative curve does not clamp";
    EXPECT_EQ(exponentialKnobTaper(1.5, 0.0), 1.0);
}

TEST(Tapers, ExponentialIsTheInverseOfLogarithmic) {
    for (double curve : {0.5, 3.0, 8.0})
        for (double x : {0.0, 0.1, 0.5, 0.9, 1.0}) {
            // Round trips must come back within 1e-12 at both ends and in between.
            EXPECT_NEAR(exponentialKnobTaper(logarithmicKnobTaper(x, curve), curve), x, 1e-12);
            EXPECT_NEAR(logarithmicKnobTaper(x, curve), std::log((std::exp(curve) - 1.0) * x + 1.0) / curve, 1e-12);
        }
}

}  // namespace
}  // namespace tmn::test
