#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include "gui/controls/font_bunch.h"
#include "gui/controls/pixel_source.h"
#include "gui/pixels/bitmap.h"

// A test-only stand-in for the static text, until the real one exists: it reads its resource attributes the way the
// real handler does and draws with the pixel layer into a back buffer over its parent's background.
namespace tmn::test {

class StandInText : public wxWindow, public PixelSource {
public:
    bool create(wxWindow* parent, wxWindowID id, wxPoint position, wxSize size);
    void setLabelText(const wxString& label);
    const wxString& labelText() const { return label_; }
    const qwxBitmap* pixelBuffer() const override { return &buffer_; }

private:
    void onPaint(wxPaintEvent& event);

    wxString label_;      // the text shown
    qwxFontBunch fonts_;  // its font
    qwxBitmap buffer_;    // the last render
    wxBitmap drawable_;   // buffer_ converted once per render
    bool dirty_ = true;   // render before the next paint
};

// Adds the stand-in's resource handler, once.
void registerStandInTextHandler();

}  // namespace tmn::test
