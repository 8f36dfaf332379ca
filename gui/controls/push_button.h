#pragma once

#include "gui/controls/control.h"

// The skinned switch: sticky (toggles on each press) or momentary (on while pressed, at most its press period, 500 ms
// unless set otherwise), optionally one of a radio group whose other members switch off when it switches on. Each
// press posts wxEVT_BUTTON with the button's id to the parent, which reads the state. With only an off image in the
// skin it derives both images, with a soft shadow and a one-pixel press offset. GUI thread.
class qwxPushButton : public qwxControl {
public:
    // How long a momentary press lasts at most, unless the button has a period of its own.
    static constexpr int kPressPeriodMs = 500;
    // Colour of the dotted hover frame, drawn over a copy of the back buffer while the pointer is over the button.
    static constexpr unsigned char kHoverFrame[3] = {127, 100, 90};

    qwxPushButton();
    qwxPushButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0);

    // Sets the state from code. A momentary button can only be set off, never as a click. As a click it does what a
    // user press does (state, bound flag, repaint, the posted event, the group) without touching focus or capture.
    void setState(bool on, bool asClick);
    bool state() const { return state_; }
    // Makes both images from one picture: the off image over its shadow, the on image one pixel toward it.
    void setImage(const qwxBitmap& picture);
    // Switches the other members of this button's group off, when it is on and in a group.
    void releaseGroup();
    void setGroup(int group) { group_ = group; }
    int group() const { return group_; }
    void setSticky(bool sticky) { sticky_ = sticky; }
    // How long a momentary press lasts at most; a negative period starts no release timer, so the press lasts until
    // the mouse button is released.
    void setPressPeriod(int milliseconds) { pressPeriodMs_ = milliseconds; }
    int pressPeriod() const { return pressPeriodMs_; }
    bool sticky() const { return sticky_; }
    void setHoveringSquare(bool hovering) { hoveringSquare_ = hovering; }
    // Receives the state on every change; null for none.
    void bindState(bool* flag) { boundFlag_ = flag; }
    const qwxBitmap& onImage() const { return onImage_; }
    const qwxBitmap& offImage() const { return offImage_; }

    void fireChangeEvent() override;
    // With the hover frame shown, the frame is part of what was painted.
    const qwxBitmap* pixelBuffer() const override;

protected:
    void paintOverlay(wxDC& dc) override;
    void onLostFocus(wxFocusEvent& event) override;
    void onLeftDown(wxMouseEvent& event) override;
    void onLeftUp(wxMouseEvent& event) override;
    void onMouseMove(wxMouseEvent& event) override;
    // The second press of a double click already arrives as a press (GTK), so the double click adds nothing.
    void onDoubleClick(wxMouseEvent&) override {}
    void onLeave(wxMouseEvent& event) override;
    bool applyHslModifiers() override;
    bool loadBitmaps() override;
    bool freeBitmaps() override;
    bool render() override;

private:
    // State, bound flag, immediate repaint.
    void show(bool on);
    void postClick();
    bool pointerInside() const;

    qwxBitmap onImage_;                   // shown while on
    qwxBitmap offImage_;                  // shown while off
    qwxBitmap framed_;                    // the last paint with the hover frame drawn over the back buffer
    int group_ = 0;                       // radio group; below 1 none
    bool state_ = false;                  // on or off
    bool sticky_ = true;                  // toggling, else momentary
    int pressPeriodMs_ = kPressPeriodMs;  // a momentary press's longest life; negative for no limit
    bool hoveringSquare_ = false;         // draw the dotted frame while the pointer is over the button
    bool hoverSuppressed_ = false;        // skip the frame in the next paint
    bool framedShown_ = false;            // the last paint drew the frame
    bool* boundFlag_ = nullptr;           // receives the state

    wxDECLARE_DYNAMIC_CLASS(qwxPushButton);
};
