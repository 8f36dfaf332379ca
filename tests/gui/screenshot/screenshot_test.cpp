/*
 * Screenshot test of a small harness panel loaded from IDS_HARNESS_PANEL over empty_below.jpg. It
 * checks what the resource set on a text, a knob and a button, then captures the panel. It then
 * sets the knob to 32, waits for its repaint and checks that the grab changed only inside the
 * knob's rectangle, and somewhere in it.
 */
#include <memory>
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "engine/setup/process_folders.h"
#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/controls/static_text.h"
#include "gui/controls/wx_bitmap.h"
#include "tests/gui/harness/background_panel.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {
namespace {

class HarnessPanelScreenshot : public ::testing::Test {
protected:
    HarnessPanelScreenshot() {
        // The window is owned by the unique_ptr; panel points into it and stays valid while the
        // fixture lives.
        window = std::make_unique<PanelWindow>("IDS_HARNESS_PANEL", loadBitmap(dataFolder() + "/skins/empty_below.jpg"),
                                               wxPoint(0, 0));
        panel = window->panel;
    }

    template <typename Control>
    Control* find(const char* name) {
        return window->find<Control>(name);
    }

    std::unique_ptr<PanelWindow> window;
    BackgroundPanel* panel;
};

TEST_F(HarnessPanelScreenshot, ServerShowsExactlyTheComposedBuffers) {
    ASSERT_EQ(panel->GetClientSize(), wxSize(750, 64));
    // Without pixel data the controls would have no background to copy under themselves.
    ASSERT_TRUE(panel->pixelBuffer()->hasPixelData()) << "empty_below.jpg is loaded";
    auto* text = find<qwxStaticText>("IDS_HARNESS_TEXT");
    auto* knob = find<qwxKnob>("IDS_HARNESS_KNOB");
    auto* button = find<qwxPushButton>("IDS_HARNESS_BUTTON");
    ASSERT_TRUE(text && knob && button);
    EXPECT_EQ(text->labelText(), "Drive_1 100%");
    EXPECT_EQ(knob->getValue(), 1.5f);
    EXPECT_EQ(knob->tipText(), "1.5 dB");
    EXPECT_EQ(knob->GetSize(), wxSize(48, 48));
    EXPECT_EQ(button->GetSize(), wxSize(20, 20));
    EXPECT_TRUE(button->sticky());

    const qwxBitmap grabbed = grabFromServer(*panel);
    EXPECT_TRUE(expectScreenshot("harness_panel", *panel));

    // The knob's rectangle is taken in the panel's coordinates, the same ones the grabbed pixels
    // use.
    const wxRect knobRect = knob->GetRect();
    knob->setValue(32.0);
    waitForPaint(*knob);
    const qwxBitmap turned = grabFromServer(*panel);
    EXPECT_TRUE(expectScreenshot("harness_panel_knob_at_maximum", *panel));
    int changedInside = 0;
    ASSERT_EQ(turned.width(), grabbed.width());
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x) {
            // Pixels equal in both grabs are skipped; each other one must lie within the knob and
            // is counted.
            if (turned.at(x, y) == grabbed.at(x, y)) continue;
            EXPECT_TRUE(knobRect.Contains(x, y)) << "pixel (" << x << ", " << y << ") changed outside the knob";
            ++changedInside;
        }
    // At least one pixel must differ, or turning the knob showed nothing.
    EXPECT_GT(changedInside, 0);
}

}  // namespace
}  // namespace tmn::test
