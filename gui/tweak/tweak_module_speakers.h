#pragma once

#include <cstdint>

#include <wx/choice.h>
#include <wx/dialog.h>

#include "dsp/cabinet/speaker_settings.h"

// The speakers editor of a speaker module: the speaker type and how many speakers the cabinet holds. Both are written
// only when the dialog closes, by "Done" or the close box. The caller makes it, calls set, shows it modally, destroys
// it and re-prepares the module. GUI thread.
class TweakModuleSpeakers : public wxDialog {
public:
    TweakModuleSpeakers() = default;
    TweakModuleSpeakers(wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& size);

    void set(int32_t* typeWord, CabinetSettings* record);
    void apply();

    wxChoice* typeList() { return types_; }
    wxChoice* countList() { return counts_; }

private:
    void createControls();
    void OnDone(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    int32_t* typeWord_ = nullptr;        // the module's speaker type word, set by set
    CabinetSettings* record_ = nullptr;  // the cabinet record holding the count, set by set
    wxChoice* types_ = nullptr;          // "None" and the eight speakers
    wxChoice* counts_ = nullptr;         // 1, 2 or 4 speakers

    wxDECLARE_DYNAMIC_CLASS(TweakModuleSpeakers);
    wxDECLARE_EVENT_TABLE();
};
