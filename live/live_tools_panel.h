#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "gui/controls/pixel_source.h"
#include "gui/pixels/bitmap.h"

class qwxPushButton;

// The live host's tools strip: 64 pixels high, its background scaled to the client size (rebuilt only when the
// size changes) and lent to four momentary buttons: audio devices, MIDI devices, user guide, web site. A pressed
// button's command travels on to the frame. GUI thread.
class wxPanelLiveTools : public wxPanel, public tmn::PixelSource {
public:
    static constexpr int kHeight = 64;

    explicit wxPanelLiveTools(wxWindow* parent);

    const qwxBitmap* pixelBuffer() const override { return &backgroundBitmap_; }
    // How often the scaled background was built.
    int backgroundBuilds() const { return backgroundBuilds_; }
    qwxPushButton* audioDevicesButton() const { return audioDevicesButton_; }
    qwxPushButton* midiDevicesButton() const { return midiDevicesButton_; }
    qwxPushButton* userguideButton() const { return userguideButton_; }
    qwxPushButton* websiteButton() const { return websiteButton_; }

private:
    qwxPushButton* addButton(wxSizer& row, const char* commandName, int type, const char* tip);
    // Builds the scaled background when there is none of the client size, and lends it to the buttons.
    void updateBackground();
    wxSize DoGetBestSize() const override;
    void onPaint(wxPaintEvent& event);

    wxImage background_;                                    // the strip's picture as loaded
    qwxBitmap backgroundBitmap_;                            // scaled to the client size
    const qwxBitmap* lentBackground_ = &backgroundBitmap_;  // what the buttons borrow
    wxBitmap drawable_;                                     // backgroundBitmap_ ready to draw
    int backgroundBuilds_ = 0;                              // scaled backgrounds built
    qwxPushButton* audioDevicesButton_ = nullptr;           // child windows, owned by wx
    qwxPushButton* midiDevicesButton_ = nullptr;
    qwxPushButton* userguideButton_ = nullptr;
    qwxPushButton* websiteButton_ = nullptr;
};

// The panel of exactly the engine's editor size that the main panel is built in. Swallows erase events (the main
// panel covers it). GUI thread.
class wxPanelDiscrete : public wxPanel {
public:
    wxPanelDiscrete(wxWindow* parent, int width, int height);

private:
    wxSize DoGetBestSize() const override { return {width_, height_}; }

    int width_;  // the size given
    int height_;
};
