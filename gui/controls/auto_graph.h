#pragma once

#include <wx/dialog.h>

#include "gui/controls/graph.h"
#include "gui/models/bode_flogger.h"

// The plot window: a resizable dialog without parent holding one graph (id 10001, 512 x 400, skin "skins" type 0,
// linear axes), centred on the screen. It keeps command events from propagating beyond itself. Callers configure
// the graph and show the dialog modally. GUI thread.
class qwxAutoGraph : public wxDialog {
public:
    static constexpr int kGraphId = 10001;

    qwxAutoGraph();
    qwxAutoGraph(const wxString& title, const wxSize& size);

    qwxGraph* graph() { return graph_; }

    // Plots one or two arrays (the caller's; the graph copies them) in a 400 x 300 window, array 1 in black on axis
    // pair 0 and array 2 on pair 1 in (170, 50, 50) with its axis colour (160, 80, 80), both over 0..xMaximum with the
    // x taper 8 and a tenth of each range as headroom; returns once the user closed the window.
    static void showPlot(const wxString& title, const float* values, unsigned count, float xMaximum,
                         const float* values2, const wxString& yText, const wxString& yText2, const wxString& xText);

private:
    void OnClose(wxCloseEvent& event);

    qwxGraph* graph_ = nullptr;  // child window, owned by the dialog

    wxDECLARE_DYNAMIC_CLASS(qwxAutoGraph);
    wxDECLARE_EVENT_TABLE();
};

namespace tmn {

// Shows the flogger's response in the plot window "Tube frequency response": the gain in dB on axis pair 0 and the
// phase in radians on pair 1, over 0 to half the sample rate. Returns once the window is closed. GUI thread.
void showResponse(qwxBodeFlogger& flogger, float sampleRate);

}  // namespace tmn
