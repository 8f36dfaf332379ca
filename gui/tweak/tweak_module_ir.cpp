/*
 * Builds the impulse-response analyser. The top row holds an audio-properties label and Save!,
 * followed by a 400 by 300 graph and a bottom row with Refresh and the taper slider. set measures
 * the impulse view, draws it through plotResponse and shows the engine's processing rate. OnSave
 * asks the chooser for a file, and saveImpulseResponse renders and writes the response to it. A
 * saved outcome ends the modal loop with 1, and any other outcome shows its message when there is
 * one.
 */
#include "gui/tweak/tweak_module_ir.h"

#include <cmath>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "engine/bridge/message.h"
#include "engine/module/module_core.h"
#include "gui/controls/chooser.h"
#include "gui/models/frequency_response_measurement.h"
#include "gui/models/impulse_response_render.h"
#include "gui/models/module_measurement_run.h"
#include "gui/tweak/analyser_dialog_parts.h"
#include "gui/tweak/analyser_taper_slider.h"
#include "gui/tweak/tweak_module_frequency_response.h"

namespace {

constexpr int kIrRefreshId = 10001;
constexpr int kIrSaveId = 10002;
// The properties label's id; no event is routed by it.
constexpr int kIrPropertiesId = 5105;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(TweakModuleIR, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TweakModuleIR, wxDialog)
    EVT_BUTTON(kIrSaveId, TweakModuleIR::OnSave)
    EVT_BUTTON(kIrRefreshId, TweakModuleIR::OnRefresh)
    EVT_COMMAND_SCROLL(tmn::kAnalyserSliderId, TweakModuleIR::OnSlider)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakModuleIR::TweakModuleIR(wxWindow* parent, const wxString& title, const wxSize& size) {
    tmn::createAnalyserDialog(*this, parent, title, size);
    createControls();
    Centre(wxBOTH);
}

void TweakModuleIR::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    properties_ = new wxStaticText(this, kIrPropertiesId, wxGetTranslation("Audio properties"));
    top->Add(properties_, 0, wxALL | wxALIGN_CENTER_VERTICAL | wxFIXED_MINSIZE, 5);
    auto* save = new wxButton(this, kIrSaveId, wxGetTranslation("Save!"));
    save->SetDefault();
    top->Add(save, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(top, 0, wxALIGN_RIGHT);
    graph_ = tmn::addAnalyserGraph(this, *sizer, wxSize(400, 300), 5.0f);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxButton(this, kIrRefreshId, wxGetTranslation("Refresh")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    slider_ = tmn::addTaperSlider(this, *bottom, wxALIGN_CENTER_VERTICAL);
    sizer->Add(bottom, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

void TweakModuleIR::set(qwxModuleCore* module) {
    module_ = module;
    slider_->setValue(tmn::responseAlinearity());
    if (module_ == nullptr) return;
    tmn::plotResponse(*graph_, tmn::measureFrequencyResponse(*module_, tmn::ResponseView::impulse));
    // The rate is truncated before the cast, so 44100.0 shows as "44100 Hz, Stereo, 32 bit
    // float.".
    const double rate = std::trunc(tmn::processingRate(*module_->getEngine()));
    properties_->SetLabel(wxString::Format("%d Hz, Stereo, 32 bit float.", static_cast<int>(rate)));
    // wxFIXED_MINSIZE keeps the sizer on the label's stored minimum, so the minimum is raised to
    // the new text's size before the layout is redone and the dialog refitted.
    properties_->SetMinSize(properties_->GetBestSize());
    Layout();
    GetSizer()->SetSizeHints(this);
}

void TweakModuleIR::OnSave(wxCommandEvent&) {
    // Without a module there is nothing to render, so no file is asked for.
    if (module_ == nullptr) return;
    tmn::FileRequest request;
    request.message = "Browsing...";
    request.folder = tmn::lastImpulseFolder();
    request.wildcard = "Impulse Response wave-file (*.wav)|*.wav";
    request.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    // Whatever the chooser returns goes straight to saveImpulseResponse, whose outcome decides
    // what follows.
    const tmn::ImpulseSaveResult result = tmn::saveImpulseResponse(*module_, tmn::chooser().chooseFile(request));
    if (result.outcome == tmn::ImpulseSaveOutcome::saved) {
        EndModal(1);
        return;
    }
    const std::string message = tmn::impulseSaveMessage(result.outcome);
    // An outcome with an empty message shows nothing and leaves the dialog open.
    if (!message.empty()) qwxMessageText(tmn::impulseSaveMessageStyle(), message);
}

void TweakModuleIR::OnRefresh(wxCommandEvent&) { set(module_); }

void TweakModuleIR::OnSlider(wxScrollEvent&) { tmn::applyTaperSlider(*slider_, *graph_); }
