#include <gtest/gtest.h>

#include <cmath>

#include "dsp/amp_blocks/diode.h"

namespace tmn::test {
namespace {

// The amplifier family's clipping step takes the sign of its input, with exactly 0 on the positive branch.
TEST(AmpFamilySignedClip, SignAtMinusXZeroAndPlusX) {
    DiodeSettings settings{};
    qwxDiode::setTypeDefaults(7, &settings);
    qwxDiode diode;
    diode.prepare(&settings);
    for (float x : {0.05f, 0.7f, 3.0f, 40.0f}) {
        const float table = diode.clippingTable().lookup(x);
        EXPECT_GT(table, 0.0f) << x;
        EXPECT_EQ(diode.clipPositiveAtZero(x), table) << x;
        EXPECT_EQ(diode.clipPositiveAtZero(-x), -table) << x;
    }
    EXPECT_EQ(diode.clipPositiveAtZero(0.0f), diode.clippingTable().lookup(0.0f));
    EXPECT_FALSE(std::signbit(diode.clipPositiveAtZero(0.0f))) << "0 takes the positive branch";
    EXPECT_TRUE(std::signbit(diode.clip(0.0f))) << "unlike the diode's own step";
}

}  // namespace
}  // namespace tmn::test
