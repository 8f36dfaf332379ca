#pragma once

#include <wx/dialog.h>
#include <wx/stattext.h>

#include "gui/controls/graph.h"
#include "gui/controls/slider.h"

class qwxModuleCore;

// A module's response, normalised for an impulse file, and "Save!", which renders the impulse response and writes it
// as a 32-bit float WAVE file. The caller makes it, calls set, shows it modally and destroys it; a successful save
// ends the modal loop with 1. GUI thread.
class TweakModuleIR : public wxDialog {
public:
    TweakModuleIR() = default;
    TweakModuleIR(wxWindow* parent, const wxString& title, const wxSize& size);

    // Stores the module, measures once and shows the file's audio properties.
    void set(qwxModuleCore* module);

    qwxGraph* graph() { return graph_; }
    qwxSlider* slider() { return slider_; }
    wxStaticText* properties() { return properties_; }

private:
    void createControls();
    void OnSave(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnSlider(wxScrollEvent& event);

    qwxModuleCore* module_ = nullptr;     // the measured module, set by set
    wxStaticText* properties_ = nullptr;  // the audio-properties line
    qwxGraph* graph_ = nullptr;           // the plot
    qwxSlider* slider_ = nullptr;         // the x taper

    wxDECLARE_DYNAMIC_CLASS(TweakModuleIR);
    wxDECLARE_EVENT_TABLE();
};
