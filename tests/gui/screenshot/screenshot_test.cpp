#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

#include "engine/setup/process_folders.h"
#include "gui/controls/compose.h"
#include "gui/controls/wx_bitmap.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/screenshot/stand_in_controls.h"

namespace tmn::test {
namespace {

class HarnessPanelScreenshot : public ::testing::Test {
protected:
    HarnessPanelScreenshot() {
        loadStandInResources();
        frame = new wxFrame(nullptr, wxID_ANY, "screenshot", wxPoint(0, 0), wxSize(750, 64), wxBORDER_NONE);
        panel = new BackgroundPanel(dataFolder() + "/skins/empty_below.jpg");
        EXPECT_TRUE(wxXmlResource::Get()->LoadPanel(panel, frame, "IDS_HARNESS_PANEL"));
        panel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(panel);
            dc.DrawBitmap(background, 0, 0, false);
        });
        background = toWxBitmap(*panel->pixelBuffer());
        frame->Show();
        frame->SetClientSize(750, 64);
        panel->SetSize(0, 0, 750, 64);
        pumpUntilIdle();
        waitForPaint(*panel);
    }
    ~HarnessPanelScreenshot() override {
        frame->Destroy();
        pumpUntilIdle();
    }

    template <typename Control>
    Control* find(const char* name) {
        auto* control = dynamic_cast<Control*>(wxWindow::FindWindowByName(name, panel));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    wxFrame* frame;
    BackgroundPanel* panel;
    wxBitmap background;
};

TEST_F(HarnessPanelScreenshot, ServerShowsExactlyTheComposedBuffers) {
    ASSERT_EQ(panel->GetClientSize(), wxSize(750, 64));
    ASSERT_TRUE(panel->pixelBuffer()->hasPixelData()) << "empty_below.jpg is loaded";
    auto* text = find<StandInText>("IDS_HARNESS_TEXT");
    auto* knob = find<StandInKnob>("IDS_HARNESS_KNOB");
    ASSERT_TRUE(text && knob);
    EXPECT_EQ(text->labelText(), "Drive_1 100%");
    EXPECT_EQ(knob->value(), 1.5);
    EXPECT_EQ(knob->tip, "%.1f dB");

    const qwxBitmap grabbed = grabFromServer(*panel);
    EXPECT_TRUE(samePixels("harness_panel", composeFromBuffers(*panel), grabbed));

    const wxRect knobRect = knob->GetRect();
    knob->setValue(32.0);
    waitForPaint(*knob);
    const qwxBitmap turned = grabFromServer(*panel);
    EXPECT_TRUE(samePixels("harness_panel_knob_at_maximum", composeFromBuffers(*panel), turned));
    int changedInside = 0;
    ASSERT_EQ(turned.width(), grabbed.width());
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x) {
            if (turned.at(x, y) == grabbed.at(x, y)) continue;
            EXPECT_TRUE(knobRect.Contains(x, y)) << "pixel (" << x << ", " << y << ") changed outside the knob";
            ++changedInside;
        }
    EXPECT_GT(changedInside, 0);
}

}  // namespace
}  // namespace tmn::test
