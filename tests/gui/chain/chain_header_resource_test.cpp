/*
 * Loads the chain header and empty panel resources over their background pictures and checks them
 * against the skin layout table. For each slot in the header layout, the test finds the window by
 * its id, requires the exact rectangle the slot gives, and checks that the window's class matches
 * the slot's kind. A stored screenshot then checks the drawn result. The empty panel test checks
 * only its size.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/setup/process_folders.h"
#include "gui/controls/drop_down.h"
#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/controls/simple_progress.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/skin/chain_header_layout.h"
#include "tests/gui/harness/background_panel.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {
namespace {

// The header resource over its background: every control of the layout sits on the well the background draws for it.
TEST(ChainHeaderResourceTest, EveryControlSitsOnItsWell) {
    PanelWindow window("IDS_CHAINHEADERPANEL", loadBitmap(dataFolder() + "/skins/chainHeader_background.jpg"),
                       wxPoint(0, 0));
    ASSERT_EQ(window.panel->GetClientSize(), wxSize(750, 96));
    for (const skin::HeaderSlot& slot : skin::kChainHeaderLayout) {
        SCOPED_TRACE(slot.id);
        auto* control = window.find<wxWindow>(slot.id);
        ASSERT_NE(control, nullptr);
        // Position and size must both match the slot, so a moved resource or an edited layout
        // fails here.
        EXPECT_EQ(control->GetRect(), wxRect(slot.x, slot.y, slot.width, slot.height));
        // The dynamic_cast is non-null only when the control is of the class the slot's kind
        // names.
        switch (slot.kind) {
        case skin::HeaderControl::Knob:
            EXPECT_NE(dynamic_cast<qwxKnob*>(control), nullptr);
            break;
        case skin::HeaderControl::Button:
            EXPECT_NE(dynamic_cast<qwxPushButton*>(control), nullptr);
            break;
        case skin::HeaderControl::DropDown:
            EXPECT_NE(dynamic_cast<qwxDropDown*>(control), nullptr);
            break;
        case skin::HeaderControl::Meter:
            EXPECT_NE(dynamic_cast<qwxSimpleProgress*>(control), nullptr);
            break;
        }
    }
    EXPECT_TRUE(expectScreenshot("chain_header_resource", *window.panel));
}

TEST(ChainHeaderResourceTest, EmptyPanelIsAColumnSlot) {
    PanelWindow window("IDS_EMPTYPANEL", loadBitmap(dataFolder() + "/skins/empty_above.jpg"), wxPoint(0, 0));
    // The 750-pixel width matches the header's width, so the empty panel fills a full column slot.
    EXPECT_EQ(window.panel->GetClientSize(), wxSize(750, 64));
}

}  // namespace
}  // namespace tmn::test
