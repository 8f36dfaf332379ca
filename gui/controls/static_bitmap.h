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
    // Whether the picture came from its file (not the 1 x 1 stand-in of a missing one).
    bool hasSkinPicture() const { return fromFile_; }
    // The picture, for a panel that draws into what the control shows; markDirty shows the change.
    qwxBitmap& shownPicture() { return picture_; }
    bool freeBitmaps() override;

protected:
    bool applyHslModifiers() override;
    bool loadBitmaps() override;
    bool render() override;

private:
    std::string file_;       // BitmapFile, relative to the data folder
    qwxBitmap picture_;      // the picture; empty while none is held
    bool fromFile_ = false;  // picture_ was loaded from file_

    wxDECLARE_DYNAMIC_CLASS(qwxStaticBitmap);
};
