#pragma once

#include <wx/event.h>

#include "gui/controls/control.h"

// The rotary knob: dragged up or down to turn, double-clicked to restore its default. Drawn from up to six skin
// images: a back plate, a rotating cap of twice the knob's size, an upright overlay and shadow, and a pointer pair
// cross-faded from its minimum to its maximum look. A disabled knob shows no back plate, and its cap in greys of the
// same luminance without the highlight, faded less than other disabled controls so that its pointer still reads.
// Each drag step posts wxEVT_SCROLL_THUMBTRACK to the parent with the new value truncated. The value text is not
// drawn; the value tip shows the value. GUI thread.
class qwxKnob : public qwxControl {
public:
    qwxKnob();
    qwxKnob(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
            long style = 0);

    void fireChangeEvent() override;

    bool hasPointerPair() const { return pointerAtMinimum_.hasPixelData() && pointerAtMaximum_.hasPixelData(); }

protected:
    void onLeftDown(wxMouseEvent&) override {}
    void onLeftUp(wxMouseEvent&) override {}
    void onMouseMove(wxMouseEvent& event) override;
    void onDoubleClick(wxMouseEvent& event) override;
    bool applyHslModifiers() override;
    bool loadBitmaps() override;
    bool render() override;

private:
    wxScrollEvent changeEvent(double value);
    void dropUnequalPointers();
    // The greyed look is made at the first render while disabled, and dropped when the cap changes.
    void dropGreyedCap();
    void makeGreyedCapOnce();

    qwxBitmap backPlate_;     // knob_back: static plate, drawn only when enabled
    qwxBitmap rotatingCap_;   // knob_rotate: twice the knob's size
    qwxBitmap greyedCap_;     // the recoloured cap in greys of its luminance, drawn while disabled; empty until then
    qwxBitmap matteOverlay_;  // transparent, of the overlay's size: a disabled knob has no highlight; as greyedCap_
    qwxBitmap overlay_;       // knob_overlay: upright highlight, knob size
    qwxBitmap shadow_;        // knob_rotateshadow: upright, under the cap (optional)
    qwxBitmap pointerAtMinimum_;  // knob_handle_min: pointer look at the minimum (optional)
    qwxBitmap pointerAtMaximum_;  // knob_handle_max: pointer look at the maximum (optional)
    bool warnedNoCap_ = false;    // the missing cap was reported

    wxDECLARE_DYNAMIC_CLASS(qwxKnob);
};
