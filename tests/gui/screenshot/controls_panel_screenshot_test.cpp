/*
 * Screenshot test over a panel of twelve controls loaded from IDS_TEST_CONTROLS_PANEL. It captures
 * the panel at rest, then turns each knob to an end, sets two buttons, hovers over a third and
 * captures again. It then checks that every changed pixel lies inside a changed control and that
 * each of those controls changed. Finally it disables every control and captures a third time.
 */
#include <vector>

#include <gtest/gtest.h>

#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "tests/gui/harness/background_panel.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {
namespace {

class ControlsPanelScreenshot : public ::testing::Test {
protected:
    ControlsPanelScreenshot() : window("IDS_TEST_CONTROLS_PANEL", tallPanelBackground(200), wxPoint(0, 0)) {
        // The pointer goes to a fixed point first, so the rest capture doesn't depend on where an
        // earlier test left it.
        mouseMoveTo(wxPoint(900, 700));
    }

    // Collects, in child order, the panel's direct children that are qwxControls; it is called
    // again each time rather than cached.
    std::vector<qwxControl*> controls() {
        std::vector<qwxControl*> all;
        for (wxWindow* child : window.panel->GetChildren())
            if (auto* control = dynamic_cast<qwxControl*>(child)) all.push_back(control);
        return all;
    }

    PanelWindow window;
};

TEST_F(ControlsPanelScreenshot, RestChangedAndDisabled) {
    ASSERT_EQ(controls().size(), 12u);
    for (qwxControl* control : controls()) waitForPaint(*control);
    EXPECT_TRUE(expectScreenshot("controls1_panel_rest", *window.panel));
    const qwxBitmap rest = grabFromServer(*window.panel);

    std::vector<wxRect> changed;
    for (qwxControl* control : controls()) {
        if (auto* knob = dynamic_cast<qwxKnob*>(control)) {
            // An inverted value model is set to its minimum instead of its maximum.
            knob->setValue(knob->valueModel().inverted() ? knob->valueModel().minimum() : knob->valueModel().maximum());
            changed.push_back(knob->GetRect());
        }
    }
    auto* sticky = window.find<qwxPushButton>("IDS_TEST_BUTTON_STICKY");
    auto* second = window.find<qwxPushButton>("IDS_TEST_BUTTON_GROUP_2");
    auto* hover = window.find<qwxPushButton>("IDS_TEST_BUTTON_HOVER");
    sticky->setState(true, false);
    second->setState(true, false);
    // The hover button's state is not set, but it goes into changed because the pointer moves over
    // it next.
    for (wxWindow* changedButton : std::initializer_list<wxWindow*>{sticky, second, hover})
        changed.push_back(changedButton->GetRect());
    // The button centre is turned into screen coordinates, since mouseMoveTo takes a screen point
    // here.
    mouseMoveTo(hover->ClientToScreen(wxPoint(hover->GetSize().x / 2, hover->GetSize().y / 2)));
    for (qwxControl* control : controls()) waitForPaint(*control);
    EXPECT_TRUE(expectScreenshot("controls1_panel_changed", *window.panel));
    const qwxBitmap after = grabFromServer(*window.panel);
    // The grabs must match in size before they can be compared pixel by pixel.
    ASSERT_EQ(after.width(), rest.width());
    ASSERT_EQ(after.height(), rest.height());
    // Counts differing pixels per changed rectangle; a pixel inside overlapping rectangles counts
    // for each of them.
    std::vector<int> differing(changed.size(), 0);
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (after.at(x, y) == rest.at(x, y)) continue;
            bool inside = false;
            for (size_t i = 0; i < changed.size(); ++i)
                if (changed[i].Contains(x, y)) {
                    inside = true;
                    ++differing[i];
                }
            EXPECT_TRUE(inside) << "pixel (" << x << ", " << y << ") changed outside the changed controls";
        }
    // Each changed control must show at least one differing pixel, so a change that draws nothing
    // fails.
    for (size_t i = 0; i < changed.size(); ++i) EXPECT_GT(differing[i], 0) << "control " << i << " changed";

    // The pointer leaves the hover button before disabling, so the disabled capture shows no
    // hover.
    mouseMoveTo(wxPoint(900, 700));
    for (qwxControl* control : controls()) control->Disable();
    for (qwxControl* control : controls()) waitForPaint(*control);
    EXPECT_TRUE(expectScreenshot("controls1_panel_disabled", *window.panel));
}

}  // namespace
}  // namespace tmn::test
