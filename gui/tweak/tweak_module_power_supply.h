#pragma once

#include <array>
#include <memory>

#include <wx/choice.h>
#include <wx/dialog.h>

#include "gui/controls/slider.h"
#include "gui/models/power_supply_editor_model.h"

// The power-supply editor: a template list and three sliders bound to the record's drain, charge speed and filter-tap
// words. No cancel: every change is in the record at once. The caller makes it, calls set, shows it modally, destroys
// it and re-prepares the module. GUI thread.
class TweakModulePowerSupply : public wxDialog {
public:
    TweakModulePowerSupply() = default;
    TweakModulePowerSupply(wxWindow* parent, const wxString& title, const wxSize& size);
    ~TweakModulePowerSupply() override;

    // A capacitor below 1 reads as 15; selects the record's template (none outside 0-5) and binds the sliders, which
    // are enabled unless the template is "No rectifier".
    void set(PowerSupplySettings* record);

    wxChoice* templateList() { return templateList_; }
    // The sliders in layout order: drain, charge speed, filter tap.
    qwxSlider* slider(int index) { return sliders_[static_cast<size_t>(index)]; }

private:
    void createControls();
    void showRecord();
    void OnTemplate(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);

    PowerSupplySettings* record_ = nullptr;               // the edited record, from set
    std::unique_ptr<tmn::PowerSupplyEditorModel> model_;  // the record logic, from set
    wxChoice* templateList_ = nullptr;                    // the six templates
    std::array<qwxSlider*, 3> sliders_{};                 // drain, charge speed, filter tap

    wxDECLARE_DYNAMIC_CLASS(TweakModulePowerSupply);
    wxDECLARE_EVENT_TABLE();
};
