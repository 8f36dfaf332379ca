#pragma once

#include <array>

#include <wx/choice.h>
#include <wx/dialog.h>

#include "gui/controls/slider.h"
#include "gui/models/speaker_editor_models.h"

// The microphone editor of a speaker module: model, distance, axis distance and angle. The record is written only
// when the dialog closes, by "Apply" or the close box. The caller makes it, calls set, shows it modally, destroys it
// and re-prepares the module. GUI thread.
class TweakModuleMiking : public wxDialog {
public:
    TweakModuleMiking() = default;
    TweakModuleMiking(wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& size);

    void set(MikingSettings* record);
    void apply();

    wxChoice* modelList() { return list_; }
    qwxSlider* slider(int index) { return sliders_[static_cast<size_t>(index)]; }

private:
    void createControls();
    void OnApply(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    MikingSettings* record_ = nullptr;     // the edited record, set by set
    wxChoice* list_ = nullptr;             // the microphone models, "None" first
    std::array<qwxSlider*, 3> sliders_{};  // distance, axis distance, angle

    wxDECLARE_DYNAMIC_CLASS(TweakModuleMiking);
    wxDECLARE_EVENT_TABLE();
};
