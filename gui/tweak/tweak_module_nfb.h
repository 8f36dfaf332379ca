#pragma once

#include <memory>

#include <wx/checkbox.h>
#include <wx/dialog.h>

#include "gui/controls/slider.h"
#include "gui/models/feedback_editor_model.h"

class qwxModuleCore;

// The feedback editor: the signed feedback coefficient of an amplifier, its size on a slider and its sign in the
// "Inverted" box. The coefficient is stored on every slider movement, every click of the box and at "Done". The caller
// makes it, calls set, shows it modally, destroys it and re-prepares the module. GUI thread.
class TweakModuleNFB : public wxDialog {
public:
    TweakModuleNFB() = default;
    TweakModuleNFB(wxWindow* parent, const wxString& title, const wxSize& size);
    ~TweakModuleNFB() override;

    // The slider shows the coefficient's magnitude (not bound to it), the box is checked for a negative one. module
    // owns the coefficient; the caller prepares it again once the editor has closed.
    void set(qwxModuleCore* module, float* coefficient);

    qwxSlider* slider() { return slider_; }
    wxCheckBox* invertedBox() { return invertedBox_; }

private:
    void createControls();
    void store();
    void OnSlider(wxScrollEvent& event);
    void OnInverted(wxCommandEvent& event);
    void OnDone(wxCommandEvent& event);

    std::unique_ptr<tmn::FeedbackEditorModel> model_;  // the record logic, from set
    qwxSlider* slider_ = nullptr;                      // the magnitude, 0-10
    wxCheckBox* invertedBox_ = nullptr;                // the sign

    wxDECLARE_DYNAMIC_CLASS(TweakModuleNFB);
    wxDECLARE_EVENT_TABLE();
};
