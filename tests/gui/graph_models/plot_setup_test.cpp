/*
 * Tests the plot setup helpers. plotRange gives a range over an array's finite values with
 * headroom, configurePlot loads one or two arrays into curves 0 and 1 of a GraphModel with their
 * pair texts, taper and colours, and responsePlot turns a Bode response into PlotArrays. Results
 * are checked through the model's fields and through planCurve.
 */
#include "gui/models/plot_setup.h"

#include <vector>

#include <gtest/gtest.h>

#include "gui/models/graph_layers.h"
#include "tests/support/non_finite.h"

namespace tmn {
namespace {

TEST(PlotSetup, RangesGetATenthOfHeadroomAndSkipNonFiniteValues) {
    struct RangeSetupCase {
        const char* what;
        std::vector<float> values;
        float minimum;
        float maximum;
    };
    const RangeSetupCase cases[] = {
        {"ramp", {0.0f, 5.0f, 10.0f}, -1.0f, 11.0f},
        {"constant", {3.0f, 3.0f}, 3.0f, 3.0f},
        {"empty", {}, 0.0f, 0.0f},
        {"NaN inside", {test::kNaN, 2.0f, test::kInf, 4.0f, -test::kInf}, 1.8f, 4.2f},
        {"all non-finite", {test::kNaN, test::kInf}, 0.0f, 0.0f},
    };
    for (const RangeSetupCase& c : cases) {
        // The expected values show that an empty or all non-finite array gives 0..0.
        const PlotRange range = plotRange(c.values.data(), static_cast<unsigned>(c.values.size()));
        EXPECT_FLOAT_EQ(range.minimum, c.minimum) << c.what;
        EXPECT_FLOAT_EQ(range.maximum, c.maximum) << c.what;
    }
}

TEST(PlotSetup, OneArrayLeavesThePairOfTheSecondEmpty) {
    GraphModel model;
    const std::vector<float> values = {1.0f, 2.0f, 3.0f};
    // One array: count 3, x maximum 22050 and no second array, followed by the texts for y, the
    // second y and x.
    configurePlot(model, {values.data(), 3, 22050.0f, nullptr, "dB", "Radians", "Hz"});
    EXPECT_TRUE(model.curves[0].holdsData());
    EXPECT_EQ(model.curves[0].colour, (Rgb{0, 0, 0}));
    EXPECT_FALSE(model.curves[1].holdsData());
    EXPECT_EQ(model.pairs[0].yText, "dB");
    EXPECT_EQ(model.pairs[0].xText, "Hz");
    EXPECT_EQ(model.pairs[0].xMaximum, 22050.0f);
    // configurePlot set this taper of 8.
    EXPECT_EQ(model.pairs[0].xTaper, 8.0f);
    EXPECT_TRUE(model.pairs[1].yText.empty());
    EXPECT_FALSE(model.pairs[1].axisColourSet);
    EXPECT_TRUE(model.rangesChanged);
}

TEST(PlotSetup, SecondArrayTakesItsColoursOnPairOne) {
    GraphModel model;
    const std::vector<float> values = {1.0f, 2.0f};
    const std::vector<float> values2 = {-1.0f, 1.0f};
    configurePlot(model, {values.data(), 2, 1.0f, values2.data(), "dB", "Radians", "Hz"});
    // The second curve is drawn red on pair 1.
    EXPECT_EQ(model.curves[1].colour, (Rgb{170, 50, 50}));
    EXPECT_EQ(model.curves[1].axis, 1);
    EXPECT_TRUE(model.pairs[1].axisColourSet);
    EXPECT_EQ(model.pairs[1].axisColour, (Rgb{160, 80, 80}));
    EXPECT_EQ(model.pairs[1].yText, "Radians");
    // Span 2 of -1..1, less a tenth, gives -1.2.
    EXPECT_FLOAT_EQ(model.pairs[1].yMinimum, -1.2f);
    // The pair's axis colour, not the curve's own colour, reaches the plan.
    EXPECT_EQ(planCurve(model, 1, 400, 300).colour, (Rgb{160, 80, 80}));
}

TEST(PlotSetup, ConstantArrayDrawsAFlatLine) {
    GraphModel model;
    const std::vector<float> values(300, 7.0f);
    configurePlot(model, {values.data(), 300, 1.0f, nullptr, "", "", ""});
    const CurvePlan plan = planCurve(model, 0, 512, 400);
    ASSERT_EQ(plan.runs.size(), 1u);
    // The middle of the curves' rows 0..309.
    for (size_t i = 1; i < plan.runs[0].points.size(); i += 2) EXPECT_EQ(plan.runs[0].points[i], 154.5f);
}

TEST(PlotSetup, ResponsePlotCopiesBinOneIntoBinZero) {
    qwxBodeFlogger::Response response{{5.0f, 6.0f, 7.0f}, {0.0f, -0.5f, -1.0f}};
    // The x maximum is half the sample rate: 48000 gives 24000.
    const PlotArrays arrays = responsePlot(response, 48000.0f);
    // Bin 0 is overwritten with bin 1 in the caller's response, in place.
    EXPECT_EQ(response.magnitude[0], 6.0f);
    EXPECT_EQ(response.phase[0], -0.5f);
    // The arrays point into the response's storage, so the response must outlive them.
    EXPECT_EQ(arrays.values, response.magnitude.data());
    EXPECT_EQ(arrays.values2, response.phase.data());
    EXPECT_EQ(arrays.count, 3u);
    EXPECT_EQ(arrays.xMaximum, 24000.0f);
    EXPECT_EQ(arrays.yText, "dB");
    EXPECT_EQ(arrays.yText2, "Radians");
    EXPECT_EQ(arrays.xText, "Hz");
}

}  // namespace
}  // namespace tmn
