/*
 * Builds the frequency-response analyser: Refresh and Done buttons on one row, a 500 by 400 graph
 * and a taper slider. set stores the module and resets the slider to the stored alinearity. When
 * the module is not null, set also measures the frequency view and draws it through plotResponse.
 * Refresh runs set again, and each slider event applies the taper to the graph. plotResponse is
 * also used by the impulse analyser.
 */
#include "gui/tweak/tweak_module_frequency_response.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "engine/module/module_core.h"
#include "gui/models/frequency_response_measurement.h"
#include "gui/tweak/analyser_dialog_parts.h"
#include "gui/tweak/analyser_taper_slider.h"

namespace {

// The Refresh button's id, routed to OnRefresh by the event table.
constexpr int kResponseRefreshId = 10001;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(TweakModuleFrequencyResponse, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TweakModuleFrequencyResponse, wxDialog)
    EVT_BUTTON(kResponseRefreshId, TweakModuleFrequencyResponse::OnRefresh)
    EVT_COMMAND_SCROLL(tmn::kAnalyserSliderId, TweakModuleFrequencyResponse::OnSlider)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakModuleFrequencyResponse::TweakModuleFrequencyResponse(wxWindow* parent, const wxString& title,
                                                               const wxSize& size) {
    tmn::createAnalyserDialog(*this, parent, title, size);
    createControls();
    Centre(wxBOTH);
}

void TweakModuleFrequencyResponse::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(this, kResponseRefreshId, wxGetTranslation("Refresh")), 0, wxALL | wxALIGN_CENTER_VERTICAL,
             5);
    auto* done = new wxButton(this, tmn::kAnalyserDoneId, wxGetTranslation("Done"));
    done->SetDefault();
    row->Add(done, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL);
    graph_ = tmn::addAnalyserGraph(this, *sizer, wxSize(500, 400), 5.0f);
    slider_ = tmn::addTaperSlider(this, *sizer, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

namespace tmn {

// Pair 0 holds the level curve, in dB against Hz from 0 to the result's end frequency; pair 1
// holds the phase on its own y range. The ranges and taper are set before the curves, because each
// curve is drawn at once with kRefreshNow.
void plotResponse(qwxGraph& graph, const ResponseResult& result) {
    GraphModel& model = graph.model();
    model.pairs[0].xText = "Hz";
    model.pairs[0].yText = "dB";
    model.pairs[1].yText = "Phase";
    model.pairs[0].xMinimum = 0.0f;
    model.pairs[0].xMaximum = static_cast<float>(result.endHz);
    model.pairs[0].yMinimum = result.levelLow;
    model.pairs[0].yMaximum = result.levelHigh;
    model.pairs[1].yMinimum = result.phaseLow;
    model.pairs[1].yMaximum = result.phaseHigh;
    applyResponseTaper(graph);
    graph.setCurve(static_cast<int>(result.levels.size()), result.levels.data(), qwxGraph::kRefreshNow, 0, *wxBLACK, 0);
    graph.setCurve(static_cast<int>(result.phases.size()), result.phases.data(), qwxGraph::kRefreshNow, 1,
                   wxColour(170, 50, 50), 1);
    graph.setCurveColour(wxColour(160, 80, 80), 1);
}

}  // namespace tmn

void TweakModuleFrequencyResponse::set(qwxModuleCore* module) {
    module_ = module;
    // The slider is reset even when the module is null, so a reopened analyser always starts from
    // the stored taper.
    slider_->setValue(tmn::responseAlinearity());
    if (module_ == nullptr) return;
    tmn::plotResponse(*graph_, tmn::measureFrequencyResponse(*module_, tmn::ResponseView::frequency));
}

// Refresh measures again through set, which also puts the slider back to the stored taper.
void TweakModuleFrequencyResponse::OnRefresh(wxCommandEvent&) { set(module_); }

void TweakModuleFrequencyResponse::OnSlider(wxScrollEvent&) { tmn::applyTaperSlider(*slider_, *graph_); }
