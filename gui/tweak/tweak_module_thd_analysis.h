#pragma once

#include <wx/choice.h>
#include <wx/dialog.h>

#include "gui/controls/graph.h"

class qwxModuleCore;

// The harmonic-distortion spectrum of one module with its harmonics labelled. The caller makes it, calls set, shows
// it modally and destroys it. GUI thread.
class TweakModuleThdAnalysis : public wxDialog {
public:
    TweakModuleThdAnalysis() = default;
    TweakModuleThdAnalysis(wxWindow* parent, const wxString& title, const wxSize& size);

    // Stores the module and measures once.
    void set(qwxModuleCore* module);

    qwxGraph* graph() { return graph_; }

private:
    void createControls();
    void OnFrequency(wxCommandEvent& event);
    void OnLevel(wxCommandEvent& event);
    void OnHarmonics(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);

    qwxModuleCore* module_ = nullptr;  // the measured module, set by set
    wxChoice* frequency_ = nullptr;    // list 10035
    wxChoice* level_ = nullptr;        // list 10036
    wxChoice* harmonics_ = nullptr;    // list 10038
    qwxGraph* graph_ = nullptr;        // the plot

    wxDECLARE_DYNAMIC_CLASS(TweakModuleThdAnalysis);
    wxDECLARE_EVENT_TABLE();
};
