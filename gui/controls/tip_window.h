#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/popupwin.h>

#include "gui/pixels/bitmap.h"

class qwxControl;

// The value tip: a borderless popup that shows one image at a screen position. It never takes the focus or the
// mouse capture and never dismisses itself, so a drag on the control under it goes on. A 0 x 0 image keeps it
// hidden. GUI thread; the control base owns the one shared tip and its lock.
class qwxTipWindow : public wxPopupWindow {
public:
    qwxTipWindow(wxWindow* parent, std::unique_ptr<qwxBitmap> bitmap, const wxPoint& position, qwxControl* owner);
    ~qwxTipWindow() override;

    // Takes the new image, position and owner, moves and resizes; repaints (without erasing) only when refresh is set.
    void update(std::unique_ptr<qwxBitmap> bitmap, const wxPoint& position, bool refresh, qwxControl* owner);
    // A trace point only: the tip stays shown.
    void OnDismiss();

    qwxControl* owner() const { return owner_; }
    const qwxBitmap* bitmap() const { return bitmap_.get(); }
    // Width and height of the shown image (0 x 0 while hidden by an empty image).
    wxSize imageSize() const;

    bool AcceptsFocus() const override { return false; }

private:
    void place(const wxPoint& position);
    void onPaint(wxPaintEvent& event);

    std::unique_ptr<qwxBitmap> bitmap_;  // the image shown
    wxBitmap drawable_;                  // bitmap_ converted once per update
    qwxControl* owner_ = nullptr;        // the control whose value is shown; not owned
    wxPoint position_;                   // screen position of the top-left corner
};
