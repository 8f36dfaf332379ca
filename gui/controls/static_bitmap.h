#pragma once

#include "gui/controls/control.h"

// One picture file over the panel's background, recoloured by the skin's modifiers and faded when disabled. The
// control takes the picture's size (1 x 1 without one). A loaded picture is kept until freeBitmaps: to switch, a
// caller frees it, gives the new file and refreshes. No events. GUI thread.
class qwxStaticBitmap : public qwxControl {
public:
    qwxStaticBitmap();
    qwxStaticBitmap(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = 0);

    // The picture's path relative to the data folder; an empty path loads nothing. Always answers true.
    bool setBitmapFile(const wxString& path);
    const qwxBitmap& picture() const { return picture_; }
    bool freeBitmaps() override;

protected:
    bool applyHslModifiers() override;
    bool loadBitmaps() override;
    bool render() override;

private:
    std::string file_;   // BitmapFile, relative to the data folder
    qwxBitmap picture_;  // the picture; empty while none is held

    wxDECLARE_DYNAMIC_CLASS(qwxStaticBitmap);
};
