/*
 * A text label drawn at double resolution and halved for smooth edges. An extra id makes a left
 * click post a button event to the parent. With a hovering square, a dotted frame is drawn over
 * the shown pixels while the pointer is inside. A focus loss hides the frame for one paint.
 */
#include "gui/controls/static_text.h"

#include <wx/xrc/xmlres.h>

#include "gui/controls/hover_frame.h"
#include "gui/controls/memory_dc.h"
#include "gui/controls/wx_bitmap.h"

wxIMPLEMENT_DYNAMIC_CLASS(qwxStaticText, qwxControl);

qwxStaticText::qwxStaticText() = default;

qwxStaticText::qwxStaticText(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, wxID_ANY, pos, size, style, "qwxStaticText");
}

void qwxStaticText::setLabelText(const wxString& text) {
    label_ = text;
    markDirty(false);
}

void qwxStaticText::setAdditionalIdByName(const wxString& name) {
    // An empty name leaves the current id unchanged.
    if (!name.empty()) additionalId_ = wxXmlResource::GetXRCID(name);
}

int qwxStaticText::setAdditionalIdNumber(int number) {
    // Zero or negative numbers clear the id, and the result is returned.
    additionalId_ = number > 0 ? number : kNoId;
    return additionalId_;
}

// The label is drawn in an image of twice the size with a font 2 h - 2 pixels high, then halved.
int qwxStaticText::labelTextWidth(int controlHeight) {
    // A height of 0 or less falls back to the control's current height.
    const int height = controlHeight > 0 ? controlHeight : GetSize().y;
    if (height <= 0 || label_.empty()) return 0;
    qwxBitmap scratch(2, 2);
    qwxMemoryDC dc(scratch);
    dc.SetFont(*labelFont(2 * height - 2));
    // Height 10 gives an 18 pixel font. A 61 pixel extent then gives (61 + 1) / 2 = 31, rounding
    // up.
    return (dc.GetTextExtent(label_).x + 1) / 2;
}

bool qwxStaticText::render() {
    renderBackground();
    qwxBitmap& buffer = backBuffer();
    // A copy of the background alone, so the text can be faded back toward it at 1 - alpha_.
    const qwxBitmap backgroundOnly = alpha_ != 1.0f ? buffer : qwxBitmap();
    qwxBitmap doubled(2 * buffer.width(), 2 * buffer.height());
    // The rendered background is doubled first so the text is drawn over it at double size; a
    // failed scale draws nothing.
    if (!qwxBitmap::scaleUpDouble(doubled, buffer)) return false;
    {
        qwxMemoryDC dc(doubled);
        dc.SetFont(*labelFont(2 * buffer.height() - 2));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(GetForegroundColour());
        // Centred on the doubled width: x is the half width w minus half the text's extent, 1
        // pixel from the top.
        dc.DrawText(label_, buffer.width() - dc.GetTextExtent(label_).x / 2, 1);
    }
    // Halving brings the text back to the control's size.
    qwxBitmap::scaleDownHalf(buffer, doubled);
    if (backgroundOnly.hasPixelData())
        qwxBitmap::blend(buffer, backgroundOnly, 0, 0, buffer.width(), buffer.height(), 0, 0, 1.0f - alpha_);
    return true;
}

void qwxStaticText::onLeftDown(wxMouseEvent&) {
    if (additionalId_ == kNoId) return;
    // The event is posted, not sent, so the parent handles it later on the GUI thread.
    postToParent(wxCommandEvent(wxEVT_BUTTON, additionalId_));
}

void qwxStaticText::paintOverlay(wxDC& dc) {
    // The frame needs the hovering square, no suppression, an enabled control and the pointer
    // inside. A suppression lasts for this one paint.
    framedShown_ = hoveringSquare_ && !hoverSuppressed_ && IsEnabled() && tmn::pointerInside(*this);
    hoverSuppressed_ = false;
    if (!framedShown_) return;
    // The frame is drawn on a copy, so the back buffer stays unframed for the next paint.
    framed_ = *qwxControl::pixelBuffer();
    tmn::drawDottedFrame(framed_, tmn::kHoverFrameColour);
    dc.DrawBitmap(tmn::toWxBitmap(framed_), 0, 0, false);
}

// While the frame is shown, readers of the pixels get the framed copy.
const qwxBitmap* qwxStaticText::pixelBuffer() const { return framedShown_ ? &framed_ : qwxControl::pixelBuffer(); }

void qwxStaticText::onMouseMove(wxMouseEvent&) {
    if (hoveringSquare_) Refresh(false);
}

void qwxStaticText::onLeave(wxMouseEvent&) {
    if (hoveringSquare_) Refresh(false);
}

void qwxStaticText::onLostFocus(wxFocusEvent&) {
    if (!hoveringSquare_) return;
    // Hides the frame for the paint this refresh triggers.
    hoverSuppressed_ = true;
    Refresh(false);
}
