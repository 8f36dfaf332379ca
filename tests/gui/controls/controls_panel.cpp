/*
 * A fixture that shows the test controls panel in a window and binds panel handlers to record each
 * scroll, button, menu and right-click event in events. Tests can then drive the controls with the
 * mouse and check what the panel received.
 */
#include "tests/gui/controls/controls_panel.h"

namespace tmn::test {

ControlsPanelTest::ControlsPanelTest() {
    window = std::make_unique<PanelWindow>("IDS_TEST_CONTROLS_PANEL", tallPanelBackground(200), wxPoint(20, 300));
    wxWindow* panel = window->panel;
    // The knob's value is read inside the handler, at the moment the event arrives, and is -1 when
    // the source is not a knob. onScroll, if set, sees each entry as soon as it is recorded.
    panel->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent& event) {
        auto* knob = dynamic_cast<qwxKnob*>(event.GetEventObject());
        events.scrolls.push_back(
            {event.GetId(), event.GetPosition(), event.GetEventObject(), knob ? knob->getValue() : -1.0f});
        if (events.onScroll) events.onScroll(events.scrolls.back());
    });
    panel->Bind(wxEVT_BUTTON, [this, panel](wxCommandEvent& event) {
        // The button is looked up by the event's id on the panel, so the state recorded is the
        // control's state at dispatch.
        auto* source = dynamic_cast<qwxPushButton*>(panel->FindWindow(event.GetId()));
        events.buttons.push_back({event.GetId(), event.GetEventObject(), source && source->state()});
    });
    panel->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        events.menus.push_back({event.GetId(), event.GetEventObject()});
    });
    panel->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) { events.rightDowns.push_back(event.GetPosition()); });
}

ControlsPanelTest::~ControlsPanelTest() {
    // Releases any press left held by drag(..., false), and hides the knob's value tip if a shared
    // tip exists.
    mouseUp();
    if (qwxControl::sharedTip()) window->find<qwxKnob>("IDS_TEST_KNOB_MIDI")->hideValueTip();
}

wxPoint ControlsPanelTest::centreOf(wxWindow& control) {
    const wxSize size = control.GetClientSize();
    // The client-area centre is converted to screen coordinates.
    return control.ClientToScreen(wxPoint(size.x / 2, size.y / 2));
}

void ControlsPanelTest::drag(wxPoint from, int steps, wxPoint step, bool release) {
    // Moves first so the press lands at from.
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
