/*
 * Test harness for skinned panels. BackgroundPanel keeps a background image, paints it and gives
 * its skinned children a pointer through which they read it. tallPanelBackground stretches the
 * empty panel image to a given height. PanelWindow loads a named resource panel into a borderless
 * frame, hands the background over, shows it and waits for its paint. It destroys the frame again
 * when the object goes away.
 */
#include "tests/gui/harness/background_panel.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/xrc/xmlres.h>

#include "engine/setup/process_folders.h"
#include "gui/chain/skin_resources.h"
#include "gui/controls/control.h"
#include "gui/controls/slider.h"
#include "gui/controls/text_display.h"
#include "gui/controls/wx_bitmap.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {

BackgroundPanel::BackgroundPanel(const std::string& imagePath) : BackgroundPanel(loadBitmap(imagePath)) {}

BackgroundPanel::BackgroundPanel(qwxBitmap background) : background_(std::move(background)) {
    // With the paint background style, wx leaves erasing to onPaint, which covers the panel with
    // the bitmap.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The image is converted only when it loaded; otherwise onPaint draws nothing.
    if (background_.hasPixelData()) drawable_ = toWxBitmap(background_);
    Bind(wxEVT_PAINT, &BackgroundPanel::onPaint, this);
}

void BackgroundPanel::handOverBackground() {
    // Children get the address of backgroundPointer_, not of the image itself, and children of
    // other types are left alone.
    for (wxWindow* child : GetChildren())
        if (auto* control = dynamic_cast<qwxControl*>(child))
            control->setParentBackground(&backgroundPointer_);
        else if (auto* slider = dynamic_cast<qwxSlider*>(child))
            slider->setParentBackground(&backgroundPointer_);
        else if (auto* display = dynamic_cast<qwxTextDisplay*>(child))
            display->setParentBackground(&backgroundPointer_);
}

void BackgroundPanel::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (drawable_.IsOk()) dc.DrawBitmap(drawable_, 0, 0, false);
}

qwxBitmap tallPanelBackground(int height) {
    const qwxBitmap source = loadBitmap(::dataFolder() + "/skins/empty_below.jpg");
    if (!source.hasPixelData()) return {};
    constexpr int kBandTop = 22;
    constexpr int kBandRows = 20;
    const int half = source.height() / 2;
    qwxBitmap tall(source.width(), height);
    for (int y = 0; y < height; ++y) {
        // For a 100-row source and height 300: rows 0..49 copy source rows 0..49, rows 250..299
        // copy rows 50..99, and rows 50..249 cycle through rows 22..41.
        int from = kBandTop + (y - half) % kBandRows;
        if (y < half) from = y;
        // This overrides the two lines above it, so when height is under the source's height the
        // bottom half wins the rows it shares with the top.
        if (y >= height - half) from = source.height() - (height - y);
        for (int x = 0; x < source.width(); ++x) tall.at(x, y) = source.at(x, from);
    }
    return tall;
}

PanelWindow::PanelWindow(const char* resourceName, qwxBitmap background, wxPoint screenPosition) {
    // The resources must be loaded before LoadPanel can find the panel.
    loadSkinResources();
    const wxSize size(background.width(), background.height());
    frame = new wxFrame(nullptr, wxID_ANY, resourceName, screenPosition, size, wxBORDER_NONE);
    panel = new BackgroundPanel(std::move(background));
    EXPECT_TRUE(wxXmlResource::Get()->LoadPanel(panel, frame, resourceName)) << resourceName;
    // The children exist only after LoadPanel, so the handover comes after it.
    panel->handOverBackground();
    frame->Show();
    frame->SetClientSize(size);
    frame->Move(screenPosition);
    panel->SetSize(0, 0, size.x, size.y);
    // Pending events are pumped and the first paint is awaited, so tests start on a painted
    // window.
    pumpUntilIdle();
    waitForPaint(*panel);
}

PanelWindow::~PanelWindow() {
    // wx defers destroying a top-level window to idle time, so events are pumped; the panel, a
    // child of the frame, goes with it.
    frame->Destroy();
    pumpUntilIdle();
}

void loadSkinResources() { EXPECT_TRUE(loadSkinResourcesOnce()); }

}  // namespace tmn::test
