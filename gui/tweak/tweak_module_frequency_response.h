#pragma once

#include <wx/dialog.h>

#include "gui/controls/graph.h"
#include "gui/controls/slider.h"

class qwxModuleCore;

// A module's magnitude and phase response over frequency, with a slider for the x taper. The caller makes it, calls
// set, shows it modally and destroys it. GUI thread.
class TweakModuleFrequencyResponse : public wxDialog {
public:
    TweakModuleFrequencyResponse() = default;
    TweakModuleFrequencyResponse(wxWindow* parent, const wxString& title, const wxSize& size);

    // Stores the module and measures once.
    void set(qwxModuleCore* module);

    qwxGraph* graph() { return graph_; }
    qwxSlider* slider() { return slider_; }

private:
    void createControls();
    void OnRefresh(wxCommandEvent& event);
    void OnSlider(wxScrollEvent& event);

    qwxModuleCore* module_ = nullptr;  // the measured module, set by set
    qwxGraph* graph_ = nullptr;        // the plot
    qwxSlider* slider_ = nullptr;      // the x taper

    wxDECLARE_DYNAMIC_CLASS(TweakModuleFrequencyResponse);
    wxDECLARE_EVENT_TABLE();
};

namespace tmn {
struct ResponseResult;
// Hands a response to the graph: ranges, both curves and the phase axis colour.
void plotResponse(qwxGraph& graph, const ResponseResult& result);
}  // namespace tmn
