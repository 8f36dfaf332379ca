#pragma once

#include <wx/event.h>

#include "gui/controls/control.h"

// The skinned label: one line drawn at twice the control's size and reduced, so its edges are smooth, over the
// panel's background. Given an additional id it is a link: each press posts wxEVT_BUTTON with that id and no event
// object to the parent, and an optional dotted frame marks it while the pointer is over it. Labels are wx strings;
// engine texts are converted from UTF-8 by the caller. GUI thread.
class qwxStaticText : public qwxControl {
public:
    qwxStaticText();
    qwxStaticText(wxWindow* parent, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = 0);

    void setLabelText(const wxString& text);
    const wxString& labelText() const { return label_; }
    // The width in pixels the label takes when drawn at the given control height (the control's own for 0). GUI
    // thread.
    int labelTextWidth(int controlHeight = 0);
    // The id of the resource name; an empty name changes nothing.
    void setAdditionalIdByName(const wxString& name);
    // The number when it is above 0, else none; answers the additional id.
    int setAdditionalIdNumber(int number);
    int additionalId() const { return additionalId_; }
    void setHoveringSquare(bool hovering) { hoveringSquare_ = hovering; }

    // With the hover frame shown, the frame is part of what was painted.
    const qwxBitmap* pixelBuffer() const override;

    static constexpr int kNoId = -1;

protected:
    void paintOverlay(wxDC& dc) override;
    void onLostFocus(wxFocusEvent& event) override;
    void onLeftDown(wxMouseEvent& event) override;
    void onMouseMove(wxMouseEvent& event) override;
    void onLeave(wxMouseEvent& event) override;
    bool render() override;
    // The font of the doubled image by pixel height; a seam for tests.
    virtual wxFont* labelFont(int pixelHeight) { return fonts_.getFont(pixelHeight, false); }

private:
    wxString label_;                // the text shown
    int additionalId_ = kNoId;      // id a press posts; kNoId for none
    bool hoveringSquare_ = false;   // draw the dotted frame while the pointer is over the text
    bool hoverSuppressed_ = false;  // skip the frame in the next paint
    bool framedShown_ = false;      // the last paint drew the frame
    qwxBitmap framed_;              // the last paint with the hover frame over the back buffer

    wxDECLARE_DYNAMIC_CLASS(qwxStaticText);
};
