/*
 * A modal dialog with three sliders built from cabinetSliderSpecs and a Done button. set binds
 * each slider to the record member that the matching spec names, so the values go straight into
 * the record while the dialog is open.
 */
#include "gui/tweak/tweak_module_cabinet_box.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "gui/models/speaker_editor_models.h"
#include "gui/tweak/speaker_dialog_parts.h"

// Dynamic creation needs the default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(TweakModuleCabinetBox, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TweakModuleCabinetBox, wxDialog)
    EVT_BUTTON(tmn::kSpeakerEditorButtonId, TweakModuleCabinetBox::OnDone)
    EVT_COMMAND_SCROLL(10000, TweakModuleCabinetBox::OnSlider)
    EVT_COMMAND_SCROLL(10001, TweakModuleCabinetBox::OnSlider)
    EVT_COMMAND_SCROLL(10002, TweakModuleCabinetBox::OnSlider)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakModuleCabinetBox::TweakModuleCabinetBox(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxSize& size) {
    tmn::createEditorDialog(*this, parent, id, title, size);
    createControls();
    Centre(wxBOTH);
}

void TweakModuleCabinetBox::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (size_t i = 0; i < sliders_.size(); ++i) {
        // Reads specs 0 to 2, so cabinetSliderSpecs must hold at least three.
        sliders_[i] = tmn::makeSpeakerSlider(this, tmn::cabinetSliderSpecs()[i].slider, wxSize(200, 16));
        sizer->Add(sliders_[i], 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    }
    sizer->Add(new wxButton(this, tmn::kSpeakerEditorButtonId, wxGetTranslation("Done")), 0,
               wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizer(sizer);
    // Sizes the dialog to fit the sliders and the button.
    sizer->SetSizeHints(this);
}

void TweakModuleCabinetBox::set(CabinetSettings* record) {
    // A null record leaves the sliders unbound.
    if (record == nullptr) return;
    for (size_t i = 0; i < sliders_.size(); ++i) sliders_[i]->bindFloat(&(record->*tmn::cabinetSliderSpecs()[i].word));
}

void TweakModuleCabinetBox::OnDone(wxCommandEvent&) { EndModal(0); }

// Takes the scroll events of ids 10000 to 10002 without action; the values reach the record
// through bindFloat.
void TweakModuleCabinetBox::OnSlider(wxScrollEvent&) {}
