#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "tests/gui/harness/background_panel.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {

// What the test panel's handlers saw, in order.
struct PanelEvents {
    struct Scroll {
        int id;
        int payload;
        wxObject* object;
        float valueRead;  // the knob's value as the handler read it
    };
    struct Button {
        int id;
        wxObject* object;
        bool stateRead;  // the button's state as the handler read it
    };
    struct Menu {
        int id;
        wxObject* object;
    };
    std::vector<Scroll> scrolls;
    std::vector<Button> buttons;
    std::vector<Menu> menus;
    std::vector<wxPoint> rightDowns;  // panel coordinates
    std::function<void(const Scroll&)> onScroll;
};

// The "IDS_TEST_CONTROLS_PANEL" resource in a frame, with handlers that record what the controls send.
class ControlsPanelTest : public ::testing::Test {
protected:
    ControlsPanelTest();
    ~ControlsPanelTest() override;

    qwxKnob* knob(const char* name) { return window->find<qwxKnob>(name); }
    qwxPushButton* button(const char* name) { return window->find<qwxPushButton>(name); }
    // Centre of a window on the screen.
    static wxPoint centreOf(wxWindow& window);
    // Presses at `from`, moves `steps` times by `step`, releases (unless `release` is false).
    static void drag(wxPoint from, int steps, wxPoint step, bool release = true);

    std::unique_ptr<PanelWindow> window;
    PanelEvents events;
};

}  // namespace tmn::test
