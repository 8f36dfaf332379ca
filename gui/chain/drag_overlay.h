#pragma once

#include <wx/bitmap.h>
#include <wx/popupwin.h>

#include "gui/controls/pixel_source.h"

// The window that shows a module drag over the main panel's visible rectangle: a popup that never takes focus,
// capture or a pointer grab, painting from the drag's work image. The dragged panel keeps the mouse capture. GUI
// thread.
class qwxDragOverlay : public wxPopupWindow, public tmn::PixelSource {
public:
    explicit qwxDragOverlay(wxWindow* mainPanel);

    // Shows the image over the main panel's client area.
    void showOver(wxWindow& mainPanel, const qwxBitmap& image);
    // Repaints the rows [top, bottom) from the image, now.
    void repaintRows(int top, int bottom);

    const qwxBitmap* pixelBuffer() const override { return shown; }
    bool AcceptsFocus() const override { return false; }

private:
    void onPaint(wxPaintEvent& event);

    const qwxBitmap* shown = nullptr;  // the drag's work image; not owned
    wxBitmap drawable;                 // shown, converted once per change
};
