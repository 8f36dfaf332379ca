/*
 * Builds the speakers editor with a type list and a count list, and writes both choices back
 * through a short-lived tmn::SpeakersEditorModel. set only reads the type word and the cabinet
 * record to select the two list positions. apply builds a fresh model over the same pointers and
 * hands it both selections. Done and the close box each call apply before the dialog ends. If set
 * received either pointer as null, apply does nothing.
 */
#include "gui/tweak/tweak_module_speakers.h"

#include <cstdint>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/models/speaker_editor_models.h"
#include "gui/tweak/speaker_dialog_parts.h"

namespace {

constexpr int kSpeakerTypeListId = 10081;
constexpr int kSpeakerCountListId = 10025;
// These are the client values for the count entries, in list order. The loop in createControls is
// sized by speakerCountNames(), so that list must not hold more than these three entries.
constexpr intptr_t kSpeakerCountClientValues[] = {1, 2, 4};

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(TweakModuleSpeakers, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TweakModuleSpeakers, wxDialog)
    EVT_BUTTON(tmn::kSpeakerEditorButtonId, TweakModuleSpeakers::OnDone)
    EVT_CLOSE(TweakModuleSpeakers::OnClose)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakModuleSpeakers::TweakModuleSpeakers(wxWindow* parent, wxWindowID id, const wxString& title,
                                             const wxSize& size) {
    tmn::createEditorDialog(*this, parent, id, title, size);
    createControls();
    Centre(wxBOTH);
}

void TweakModuleSpeakers::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2);
    auto addRow = [&](const char* text, wxWindow* control) {
        grid->Add(new wxStaticText(this, tmn::kSpeakerEditorTextId, wxGetTranslation(text)), 0,
                  wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
        grid->Add(control, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    };
    types_ = new wxChoice(this, kSpeakerTypeListId);
    for (const char* name : tmn::speakerTypeNames()) types_->Append(wxGetTranslation(wxString::FromUTF8(name)));
    addRow("Speaker type", types_);
    counts_ = new wxChoice(this, kSpeakerCountListId);
    for (size_t i = 0; i < tmn::speakerCountNames().size(); ++i) {
        counts_->Append(wxGetTranslation(wxString::FromUTF8(tmn::speakerCountNames()[i])),
                        reinterpret_cast<void*>(kSpeakerCountClientValues[i]));
    }
    addRow("Speakers in cabinet", counts_);
    sizer->Add(grid, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    sizer->Add(5, 5);
    sizer->Add(new wxButton(this, tmn::kSpeakerEditorButtonId, wxGetTranslation("Done")), 0,
               wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

void TweakModuleSpeakers::set(int32_t* typeWord, CabinetSettings* record) {
    typeWord_ = typeWord;
    record_ = record;
    // The pointers are stored before the check, so a later apply also sees a null and returns.
    if (typeWord_ == nullptr || record_ == nullptr) return;
    const tmn::SpeakersEditorModel model(typeWord_, record_);
    counts_->SetSelection(model.countPosition());
    types_->SetSelection(model.typePosition());
}

void TweakModuleSpeakers::apply() {
    if (typeWord_ == nullptr || record_ == nullptr) return;
    // A model is built over the stored pointers each time it is needed, so no model object
    // outlives set or apply.
    tmn::SpeakersEditorModel(typeWord_, record_).apply(types_->GetSelection(), counts_->GetSelection());
}

void TweakModuleSpeakers::OnDone(wxCommandEvent&) {
    apply();
    EndModal(0);
}

void TweakModuleSpeakers::OnClose(wxCloseEvent& event) {
    apply();
    // Skip lets the default close handling continue after the choices are written.
    event.Skip();
}
