/*
 * Builds the level editor: a vertical sizer with one level slider and a Done button. set drops any
 * earlier model, then, if a level is given, makes a LevelEditorModel over the level, gains and
 * inverse gains and binds the slider to the level word. Each thumb-track event with id 10001 hands
 * the slider value to the model's store, and Done ends the modal loop with 1.
 */
#include "gui/tweak/tweak_module_db.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "gui/models/editor_slider_spec.h"
#include "gui/tweak/editor_dialog_parts.h"

wxIMPLEMENT_DYNAMIC_CLASS(TweakModuleDB, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TweakModuleDB, wxDialog)
    EVT_COMMAND_SCROLL_THUMBTRACK(10001, TweakModuleDB::OnSlider)
    EVT_BUTTON(tmn::kEditorDoneId, TweakModuleDB::OnDone)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakModuleDB::TweakModuleDB(wxWindow* parent, const wxString& title, const wxSize& size) {
    tmn::createEditorDialog(*this, parent, wxID_ANY, title, size);
    createControls();
    Centre(wxBOTH);
}

TweakModuleDB::~TweakModuleDB() = default;

void TweakModuleDB::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    slider_ = tmn::makeEditorSlider(this, tmn::levelSliderSpec(), wxSize(175, 16));
    sizer->Add(slider_, 0, wxALL, 5);
    sizer->Add(tmn::makeDoneButton(this, "Done"), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

void TweakModuleDB::set(std::recursive_mutex& engineLock, float* level, std::atomic<float>* gains,
                        std::atomic<float>* inverseGains, int count) {
    // Dropping the old model first means a null level leaves no model, so OnSlider then does
    // nothing.
    model_.reset();
    if (level == nullptr) return;
    model_ = std::make_unique<tmn::LevelEditorModel>(engineLock, level, gains, inverseGains, count);
    // The slider reads and writes the level word directly; the model only carries each new value
    // on to the live gains.
    slider_->bindFloat(level);
}

void TweakModuleDB::OnSlider(wxScrollEvent&) {
    if (model_) model_->store(slider_->getValue());
}

void TweakModuleDB::OnDone(wxCommandEvent&) { EndModal(1); }
