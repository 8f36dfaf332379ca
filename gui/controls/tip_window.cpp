/*
 * Shows a tip image in a borderless popup. Each update takes ownership of a new image and converts
 * it to a wx bitmap once. It then moves, resizes, shows or hides the popup to fit the image, and
 * paints only copy that bitmap.
 */
#include "gui/controls/tip_window.h"

#include <wx/dcclient.h>

#include "engine/log/trace_log.h"
#include "gui/controls/wx_bitmap.h"

qwxTipWindow::qwxTipWindow(wxWindow* parent, std::unique_ptr<qwxBitmap> bitmap, const wxPoint& position,
                           qwxControl* owner)
    : wxPopupWindow(parent, wxBORDER_NONE) {
    TRACE_SCOPE("qwxTipWindow::qwxTipWindow");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &qwxTipWindow::onPaint, this);
    // Together with the paint-only background, the empty erase handler keeps the popup from being
    // cleared before the bitmap is drawn.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    // No refresh here: the popup is not shown before this call.
    update(std::move(bitmap), position, false, owner);
}

qwxTipWindow::~qwxTipWindow() { TRACE_SCOPE("qwxTipWindow::~qwxTipWindow"); }

void qwxTipWindow::update(std::unique_ptr<qwxBitmap> bitmap, const wxPoint& position, bool refresh, qwxControl* owner) {
    owner_ = owner;
    bitmap_ = std::move(bitmap);
    // A null image leaves an invalid bitmap, which place then hides and onPaint skips.
    drawable_ = bitmap_ ? tmn::toWxBitmap(*bitmap_) : wxBitmap();
    place(position);
    if (refresh && IsShown()) Refresh(false);
}

void qwxTipWindow::OnDismiss() { TRACE_SCOPE("qwxTipWindow::OnDismiss"); }

wxSize qwxTipWindow::imageSize() const { return bitmap_ ? wxSize(bitmap_->width(), bitmap_->height()) : wxSize(0, 0); }

void qwxTipWindow::place(const wxPoint& position) {
    position_ = position;
    const wxSize size = imageSize();
    if (size.x <= 0 || size.y <= 0) {  // GTK cannot show a window of no size
        Hide();
        return;
    }
    // Moves and resizes in one call; Show runs only when hidden, so repeated updates do not show
    // it again.
    SetSize(position.x, position.y, size.x, size.y);
    if (!IsShown()) Show();
}

void qwxTipWindow::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (drawable_.IsOk()) dc.DrawBitmap(drawable_, 0, 0, false);
}
