/*
 * Sets up the shared fixture for the second control panel: it opens the panel resource in a frame,
 * records each thumb-track scroll event the panel gets and offers a drag helper. The destructor
 * releases the mouse, so a drag left unreleased does not carry over into the next test.
 */
#include "tests/gui/controls2/controls2_panel.h"

#include "engine/setup/process_folders.h"
#include "gui/controls/wx_bitmap.h"

namespace tmn::test {

qwxBitmap skinImage(const std::string& name) { return loadBitmap(dataFolder() + "/skins/" + name); }

Controls2PanelTest::Controls2PanelTest() {
    window = std::make_unique<PanelWindow>("IDS_TEST_CONTROLS2_PANEL", tallPanelBackground(260), wxPoint(20, 300));
    window->panel->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent& event) {
        scrolls.push_back({event.GetId(), event.GetPosition(), event.GetEventObject()});
    });
}

Controls2PanelTest::~Controls2PanelTest() { mouseUp(); }

void Controls2PanelTest::drag(wxPoint from, int steps, wxPoint step, bool release) {
    mouseMoveTo(from);
    mouseDown();
    wxPoint at = from;
    for (int i = 0; i < steps; ++i) {
        at += step;
        mouseMoveTo(at);
    }
    if (release) mouseUp();
}

}  // namespace tmn::test
