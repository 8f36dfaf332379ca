/*
 * Implements a skinned button that is sticky or momentary, with optional radio groups and a dotted
 * hover frame. A press changes the state through show, which sets the bound flag and repaints,
 * then posts wxEVT_BUTTON and releases the group. A momentary press also starts the press timer.
 * Images load once from the skin, or both are derived from an off image alone. render blits the
 * image for the current state. paintOverlay may draw a framed copy of the back buffer, which
 * pixelBuffer then reports.
 */
#include "gui/controls/push_button.h"

#include <filesystem>

#include <wx/dcclient.h>
#include <wx/utils.h>

#include "gui/controls/hover_frame.h"
#include "gui/controls/wx_bitmap.h"

wxIMPLEMENT_DYNAMIC_CLASS(qwxPushButton, qwxControl);

qwxPushButton::qwxPushButton() = default;

qwxPushButton::qwxPushButton(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, pos, size, style, "qwxPushButton");
}

void qwxPushButton::show(bool on) {
    state_ = on;
    if (boundFlag_) *boundFlag_ = on;
    markDirty(true);
}

void qwxPushButton::postClick() {
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    postToParent(event);
}

void qwxPushButton::onLeftDown(wxMouseEvent&) {
    // A sticky button toggles, while a momentary one always turns on at a press.
    show(sticky_ ? !state_ : true);
    postClick();
    releaseGroup();
    // Only a momentary press starts the release timer.
    if (!sticky_) startPressTimer(pressPeriodMs_);
}

void qwxPushButton::onLeftUp(wxMouseEvent&) {
    if (sticky_) return;
    startPressTimer(-1);
    show(false);
    releaseGroup();
}

void qwxPushButton::setState(bool on, bool asClick) {
    // A momentary button is forced to off without a click, so setState(true, true) acts like
    // setState(false, false).
    if (!sticky_) on = asClick = false;
    // An unchanged state posts nothing and leaves the group alone.
    if (on == state_) return;
    show(on);
    if (asClick) postClick();
    releaseGroup();
}

void qwxPushButton::releaseGroup() {
    // Acts only when this button is on and its group is 1 or more. Siblings in the group get
    // setState(false, false), and their own releaseGroup returns at once because they are off, so
    // the calls do not recurse.
    if (!state_ || group_ < 1 || !GetParent()) return;
    for (wxWindow* sibling : GetParent()->GetChildren()) {
        auto* button = dynamic_cast<qwxPushButton*>(sibling);
        if (button && button != this && button->group_ == group_) button->setState(false, false);
    }
}

void qwxPushButton::fireChangeEvent() {
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    sendToParent(event);
}

void qwxPushButton::setImage(const qwxBitmap& picture) {
    // The shadow is the picture blurred, then filled black and passed through quarterAlpha. It
    // sits 2 pixels right and down in both images. The on picture is drawn at (1, 1) instead of
    // (0, 0), so a press seems to sink toward the shadow.
    qwxBitmap shadow(picture.width(), picture.height());
    qwxBitmap::blur2x2(shadow, picture);
    qwxBitmap::fill(shadow, {0, 0, 0}, false);
    qwxBitmap::quarterAlpha(shadow);
    offImage_ = qwxBitmap(picture.width(), picture.height());
    qwxBitmap::blendAll(offImage_, shadow, 2, 2, 1.0f);
    qwxBitmap::blendAll(offImage_, picture, 0, 0, 1.0f);
    onImage_ = qwxBitmap(picture.width(), picture.height());
    qwxBitmap::blendAll(onImage_, shadow, 2, 2, 1.0f);
    qwxBitmap::blendAll(onImage_, picture, 1, 1, 1.0f);
}

bool qwxPushButton::loadBitmaps() {
    // Loads only once; existing images make it return false.
    if (onImage_.hasPixelData() || offImage_.hasPixelData()) return false;
    onImage_ = tmn::loadBitmap(skinFile("pushbutton_on"));
    offImage_ = tmn::loadBitmap(skinFile("pushbutton_off"));
    // A copy is passed because setImage overwrites offImage_, which would otherwise be the picture
    // it reads.
    if (offImage_.hasPixelData() && !onImage_.hasPixelData()) setImage(qwxBitmap(offImage_));
    if (onImage_.hasPixelData() && offImage_.hasPixelData()) {
        width_ = onImage_.width();
        height_ = onImage_.height();
    } else {
        // Without both images, 1x1 placeholders keep render and the size valid.
        onImage_ = qwxBitmap(1, 1);
        offImage_ = qwxBitmap(1, 1);
        width_ = 1;
        height_ = 1;
    }
    return true;
}

bool qwxPushButton::freeBitmaps() {
    onImage_ = qwxBitmap();
    offImage_ = qwxBitmap();
    return true;
}

bool qwxPushButton::applyHslModifiers() {
    if (!onImage_.hasPixelData() || !offImage_.hasPixelData()) return false;
    // Unlike the knob, the button passes lightness_ in the fourth argument and 1 in the last.
    qwxBitmap::modifyHsl(onImage_, hue_, saturation_, lightness_, 1.0f);
    qwxBitmap::modifyHsl(offImage_, hue_, saturation_, lightness_, 1.0f);
    return true;
}

bool qwxPushButton::render() {
    renderBackground();
    const qwxBitmap& image = state_ ? onImage_ : offImage_;
    qwxBitmap::blend(backBuffer(), image, 0, 0, image.width(), image.height(), 0, 0, alpha_);
    return true;
}

bool qwxPushButton::pointerInside() const {
    const wxPoint pointer = ScreenToClient(wxGetMousePosition());
    // The bounds are the button's own width_ and height_, in client coordinates.
    return pointer.x >= 0 && pointer.y >= 0 && pointer.x < width_ && pointer.y < height_;
}

void qwxPushButton::paintOverlay(wxDC& dc) {
    // The frame needs hovering on, no suppression, an enabled button and the pointer inside. A
    // suppression lasts exactly one paint.
    framedShown_ = hoveringSquare_ && !hoverSuppressed_ && IsEnabled() && pointerInside();
    hoverSuppressed_ = false;
    if (!framedShown_) return;
    // The frame goes on a copy, so the back buffer stays clean, and pixelBuffer reports this copy
    // while framedShown_ is true.
    framed_ = *qwxControl::pixelBuffer();
    tmn::drawDottedFrame(framed_, {kHoverFrame[0], kHoverFrame[1], kHoverFrame[2]});
    dc.DrawBitmap(tmn::toWxBitmap(framed_), 0, 0, false);
}

const qwxBitmap* qwxPushButton::pixelBuffer() const { return framedShown_ ? &framed_ : qwxControl::pixelBuffer(); }

void qwxPushButton::onMouseMove(wxMouseEvent&) {
    // Repainting on moves and leaves makes paintOverlay check the pointer position again.
    if (hoveringSquare_) Refresh(false);
}

void qwxPushButton::onLeave(wxMouseEvent&) {
    if (hoveringSquare_) Refresh(false);
}

void qwxPushButton::onLostFocus(wxFocusEvent&) {
    if (!hoveringSquare_) return;
    // After focus is lost, the next paint skips the frame even with the pointer still inside.
    hoverSuppressed_ = true;
    Refresh(false);
}
