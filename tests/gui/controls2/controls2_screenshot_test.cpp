#include "gui/controls/simple_progress.h"
#include "gui/controls/slider.h"
#include "gui/controls/text_display.h"
#include "tests/gui/controls2/controls2_panel.h"

namespace tmn::test {
namespace {

class Controls2Screenshot : public Controls2PanelTest {
protected:
    Controls2Screenshot() { mouseMoveTo(wxPoint(1200, 1000)); }

    void paintAll() {
        for (wxWindow* child : window->panel->GetChildren()) waitForPaint(*child);
        pumpUntilIdle();
    }
};

TEST_F(Controls2Screenshot, RestChangedAndDisabled) {
    paintAll();
    EXPECT_TRUE(expectScreenshot("controls2_panel_rest", *window->panel));

    for (wxWindow* child : window->panel->GetChildren())
        if (auto* slider = dynamic_cast<qwxSlider*>(child)) {
            const ControlValue& model = slider->valueModel().model();
            slider->setValue(model.valueFromPosition(0.8));
        } else if (auto* meter = dynamic_cast<qwxSimpleProgress*>(child)) {
            meter->setValue(-6.0);
        } else if (auto* display = dynamic_cast<qwxTextDisplay*>(child)) {
            display->setRow(0, "Crunch Lead");
            display->setRow(1, "Bank 2, program 14");
            display->setRow(2, "48 kHz, 128 frames");
        }
    paintAll();
    EXPECT_TRUE(expectScreenshot("controls2_panel_changed", *window->panel));

    for (wxWindow* child : window->panel->GetChildren()) child->Disable();
    paintAll();
    EXPECT_TRUE(expectScreenshot("controls2_panel_disabled", *window->panel));
}

}  // namespace
}  // namespace tmn::test
