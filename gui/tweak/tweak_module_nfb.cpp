/*
 * Builds the feedback editor's controls and routes every edit into a tmn::FeedbackEditorModel that
 * holds the coefficient logic. set makes the model from the caller's coefficient pointer and loads
 * the slider and the box from it. Each slider drag, each box click and the Done button then call
 * store, which hands both control values back to the model. Before set, or after set with a null
 * coefficient, there is no model, so the controls can move without touching any record.
 */
#include "gui/tweak/tweak_module_nfb.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/models/editor_slider_spec.h"
#include "gui/tweak/editor_dialog_parts.h"

wxIMPLEMENT_DYNAMIC_CLASS(TweakModuleNFB, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TweakModuleNFB, wxDialog)
    EVT_COMMAND_SCROLL_THUMBTRACK(10001, TweakModuleNFB::OnSlider)
    EVT_CHECKBOX(tmn::kFeedbackInvertedBoxId, TweakModuleNFB::OnInverted)
    EVT_BUTTON(tmn::kEditorDoneId, TweakModuleNFB::OnDone)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakModuleNFB::TweakModuleNFB(wxWindow* parent, const wxString& title, const wxSize& size) {
    tmn::createEditorDialog(*this, parent, wxID_ANY, title, size);
    createControls();
    Centre(wxBOTH);
}

TweakModuleNFB::~TweakModuleNFB() = default;

void TweakModuleNFB::createControls() {
    // Each row has three columns: a blank spacer text, the row label and the control. The Done
    // button therefore sits under the controls, after two blank cells.
    auto* grid = new wxFlexGridSizer(3);
    auto addText = [&](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation(wxString::FromUTF8(text))), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 5);
    };
    addText(" ");
    addText("Feedback");
    slider_ = tmn::makeEditorSlider(this, tmn::feedbackSliderSpec(), wxSize(175, 16));
    grid->Add(slider_, 0, wxALL, 5);
    addText(" ");
    addText("Inverted");
    invertedBox_ = new wxCheckBox(this, tmn::kFeedbackInvertedBoxId, wxEmptyString);
    invertedBox_->SetToolTip(wxGetTranslation(wxString::FromUTF8(tmn::kFeedbackInvertedTip)));
    grid->Add(invertedBox_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    addText(" ");
    addText(" ");
    grid->Add(tmn::makeDoneButton(this, "Done"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

void TweakModuleNFB::set([[maybe_unused]] qwxModuleCore* module, float* coefficient) {
    // The old model is dropped first, so a null coefficient leaves the dialog with no model and
    // store becomes a no-op.
    model_.reset();
    if (coefficient == nullptr) return;
    model_ = std::make_unique<tmn::FeedbackEditorModel>(coefficient);
    slider_->setValue(model_->sliderValue());
    invertedBox_->SetValue(model_->inverted());
}

void TweakModuleNFB::store() {
    if (model_) model_->store(slider_->getValue(), invertedBox_->GetValue());
}

void TweakModuleNFB::OnSlider(wxScrollEvent&) { store(); }

void TweakModuleNFB::OnInverted(wxCommandEvent&) { store(); }

void TweakModuleNFB::OnDone(wxCommandEvent&) {
    store();
    EndModal(1);
}
