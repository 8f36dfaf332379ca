/*
 * Checks engineeringFormat, which scales a value into a step and appends u, m, nothing, k, M or G.
 * It prints one decimal by default or uses a given format. Negative values mirror positive ones,
 * WithoutMicro keeps small values in the m step, and non-finite values print without a letter.
 */
#include "gui/models/engineering_format.h"

#include <gtest/gtest.h>

namespace tmn {
namespace {

struct EngineeringCase {
    double value;
    const char* text;
};

TEST(EngineeringFormat, EachStepScalesAndNamesTheValueBothSigns) {
    const EngineeringCase cases[] = {{0.0, "0.0"},     {0.0005, "500.0u"}, {0.5, "500.0m"}, {5.0, "5.0"},
                                     {5000.0, "5.0k"}, {5e6, "5.0M"},      {5e9, "5.0G"}};
    for (const EngineeringCase& c : cases) {
        EXPECT_EQ(engineeringFormat(c.value), c.text) << c.value;
        // Zero's negation must still print as "0.0", not "-0.0".
        const std::string negative = c.value == 0.0 ? "0.0" : std::string("-") + c.text;
        EXPECT_EQ(engineeringFormat(-c.value), negative) << -c.value;
    }
}

TEST(EngineeringFormat, StepBoundariesAndFormats) {
    EXPECT_EQ(engineeringFormat(0.001), "1.0m");
    EXPECT_EQ(engineeringFormat(1.0), "1.0");
    EXPECT_EQ(engineeringFormat(1000.0), "1.0k");
    EXPECT_EQ(engineeringFormat(0.25, "%.2f"), "250.00m");
    // G is the last step and has no upper cap, so a huge value prints every digit followed by G.
    EXPECT_EQ(engineeringFormat(-3.4028235e38), "-340282350000000031688927215616.0G");
}

TEST(EngineeringFormat, XAxisLabelsHaveNoMicroStep) {
    // Without the micro step, 0.0005 stays in m as 0.5 rather than becoming 500.0u.
    EXPECT_EQ(engineeringFormat(0.0005, "%.1f", EngineeringSteps::WithoutMicro), "0.5m");
    EXPECT_EQ(engineeringFormat(-0.0005, "%.1f", EngineeringSteps::WithoutMicro), "-0.5m");
    EXPECT_EQ(engineeringFormat(5000.0, "%.1f", EngineeringSteps::WithoutMicro), "5.0k");
}

TEST(EngineeringFormat, NonFiniteValuesPrintWithoutSuffix) {
    EXPECT_EQ(engineeringFormat(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(engineeringFormat(-std::numeric_limits<double>::infinity()), "-inf");
}

}  // namespace
}  // namespace tmn
