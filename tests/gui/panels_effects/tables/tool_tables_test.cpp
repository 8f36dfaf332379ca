#include <gtest/gtest.h>

#include <cstddef>

#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/tube_tint.h"
#include "modules/tools/utl_tonestack.h"
#include "modules/tools/utl_tube.h"

namespace tmn::test {
namespace {

using panels::TubeTint;
using panels::tubeTintOf;

// The tint's arguments: hue 0.05 - 0.001 h from the identity's lowest seven bits, factor 1.1 - 0.002 r from the
// random number modulo 100; two panels whose inputs differ get different arguments.
TEST(ToolTables, TubeTintFollowsItsInputs) {
    struct TintCase {
        std::uintptr_t identity;
        int random;
        float hue;
        float factor;
    };
    const TintCase cases[] = {
        {0, 0, 0.05f, 1.1f},
        {127, 99, 0.05f - 0.127f, 1.1f - 0.198f},
        {128 + 5, 100, 0.045f, 1.1f},
        {0x7ff3, 250, 0.05f - 0.115f, 1.0f},
        {64, -7, 0.05f - 0.064f, 1.1f - 0.014f},
    };
    for (const TintCase& c : cases) {
        SCOPED_TRACE(c.identity);
        const TubeTint tint = tubeTintOf({c.identity, c.random});
        EXPECT_FLOAT_EQ(tint.hue, c.hue);
        EXPECT_EQ(tint.saturation, 0.0f);
        EXPECT_EQ(tint.lightness, 0.0f);
        EXPECT_FLOAT_EQ(tint.factor, c.factor);
    }
    EXPECT_NE(tubeTintOf({3, 10}), tubeTintOf({90, 55}));
    EXPECT_NE(tubeTintOf({3, 10}), tubeTintOf({3, 11}));
    EXPECT_EQ(tubeTintOf({3, 10}), tubeTintOf({3 + 128, 110})) << "only the bits and the remainder count";
}

// The tube panel edits the stage record at offset 4 with its one live stage; the tone-stack panel the record at the
// start of the block. Each registers its one component in column 1 and advances once; neither editor button is kept
// in a field.
TEST(ToolTables, TestToolsRegisterTheirComponent) {
    const panels::PanelSpec& tube = panels::utlTubeGuiSpec();
    ASSERT_EQ(tube.tweaks.size(), 1u);
    EXPECT_EQ(tube.tweaks[0].kind, panels::TweakKind::Tube);
    EXPECT_STREQ(tube.tweaks[0].label, "Single tube stage");
    EXPECT_EQ(tube.tweaks[0].recordOffset, static_cast<int>(offsetof(UtlTubePresetData, stage)));
    EXPECT_EQ(tube.tweaks[0].recordOffset, 4);
    EXPECT_EQ(tube.tweaks[0].live, 1);
    EXPECT_EQ(tube.endColumn, 2);
    const panels::PanelSpec& tonestack = panels::utlTonestackGuiSpec();
    ASSERT_EQ(tonestack.tweaks.size(), 1u);
    EXPECT_EQ(tonestack.tweaks[0].kind, panels::TweakKind::Tonestack);
    EXPECT_STREQ(tonestack.tweaks[0].label, "Tonestack");
    EXPECT_EQ(tonestack.tweaks[0].recordOffset, 0);
    EXPECT_EQ(tonestack.endColumn, 2);
    for (const panels::PanelSpec* spec : {&tube, &tonestack}) {
        SCOPED_TRACE(spec->moduleName);
        EXPECT_EQ(spec->tweaks[0].column, 1);
        const panels::ControlRow& button = spec->controls.back();
        EXPECT_EQ(button.binding, panels::Binding::Dialog);
        EXPECT_FALSE(button.lookedUp);
    }
    EXPECT_STREQ(tube.controls.back().resource, "IDS_TUBE");
    EXPECT_STREQ(tonestack.controls.back().resource, "IDS_TONESTACK");
}

}  // namespace
}  // namespace tmn::test
