/*
 * Builds the tone-stack editor and lets a tmn::TonestackEditorModel turn a list position into the
 * record's model. set clears and refills the list on every call, storing each model's id as client
 * data, then selects the position the model reports. Done and the close box both call store before
 * the dialog ends. A null record leaves the list empty and no model, so store does nothing.
 */
#include "gui/tweak/tweak_module_tonestack.h"

#include <cstdint>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dsp/amp_blocks/tonestack_models.h"
#include "gui/tweak/editor_dialog_parts.h"

namespace {

constexpr int kTonestackListId = 10086;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(TweakModuleTonestack, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TweakModuleTonestack, wxDialog)
    EVT_BUTTON(tmn::kEditorDoneId, TweakModuleTonestack::OnDone)
    EVT_CLOSE(TweakModuleTonestack::OnClose)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakModuleTonestack::TweakModuleTonestack(wxWindow* parent, const wxString& title, const wxSize& size) {
    tmn::createEditorDialog(*this, parent, wxID_ANY, title, size);
    createControls();
    Centre(wxBOTH);
}

TweakModuleTonestack::~TweakModuleTonestack() = default;

void TweakModuleTonestack::createControls() {
    auto* grid = new wxFlexGridSizer(2);
    grid->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("Tonestack")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    modelList_ = new wxChoice(this, kTonestackListId);
    modelList_->SetToolTip(wxString::FromUTF8(tmn::kTonestackListTip));
    grid->Add(modelList_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(5, 5);
    grid->Add(tmn::makeDoneButton(this, "Done"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

void TweakModuleTonestack::set(TonestackSettings* record) {
    model_.reset();
    // The list is cleared before the early return, so a second set never doubles the entries and a
    // null record shows an empty list.
    modelList_->Clear();
    if (record == nullptr) return;
    model_ = std::make_unique<tmn::TonestackEditorModel>(record);
    for (const TonestackModel& entry : tmn::kTonestackModels) {
        modelList_->Append(wxString::FromUTF8(entry.name.data(), entry.name.size()),
                           reinterpret_cast<void*>(static_cast<intptr_t>(entry.id)));
    }
    modelList_->SetSelection(model_->listPosition());
    // The size hints are reapplied and the dialog recentred, because the entries added here can
    // widen the choice beyond the constructor's layout.
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
}

void TweakModuleTonestack::store() {
    if (model_) model_->store(modelList_->GetSelection());
}

void TweakModuleTonestack::OnDone(wxCommandEvent&) {
    store();
    EndModal(0);
}

void TweakModuleTonestack::OnClose(wxCloseEvent& event) {
    store();
    event.Skip();
}
