#pragma once

#include <wx/choice.h>
#include <wx/dialog.h>

#include "gui/controls/graph.h"

class qwxModuleCore;
class qwxTube;

// Two curves over time: a test sine before and after a module (its block processing) or a private valve stage. The
// caller makes it, calls set, shows it modally and destroys it. GUI thread.
class TweakModuleOscilloscope : public wxDialog {
public:
    TweakModuleOscilloscope() = default;
    TweakModuleOscilloscope(wxWindow* parent, const wxString& title, const wxSize& size);

    // Stores the module and the stage (null: the module is measured) and runs once.
    void set(qwxModuleCore* module, qwxTube* stage);

    qwxGraph* graph() { return graph_; }

private:
    void createControls();
    void OnFrequency(wxCommandEvent& event);
    void OnLevel(wxCommandEvent& event);
    void OnPeriods(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);

    qwxModuleCore* module_ = nullptr;  // the measured module, set by set
    qwxTube* stage_ = nullptr;         // the caller's stage, or null
    wxChoice* frequency_ = nullptr;    // list 10035
    wxChoice* level_ = nullptr;        // list 10036
    wxChoice* periods_ = nullptr;      // list 10038
    qwxGraph* graph_ = nullptr;        // the plot

    wxDECLARE_DYNAMIC_CLASS(TweakModuleOscilloscope);
    wxDECLARE_EVENT_TABLE();
};
