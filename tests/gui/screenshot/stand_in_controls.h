#pragma once

#include <string>

#include <wx/panel.h>
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

#include "gui/controls/font_bunch.h"
#include "gui/controls/pixel_source.h"
#include "gui/pixels/bitmap.h"

// Test-only stand-ins for the knob, the push button and the static text, until the real controls exist: they read
// their resource attributes the way the real handlers do and draw with the pixel layer into a back buffer.
namespace tmn::test {

// A panel that paints a background image and offers it to its controls.
class BackgroundPanel : public wxPanel, public PixelSource {
public:
    explicit BackgroundPanel(const std::string& imagePath);
    const qwxBitmap* pixelBuffer() const override { return &background_; }

private:
    qwxBitmap background_;
};

// A window that paints its back buffer, rendered over its parent's background whenever it is dirty.
class BufferedControl : public wxWindow, public PixelSource {
public:
    const qwxBitmap* pixelBuffer() const override { return &buffer_; }
    void markDirty();

protected:
    BufferedControl() = default;
    void startPainting();
    // Draws the control over the background already in the buffer.
    virtual void drawInto(qwxBitmap& buffer) = 0;

private:
    void onPaint(wxPaintEvent& event);

    qwxBitmap buffer_;     // the control's last render
    wxBitmap drawable_;    // buffer_ converted once per render
    bool dirty_ = true;    // render before the next paint
};

class StandInKnob : public BufferedControl {
public:
    bool create(wxWindow* parent, wxWindowID id, wxPoint position, const std::string& folder, int type);
    void setRange(double minimum, double maximum) { minimum_ = minimum, maximum_ = maximum; }
    void setValue(double value);
    double value() const { return value_; }
    std::string tip;

private:
    void drawInto(qwxBitmap& buffer) override;
    qwxBitmap back_, cap_, overlay_, shadow_;
    double minimum_ = 0.0, maximum_ = 1.0, value_ = 0.0;
};

class StandInButton : public BufferedControl {
public:
    bool create(wxWindow* parent, wxWindowID id, wxPoint position, const std::string& folder, int type);
    bool sticky = false;

private:
    void drawInto(qwxBitmap& buffer) override;
    qwxBitmap off_;
};

class StandInText : public BufferedControl {
public:
    bool create(wxWindow* parent, wxWindowID id, wxPoint position, wxSize size);
    void setLabelText(const wxString& label);
    const wxString& labelText() const { return label_; }

private:
    void drawInto(qwxBitmap& buffer) override;
    wxString label_;
    qwxFontBunch fonts_;
};

// Registers the panel handler and the three stand-in handlers and loads the generated resource file, once.
void loadStandInResources();

}  // namespace tmn::test
