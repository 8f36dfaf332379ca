#include <gtest/gtest.h>

#include <string>

#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/splitter_blend.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

using panels::Binding;
using panels::ControlKind;

// The branch shares as the merge panel writes them, from the worked values and the limits; a mix that is not finite
// shows as 0 and a huge one is limited to the int range, with no undefined conversion on the way (UBSan).
TEST(SplitterTables, BlendTextShowsTheBranchShares) {
    struct BlendCase {
        float mix;
        const char* text;
    };
    const BlendCase cases[] = {
        {0.0f, "100/0"},
        {100.0f, "0/100"},
        {49.9f, "51/49"},
        {30.0f, "70/30"},
        {50.0f, "50/50"},
        {99.99f, "1/99"},
        {-0.5f, "100/0"},
        {-12.7f, "112/-12"},
        {150.0f, "-50/150"},
        {kNaN, "100/0"},
        {kInf, "100/0"},
        {-kInf, "100/0"},
        {1e30f, "-2147483547/2147483647"},
        {-1e30f, "2147483748/-2147483648"},
    };
    for (const BlendCase& c : cases) EXPECT_EQ(panels::blendText(c.mix), c.text) << c.mix;
}

// Both branch markers run one panel class on one resource with its own background; they bind nothing, show no
// buttons (their y is 4) and register nothing. The merger binds the pans, the blend (its own handler) and the
// inversion, and writes the shares beside the blend.
TEST(SplitterTables, FacesFollowTheirTables) {
    for (const panels::PanelSpec* spec : {&panels::utlSplitterAGuiSpec(), &panels::utlSplitterBGuiSpec()}) {
        SCOPED_TRACE(spec->moduleName);
        EXPECT_STREQ(spec->className, "utl_splitter_a_gui");
        EXPECT_EQ(spec->resource, "IDS_UTL_SPLITTER_GUI");
        EXPECT_EQ(spec->background, std::string(spec->moduleName) + "_background.jpg");
        EXPECT_EQ(spec->enableButtonY, 4);
        EXPECT_FALSE(spec->hasTweakComponents);
        ASSERT_EQ(spec->controls.size(), 1u);
        EXPECT_STREQ(spec->controls[0].resource, "IDS_SAY_CHAIN");
        EXPECT_EQ(spec->controls[0].kind, ControlKind::Text);
        EXPECT_EQ(spec->controls[0].binding, Binding::Display);
        EXPECT_EQ(spec->controls[0].parameterId, -1);
    }
    const panels::PanelSpec& merge = panels::utlSplitterMergeGuiSpec();
    EXPECT_EQ(merge.resource, "IDS_UTL_SPLITTER_MERGE_GUI");
    EXPECT_FALSE(merge.hasTweakComponents);
    struct MergeRowCase {
        const char* resource;
        Binding binding;
        int id;
    };
    const MergeRowCase rows[] = {{"IDS_PAN_A", Binding::Value, 230},
                                 {"IDS_PAN_B", Binding::Value, 231},
                                 {"IDS_MIX", Binding::Special, 141},
                                 {"IDS_INVERT", Binding::Switch, 19},
                                 {"IDS_SAY_BLEND", Binding::Display, 141}};
    ASSERT_EQ(merge.controls.size(), std::size(rows));
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        EXPECT_STREQ(merge.controls[k].resource, rows[k].resource);
        EXPECT_EQ(merge.controls[k].binding, rows[k].binding) << rows[k].resource;
        EXPECT_EQ(merge.controls[k].parameterId, rows[k].id) << rows[k].resource;
    }
}

}  // namespace
}  // namespace tmn::test
