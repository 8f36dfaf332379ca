#pragma once

#include <string>

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "gui/controls/pixel_source.h"
#include "gui/pixels/bitmap.h"

namespace tmn::test {

// A panel that paints a background image and hands it to its skinned controls, as module panels do.
class BackgroundPanel : public wxPanel, public PixelSource {
public:
    explicit BackgroundPanel(const std::string& imagePath);
    explicit BackgroundPanel(qwxBitmap background);
    const qwxBitmap* pixelBuffer() const override { return &background_; }
    // Gives every skinned child (controls, sliders, text displays) the background; call after the panel's resource is
    // loaded.
    void handOverBackground();

private:
    void onPaint(wxPaintEvent& event);

    qwxBitmap background_;                               // the panel's image
    const qwxBitmap* backgroundPointer_ = &background_;  // what the controls read
    wxBitmap drawable_;                                  // background_ converted once
};

// The empty module panel's background (empty_below.jpg) made `height` rows tall: its top and bottom halves with a
// screw-free band of its middle repeated between them.
qwxBitmap tallPanelBackground(int height);

// A borderless frame at a screen position holding one panel of the generated resource file over a background, with
// the background handed to its controls; shown and painted on construction, destroyed with the object.
class PanelWindow {
public:
    PanelWindow(const char* resourceName, qwxBitmap background, wxPoint screenPosition);
    ~PanelWindow();
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;

    // The named child of the panel as Control; fails the test when there is none.
    template <typename Control>
    Control* find(const char* name) {
        auto* control = dynamic_cast<Control*>(wxWindow::FindWindowByName(name, panel));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    wxFrame* frame;
    BackgroundPanel* panel;
};

// Registers the panel handler and the skinned controls' handlers and loads the generated resource file, once per
// process, as the main panel does.
void loadSkinResources();

}  // namespace tmn::test
