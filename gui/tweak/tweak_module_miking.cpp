/*
 * Builds the microphone editor: a boxed grid of labels beside a model list and three sliders, and
 * an Apply button. set reads the record through a short-lived MikingEditorModel into the list
 * selection and slider values. apply writes the selection and the three slider values back through
 * a new model. Both Apply and closing the window apply, so edits are kept either way. Apply then
 * ends the modal loop with 0.
 */
#include "gui/tweak/tweak_module_miking.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "gui/tweak/speaker_dialog_parts.h"

namespace {

constexpr int kMikingListId = 10025;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(TweakModuleMiking, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TweakModuleMiking, wxDialog)
    EVT_BUTTON(tmn::kSpeakerEditorButtonId, TweakModuleMiking::OnApply)
    EVT_CLOSE(TweakModuleMiking::OnClose)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakModuleMiking::TweakModuleMiking(wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& size) {
    tmn::createEditorDialog(*this, parent, id, title, size);
    createControls();
    Centre(wxBOTH);
}

void TweakModuleMiking::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("Microphone setup"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxFlexGridSizer(2);
    auto addRow = [&](const char* text, wxWindow* control) {
        grid->Add(new wxStaticText(this, tmn::kSpeakerEditorTextId, wxGetTranslation(text)), 0,
                  wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
        grid->Add(control, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    };
    list_ = new wxChoice(this, kMikingListId);
    for (const char* name : tmn::microphoneModelNames()) list_->Append(wxGetTranslation(wxString::FromUTF8(name)));
    addRow("Microphone model", list_);
    // The labels are in slider order, matching mikingSliderSpecs, and the loop reads one label per
    // slider.
    const char* texts[] = {"Distance from cabinet", "Distance from axis", "Angle on axis"};
    for (size_t i = 0; i < sliders_.size(); ++i) {
        sliders_[i] = tmn::makeSpeakerSlider(this, tmn::mikingSliderSpecs()[i], wxSize(200, 16));
        addRow(texts[i], sliders_[i]);
    }
    row->Add(grid, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    box->Add(row, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    sizer->Add(box, 0, wxALL | wxEXPAND, 5);
    // A 5 by 5 pixel spacer between the box and the Apply button.
    sizer->Add(5, 5);
    auto* apply = new wxButton(this, tmn::kSpeakerEditorButtonId, wxGetTranslation("Apply"));
    apply->SetDefault();
    sizer->Add(apply, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

void TweakModuleMiking::set(MikingSettings* record) {
    record_ = record;
    if (record_ == nullptr) return;
    // The model only converts between the record and control values; the record holds all state.
    const tmn::MikingEditorModel model(record_);
    list_->SetSelection(model.listPosition());
    const auto values = model.sliderValues();
    for (size_t i = 0; i < sliders_.size(); ++i) sliders_[i]->setValue(values[i]);
}

void TweakModuleMiking::apply() {
    if (record_ == nullptr) return;
    // The values are passed in slider order: distance from cabinet, distance from axis, angle on
    // axis.
    tmn::MikingEditorModel(record_).apply(list_->GetSelection(),
                                          {sliders_[0]->getValue(), sliders_[1]->getValue(), sliders_[2]->getValue()});
}

void TweakModuleMiking::OnApply(wxCommandEvent&) {
    apply();
    EndModal(0);
}

void TweakModuleMiking::OnClose(wxCloseEvent& event) {
    apply();
    // After applying, Skip lets the dialog's default close handling go on.
    event.Skip();
}
