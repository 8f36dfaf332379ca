#pragma once

#include <wx/colour.h>
#include <wx/control.h>

// A colour swatch: the current colour inside a 1-pixel black frame. A left press or a double click of any button
// asks the chooser for a colour; on a confirmed colour the swatch repaints, sends wxEVT_BUTTON (id kWindowId, the
// swatch as event object) through its own handler chain to the parent before returning, and only then writes the
// bound variable, so a handler reads the new colour from getColour. The window id is always kWindowId. Not skinned.
// GUI thread.
class qwxColorControl : public wxControl {
public:
    static constexpr int kWindowId = 20003;

    qwxColorControl() = default;
    qwxColorControl(wxWindow* parent, const wxColour& colour, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = 0,
                    const wxValidator& validator = wxDefaultValidator, const wxString& name = "qwxColorControl");

    wxColour getColour() const { return colour_; }
    // Receives the colour after every confirmed change; null for none. The variable must outlive the binding.
    void bindColour(wxColour* variable) { boundColour_ = variable; }

protected:
    wxSize DoGetBestSize() const override { return wxSize(64, 48); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseEvent(wxMouseEvent& event);

    wxColour colour_;                  // the current colour
    wxColour* boundColour_ = nullptr;  // written after the notification; not owned

    wxDECLARE_DYNAMIC_CLASS(qwxColorControl);
    wxDECLARE_EVENT_TABLE();
};
