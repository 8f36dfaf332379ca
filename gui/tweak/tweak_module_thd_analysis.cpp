/*
 * Measures one module's harmonic distortion and plots it as a spectrum. The frequency, level and
 * harmonics lists write into the shared tmn::thdSettings(), which outlive the dialog and are read
 * by the next measurement. A list change measures nothing until Refresh calls set again with the
 * stored module. set runs tmn::measureThd and rewrites the graph's axis texts, ranges, taper,
 * markers and curve from the result.
 */
#include "gui/tweak/tweak_module_thd_analysis.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "engine/module/module_core.h"
#include "gui/models/thd_measurement.h"
#include "gui/tweak/analyser_dialog_parts.h"

namespace {

constexpr int kThdRefreshId = 10033;
constexpr int kThdFrequencyId = 10035;
constexpr int kThdLevelId = 10036;
constexpr int kThdHarmonicsId = 10038;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(TweakModuleThdAnalysis, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TweakModuleThdAnalysis, wxDialog)
    EVT_CHOICE(kThdFrequencyId, TweakModuleThdAnalysis::OnFrequency)
    EVT_CHOICE(kThdLevelId, TweakModuleThdAnalysis::OnLevel)
    EVT_CHOICE(kThdHarmonicsId, TweakModuleThdAnalysis::OnHarmonics)
    EVT_BUTTON(kThdRefreshId, TweakModuleThdAnalysis::OnRefresh)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakModuleThdAnalysis::TweakModuleThdAnalysis(wxWindow* parent, const wxString& title, const wxSize& size) {
    tmn::createAnalyserDialog(*this, parent, title, size);
    createControls();
    Centre(wxBOTH);
}

void TweakModuleThdAnalysis::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const tmn::ThdSettings& settings = tmn::thdSettings();
    frequency_ = tmn::addAnalyserList(this, *row, kThdFrequencyId, tmn::thdFrequencyEntries(), settings.frequency);
    level_ = tmn::addAnalyserList(this, *row, kThdLevelId, tmn::thdLevelEntries(), settings.levelDb);
    harmonics_ = tmn::addAnalyserList(this, *row, kThdHarmonicsId, tmn::thdHarmonicEntries(), settings.harmonics);
    row->Add(20, 5, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(new wxButton(this, kThdRefreshId, wxGetTranslation("Refresh")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* done = new wxButton(this, tmn::kAnalyserDoneId, wxGetTranslation("Done"));
    done->SetDefault();
    row->Add(done, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(row, 0);
    graph_ = tmn::addAnalyserGraph(this, *sizer, wxSize(-1, 400), 5.0f);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

void TweakModuleThdAnalysis::set(qwxModuleCore* module) {
    module_ = module;
    // A null module leaves the graph as it was, and Refresh then does nothing either.
    if (module_ == nullptr) return;
    const tmn::ThdResult result = tmn::measureThd(*module_, tmn::thdSettings());

    tmn::GraphModel& model = graph_->model();
    model.pairs[0].xText = "Hz";
    model.pairs[0].yText = "dB";
    model.pairs[0].xMinimum = 0.0f;
    model.pairs[0].xMaximum = static_cast<float>(result.endHz);
    // The y axis spans from the fixed floor tmn::kThdLowestDb up to 0 dB. The x axis runs from 0
    // to the result's end frequency, using the result's taper.
    model.pairs[0].yMinimum = tmn::kThdLowestDb;
    model.pairs[0].yMaximum = 0.0f;
    model.pairs[0].xTaper = static_cast<float>(result.taper);
    model.rangesChanged = true;
    // Old markers are cleared before the new harmonics are labelled, so repeated refreshes do not
    // pile labels on top of each other.
    tmn::clearAnalyserMarkers(*graph_);
    for (const tmn::SpectrumMarker& marker : result.markers) {
        // Each marker sits at its harmonic's frequency and level, so its label lands on the curve.
        graph_->addMarker(marker.frequency, marker.level, wxString::FromUTF8(marker.text), 0);
    }
    // A single curve set with an immediate refresh redraws the graph after the ranges and markers
    // are already in place.
    graph_->setCurve(static_cast<int>(result.levels.size()), result.levels.data(), qwxGraph::kRefreshNow, 0, *wxBLACK,
                     0);
}

void TweakModuleThdAnalysis::OnFrequency(wxCommandEvent&) {
    if (const auto value = tmn::selectedAnalyserValue(*frequency_)) tmn::thdSettings().frequency = *value;
}

void TweakModuleThdAnalysis::OnLevel(wxCommandEvent&) {
    if (const auto value = tmn::selectedAnalyserValue(*level_)) tmn::thdSettings().levelDb = *value;
}

void TweakModuleThdAnalysis::OnHarmonics(wxCommandEvent&) {
    if (const auto value = tmn::selectedAnalyserValue(*harmonics_)) tmn::thdSettings().harmonics = *value;
}

void TweakModuleThdAnalysis::OnRefresh(wxCommandEvent&) { set(module_); }
