/*
 * Implements the colour swatch. OnPaint fills the client area with the current colour, or black
 * while the colour is invalid, inside a black outline. OnMouseEvent asks the installed chooser for
 * a new colour, then repaints, notifies the handler chain and writes the bound variable, in that
 * order.
 */
#include "gui/controls/color_control.h"

#include <wx/dcclient.h>

#include "engine/log/trace_log.h"
#include "gui/controls/chooser.h"

wxIMPLEMENT_DYNAMIC_CLASS(qwxColorControl, wxControl);

wxBEGIN_EVENT_TABLE(qwxColorControl, wxControl) EVT_PAINT(qwxColorControl::OnPaint)
    EVT_MOUSE_EVENTS(qwxColorControl::OnMouseEvent) wxEND_EVENT_TABLE()

        qwxColorControl::qwxColorControl(wxWindow* parent, const wxColour& colour, const wxPoint& pos,
                                         const wxSize& size, long style, const wxValidator& validator,
                                         const wxString& name)
    : colour_(colour) {
    // Every swatch gets kWindowId and no border, whatever style bits the caller passed.
    Create(parent, kWindowId, pos, size, style | wxBORDER_NONE, validator, name);
}

void qwxColorControl::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBrush(wxBrush(colour_.IsOk() ? colour_ : *wxBLACK, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(0, 0, size.x, size.y);
}

void qwxColorControl::OnMouseEvent(wxMouseEvent& event) {
    // All other mouse events are skipped, so the toolkit's default handling still sees them.
    if (!event.LeftDown() && !event.ButtonDClick()) {
        event.Skip();
        return;
    }
    TRACE_SCOPE("qwxColorControl::OnMouseEvent");
    const wxColour start = colour_.IsOk() ? colour_ : *wxBLACK;
    const std::optional<tmn::Rgb> chosen = tmn::chooser().chooseColour({start.Red(), start.Green(), start.Blue()});
    if (!chosen) return;
    colour_ = wxColour(chosen->red, chosen->green, chosen->blue);
    // Refresh followed by Update paints the new colour at once, before the notification's handlers
    // run.
    Refresh(true);
    Update();
    wxCommandEvent notice(wxEVT_BUTTON, GetId());
    notice.SetEventObject(this);
    GetEventHandler()->ProcessEvent(notice);
    if (boundColour_) *boundColour_ = colour_;
}
