/*
 * Shows a module drag in a borderless popup over the main panel. showOver places the popup on the
 * panel's screen rectangle and converts the image. repaintRows converts it again and repaints only
 * the changed rows. onPaint draws the latest conversion.
 */
#include "gui/chain/drag_overlay.h"

#include <wx/dcclient.h>

#include "gui/controls/wx_bitmap.h"

qwxDragOverlay::qwxDragOverlay(wxWindow* mainPanel) : wxPopupWindow(mainPanel, wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &qwxDragOverlay::onPaint, this);
}

void qwxDragOverlay::showOver(wxWindow& mainPanel, const qwxBitmap& image) {
    shown = &image;
    drawable = tmn::toWxBitmap(image);
    SetSize(mainPanel.ClientToScreen(wxPoint(0, 0)).x, mainPanel.ClientToScreen(wxPoint(0, 0)).y,
            mainPanel.GetClientSize().x, mainPanel.GetClientSize().y);
    Show();
}

void qwxDragOverlay::repaintRows(int top, int bottom) {
    // Does nothing before showOver has given an image, or for an empty range.
    if (!shown || bottom <= top) return;
    drawable = tmn::toWxBitmap(*shown);
    RefreshRect(wxRect(0, top, GetClientSize().x, bottom - top), false);
    Update();
}

void qwxDragOverlay::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (drawable.IsOk()) dc.DrawBitmap(drawable, 0, 0, false);
}
