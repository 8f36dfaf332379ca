/*
 * Builds the power-supply editor and keeps its controls in step with the record through a
 * tmn::PowerSupplyEditorModel. set makes the model and calls showRecord, which selects the
 * template position, binds each slider straight to a float word of the record and enables or
 * disables all three together. Choosing a template lets the model rewrite the record; showRecord
 * then rebinds the sliders so they show the new values. Apply only closes the dialog, since the
 * bound sliders have already written every change.
 */
#include "gui/tweak/tweak_module_power_supply.h"

#include <string_view>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dsp/amp_blocks/rectifier.h"
#include "gui/tweak/editor_dialog_parts.h"

namespace {

constexpr int kPowerSupplySliderWidth = 175;
constexpr int kPowerSupplySliderHeight = 16;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(TweakModulePowerSupply, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TweakModulePowerSupply, wxDialog)
    EVT_CHOICE(tmn::kPowerSupplyTemplateListId, TweakModulePowerSupply::OnTemplate)
    EVT_BUTTON(tmn::kEditorDoneId, TweakModulePowerSupply::OnApply)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakModulePowerSupply::TweakModulePowerSupply(wxWindow* parent, const wxString& title, const wxSize& size) {
    tmn::createEditorDialog(*this, parent, wxID_ANY, title, size);
    createControls();
    Centre(wxBOTH);
}

TweakModulePowerSupply::~TweakModulePowerSupply() = default;

void TweakModulePowerSupply::createControls() {
    auto* grid = new wxFlexGridSizer(2);
    auto addLabel = [&](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation(wxString::FromUTF8(text))), 0,
                  wxALL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 5);
    };
    addLabel("Template");
    templateList_ = new wxChoice(this, tmn::kPowerSupplyTemplateListId);
    // The list is filled in qwxRectifier's template order, and chooseTemplate later receives the
    // raw list position.
    for (int i = 0; i < qwxRectifier::kTemplateCount; ++i) {
        const std::string_view name = qwxRectifier::templateName(i);
        templateList_->Append(wxGetTranslation(wxString::FromUTF8(name.data(), name.size())));
    }
    templateList_->SetToolTip(wxGetTranslation(tmn::kPowerSupplyTemplateTip));
    grid->Add(templateList_, 0, wxALL | wxEXPAND, 5);
    // Labels, specs and sliders share the index i, so sliders_[i] always matches
    // powerSupplySliderSpecs()[i], which showRecord relies on when binding.
    for (size_t i = 0; i < sliders_.size(); ++i) {
        const tmn::PowerSupplySliderSpec& spec = tmn::powerSupplySliderSpecs()[i];
        addLabel(spec.rowLabel);
        sliders_[i] =
            tmn::makeEditorSlider(this, spec.slider, wxSize(kPowerSupplySliderWidth, kPowerSupplySliderHeight));
        grid->Add(sliders_[i], 0, wxALL, 5);
    }
    addLabel(" ");
    grid->Add(tmn::makeDoneButton(this, "Apply"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

void TweakModulePowerSupply::set(PowerSupplySettings* record) {
    record_ = record;
    model_.reset();
    if (record_ == nullptr) return;
    model_ = std::make_unique<tmn::PowerSupplyEditorModel>(record_);
    showRecord();
}

void TweakModulePowerSupply::showRecord() {
    templateList_->SetSelection(model_->templatePosition());
    for (size_t i = 0; i < sliders_.size(); ++i) {
        // The pointer-to-member word in the spec picks which float of the record this slider reads
        // and writes.
        sliders_[i]->bindFloat(&(record_->*tmn::powerSupplySliderSpecs()[i].word));
        sliders_[i]->Enable(model_->slidersEnabled());
    }
}

void TweakModulePowerSupply::OnTemplate(wxCommandEvent&) {
    if (!model_) return;
    model_->chooseTemplate(templateList_->GetSelection());
    showRecord();
}

void TweakModulePowerSupply::OnApply(wxCommandEvent&) { EndModal(1); }
