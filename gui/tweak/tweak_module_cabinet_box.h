#pragma once

#include <array>

#include <wx/dialog.h>

#include "dsp/cabinet/speaker_settings.h"
#include "gui/controls/slider.h"

// The cabinet size editor of a speaker module: width, height and depth, each slider bound to its word so that every
// movement is written at once (the audio thread does not read them; the module takes them when it is prepared). The
// caller makes it, calls set, shows it modally, destroys it and re-prepares the module. GUI thread.
class TweakModuleCabinetBox : public wxDialog {
public:
    TweakModuleCabinetBox() = default;
    TweakModuleCabinetBox(wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& size);

    // Binds the sliders to the record's words, which come back clamped to the sliders' ranges.
    void set(CabinetSettings* record);

    // The sliders in layout order: width, height, depth.
    qwxSlider* slider(int index) { return sliders_[static_cast<size_t>(index)]; }

private:
    void createControls();
    void OnDone(wxCommandEvent& event);
    void OnSlider(wxScrollEvent& event);

    std::array<qwxSlider*, 3> sliders_{};  // width, height, depth

    wxDECLARE_DYNAMIC_CLASS(TweakModuleCabinetBox);
    wxDECLARE_EVENT_TABLE();
};
