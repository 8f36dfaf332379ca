/*
 * Runs the shared table-panel checks over the five amp faces: building, sending ids, greying on
 * bypass, tweak lists and the factory. It then drags amp_01's gain knob and compares composed
 * panel images from before and after, to show that only the knob's pixels changed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/xrc/xmlres.h>

#include "engine/module/module_core.h"
#include "gui/controls/compose.h"
#include "gui/controls/knob.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/table_panel_cases.h"

namespace tmn::test {
namespace {

using panels::PanelSpec;

// Built once as a function-local static and shared by every test below.
const std::vector<const PanelSpec*>& ampPanelSpecs() {
    static const std::vector<const PanelSpec*> specs{&panels::amp01GuiSpec(), &panels::amp03GuiSpec(),
                                                     &panels::amp04GuiSpec(), &panels::amp05GuiSpec(),
                                                     &panels::amp06GuiSpec()};
    return specs;
}

TEST(AmpPanels, EveryFaceBuildsFromItsTable) { expectPanelsBuildFromTheirTables(ampPanelSpecs(), "panels_frame_"); }

TEST(AmpPanels, EveryControlSendsExactlyItsId) { expectBoundRowsSendExactlyTheirIds(ampPanelSpecs()); }

// Only amp_06 re-reads its knobs after greying.
TEST(AmpPanels, BypassGreysAndOnlyAmp06ReReads) {
    // The equality holds in both directions: amp_06 must refresh after greying, and every other
    // face must not.
    for (const PanelSpec* spec : ampPanelSpecs())
        EXPECT_EQ(spec->greying == panels::Greying::BaseThenRefresh, spec == &panels::amp06GuiSpec());
    // The callback runs for each shown amp; only amp_01 waits for idle and takes a screenshot of
    // its bypassed panel.
    expectBypassGreysAllButEnableAndTweak(ampPanelSpecs(), [](ShownModule& shown) {
        if (shown.module->OnGetName() != "amp_01") return;
        pumpUntilIdle();
        EXPECT_TRUE(expectScreenshot("panels_frame_amp_01_bypassed", *shown.panel()));
    });
}

TEST(AmpPanels, TweakListsFollowTheirTables) { expectTweakListsFollowTheirTables(ampPanelSpecs()); }

TEST(AmpPanels, TheFactoryMakesEachAmpsTablePanel) {
    for (const PanelSpec* spec : ampPanelSpecs()) expectTablePanelFor(spec->moduleName);
}

// A drag on "IDS_GAIN1" of amp_01 raises id 106 by the knob's share of the drag and changes only the knob's pixels.
TEST(AmpPanels, DraggingAmp01GainChangesOnlyTheKnob) {
    ShownModule shown("amp_01");
    TablePanel* panel = shown.tablePanel();
    ASSERT_NE(panel, nullptr);
    auto* knob = dynamic_cast<qwxKnob*>(panel->FindWindow(wxXmlResource::GetXRCID("IDS_GAIN1")));
    ASSERT_NE(knob, nullptr);
    // Setting 2 and refreshing gives the knob a known starting value before the drag.
    shown.module->setParameter(106, 2.0f);
    panel->refreshControls();
    pumpUntilIdle();
    // Waiting for the paint makes sure the "before" image shows the value 2.
    waitForPaint(*knob);
    const qwxBitmap before = composeFromBuffers(*panel);
    // Knob centre in screen coordinates, where the simulated mouse moves.
    const wxPoint centre = knob->GetScreenPosition() + wxPoint(knob->GetSize().x / 2, knob->GetSize().y / 2);
    mouseMoveTo(centre);
    mouseDown();
    // Three moves of 10 pixels up, 30 pixels in all.
    for (int step = 1; step <= 3; ++step) mouseMoveTo(centre + wxPoint(0, -10 * step));
    mouseUp();
    pumpUntilIdle();
    // Starting from 2, a rise of 3 gives 5, with 0.5 allowed for rounding.
    EXPECT_NEAR(shown.floatOf(106), 5.0f, 0.5f) << "30 pixels up raise a 0..10 knob by 3";
    EXPECT_EQ(panel->lastParameterId(), 106);
    const qwxBitmap after = composeFromBuffers(*panel);
    ASSERT_EQ(after.width(), before.width());
    ASSERT_EQ(after.height(), before.height());
    // GetPosition is relative to the knob's parent, and the comparison takes that as the origin of
    // the composed image.
    const wxRect knobRect(knob->GetPosition(), knob->GetSize());
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (!(after.at(x, y) == before.at(x, y))) ++(knobRect.Contains(x, y) ? inside : outside);
    EXPECT_GT(inside, 0);
    // No pixel outside the knob may change, and at least one inside must.
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(expectScreenshot("panels_frame_amp_01_dragged", *panel));
}

}  // namespace
}  // namespace tmn::test
