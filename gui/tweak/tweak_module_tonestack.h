#pragma once

#include <memory>

#include <wx/choice.h>
#include <wx/dialog.h>

#include "gui/models/tonestack_editor_model.h"

// The tone-stack editor: picks the circuit model of one tone stack, written into word 4 of its record by "Done" and by
// the close box. The caller makes it, calls set, shows it modally, destroys it and re-prepares the module. GUI thread.
class TweakModuleTonestack : public wxDialog {
public:
    TweakModuleTonestack() = default;
    TweakModuleTonestack(wxWindow* parent, const wxString& title, const wxSize& size);
    ~TweakModuleTonestack() override;

    // Lists the models with their ids as client data and selects the record's model (none when its id is unknown).
    void set(TonestackSettings* record);

    wxChoice* modelList() { return modelList_; }

private:
    void createControls();
    void store();
    void OnDone(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    std::unique_ptr<tmn::TonestackEditorModel> model_;  // the record logic, from set
    wxChoice* modelList_ = nullptr;                     // the tone-stack models

    wxDECLARE_DYNAMIC_CLASS(TweakModuleTonestack);
    wxDECLARE_EVENT_TABLE();
};
