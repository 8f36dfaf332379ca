#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "gui/panels/tables/dynamics_meter.h"
#include "gui/panels/tables/panel_tables.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

using panels::Binding;
using panels::ControlKind;
using panels::PanelSpec;

// The reference figures: each module's report shown at k x report, rising with compression.
TEST(DynamicsTables, MeterShowsKTimesTheReport) {
    struct MeterCase {
        const char* module;
        float reported;
        float shown;
    };
    const MeterCase cases[] = {
        {"compressor2", 12.0f, 0.5f}, {"compressor_tube", 12.0f, 0.25f}, {"compressor_simple", -6.0f, 0.25f},
        {"limiter", -12.0f, 0.5f},    {"compressor2", 0.0f, 0.0f},       {"limiter", 0.0f, 0.0f},
    };
    for (const MeterCase& c : cases) {
        SCOPED_TRACE(c.module);
        const float k = panels::dynamicsMeterScale(c.module);
        EXPECT_FLOAT_EQ(panels::dynamicsMeterValue(k, c.reported, true), c.shown);
        EXPECT_EQ(panels::dynamicsMeterValue(k, c.reported, false), 0.0f) << "bypassed shows 0";
    }
    EXPECT_EQ(panels::dynamicsMeterScale("compressor2"), 0.041666668f);
    EXPECT_EQ(panels::dynamicsMeterScale("compressor_tube"), 0.020833334f);
    EXPECT_EQ(panels::dynamicsMeterScale("compressor_simple"), -0.041666668f);
    EXPECT_EQ(panels::dynamicsMeterScale("limiter"), -0.041666668f);
    EXPECT_EQ(panels::dynamicsMeterScale("amp_01"), 0.0f);
}

// A silent compressor reports the lowest float and the meter stays finite; a report that is not a number shows 0 and
// an infinite one the largest float of its sign, which the meter's range limits.
TEST(DynamicsTables, MeterValueStaysFinite) {
    const float k = panels::dynamicsMeterScale("compressor_simple");
    const float largest = std::numeric_limits<float>::max();
    EXPECT_FLOAT_EQ(panels::dynamicsMeterValue(k, -largest, true), largest / 24.0f);
    EXPECT_EQ(panels::dynamicsMeterValue(k, kNaN, true), 0.0f);
    EXPECT_EQ(panels::dynamicsMeterValue(k, -kInf, true), largest);
    EXPECT_EQ(panels::dynamicsMeterValue(k, kInf, true), -largest);
    EXPECT_EQ(panels::dynamicsMeterValue(k, kInf, false), 0.0f);
}

// The member table: controls in field order with their ids, the meter last over 0..1, the backgrounds (the pedal
// compressor's is "comp_simple_background.jpg"), the tweak buttons (none on the limiter) and the tube compressor's
// two valves and transformer.
TEST(DynamicsTables, MembersFollowTheirTable) {
    struct DynamicsFaceCase {
        const PanelSpec& spec;
        std::vector<int> ids;
        const char* background;
        bool tweakButton;
        std::vector<int> tweakOffsets;
        int endColumn;
    };
    const DynamicsFaceCase cases[] = {
        {panels::compressor2GuiSpec(), {110, 111, 206, 207, 113}, "compressor2_background.jpg", true, {}, 0},
        {panels::compressorTubeGuiSpec(),
         {110, 111, 206, 207, 113, 208, 19},
         "compressor_tube_background.jpg",
         true,
         {16, 196, 376},
         3},
        {panels::compressorSimpleGuiSpec(), {110, 111, 112, 113}, "comp_simple_background.jpg", true, {}, 0},
        {panels::limiterGuiSpec(), {111, 112, 113}, "limiter_background.jpg", false, {}, 0},
    };
    for (const DynamicsFaceCase& c : cases) {
        SCOPED_TRACE(c.spec.moduleName);
        EXPECT_EQ(c.spec.background, c.background);
        EXPECT_EQ(c.spec.resource, panels::defaultResourceName(c.spec.moduleName));
        EXPECT_EQ(c.spec.hasTweakComponents, c.tweakButton);
        EXPECT_EQ(c.spec.greying, panels::Greying::Base);
        ASSERT_EQ(c.spec.controls.size(), c.ids.size() + 1);
        for (size_t k = 0; k < c.ids.size(); ++k) EXPECT_EQ(c.spec.controls[k].parameterId, c.ids[k]) << k;
        const panels::ControlRow& meter = c.spec.controls.back();
        EXPECT_STREQ(meter.resource, "IDS_PROGRESS_COMPRESSION");
        EXPECT_EQ(meter.kind, ControlKind::Progress);
        EXPECT_EQ(meter.binding, Binding::Display);
        EXPECT_TRUE(meter.hasRange);
        EXPECT_EQ(meter.minimum, 0.0f);
        EXPECT_EQ(meter.maximum, 1.0f);
        std::vector<int> offsets;
        for (const panels::TweakRow& row : c.spec.tweaks) offsets.push_back(row.recordOffset);
        EXPECT_EQ(offsets, c.tweakOffsets);
        EXPECT_EQ(c.spec.endColumn, c.endColumn);
    }
    const PanelSpec& tube = panels::compressorTubeGuiSpec();
    EXPECT_EQ(tube.controls[6].binding, Binding::Switch);
    EXPECT_EQ(tube.tweaks[0].column, 1);
    EXPECT_STREQ(tube.tweaks[0].label, "Input stage");
    EXPECT_EQ(tube.tweaks[0].live, 0);
    EXPECT_EQ(tube.tweaks[1].column, 2);
    EXPECT_STREQ(tube.tweaks[1].label, "Output stage");
    EXPECT_EQ(tube.tweaks[2].kind, panels::TweakKind::OutputTransformer);
    EXPECT_EQ(tube.tweaks[2].column, panels::kTopRow);
}

}  // namespace
}  // namespace tmn::test
