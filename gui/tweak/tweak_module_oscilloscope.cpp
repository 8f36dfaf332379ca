/*
 * Shows a test signal's input and output as two time curves on one graph. The three lists write
 * straight into the shared tmn::scopeSettings(), so their choices persist after this dialog
 * closes. A list change measures nothing; the next measurement happens only when Refresh calls set
 * with the stored module and stage. set either measures the caller's valve stage at the engine's
 * processing rate or measures the module itself, then rewrites the graph's axes, markers and
 * curves from the result.
 */
#include "gui/tweak/tweak_module_oscilloscope.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "engine/module/module_core.h"
#include "gui/models/module_measurement_run.h"
#include "gui/models/scope_measurement.h"
#include "gui/tweak/analyser_dialog_parts.h"

namespace {

constexpr int kScopeRefreshId = 10033;
constexpr int kScopeFrequencyId = 10035;
constexpr int kScopeLevelId = 10036;
constexpr int kScopePeriodsId = 10038;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(TweakModuleOscilloscope, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TweakModuleOscilloscope, wxDialog)
    EVT_CHOICE(kScopeFrequencyId, TweakModuleOscilloscope::OnFrequency)
    EVT_CHOICE(kScopeLevelId, TweakModuleOscilloscope::OnLevel)
    EVT_CHOICE(kScopePeriodsId, TweakModuleOscilloscope::OnPeriods)
    EVT_BUTTON(kScopeRefreshId, TweakModuleOscilloscope::OnRefresh)
wxEND_EVENT_TABLE()
    // clang-format on

    TweakModuleOscilloscope::TweakModuleOscilloscope(wxWindow* parent, const wxString& title, const wxSize& size) {
    tmn::createAnalyserDialog(*this, parent, title, size);
    createControls();
    Centre(wxBOTH);
}

void TweakModuleOscilloscope::createControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const tmn::ScopeSettings& settings = tmn::scopeSettings();
    // Each list is preselected from the current shared setting, so a reopened dialog shows the
    // last choices.
    frequency_ = tmn::addAnalyserList(this, *row, kScopeFrequencyId, tmn::scopeFrequencyEntries(), settings.frequency);
    level_ = tmn::addAnalyserList(this, *row, kScopeLevelId, tmn::scopeLevelEntries(), settings.levelDb);
    periods_ = tmn::addAnalyserList(this, *row, kScopePeriodsId, tmn::scopePeriodEntries(), settings.periods);
    row->Add(20, 5, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(new wxButton(this, kScopeRefreshId, wxGetTranslation("Refresh")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* done = new wxButton(this, tmn::kAnalyserDoneId, wxGetTranslation("Done"));
    done->SetDefault();
    row->Add(done, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(row, 0);
    graph_ = tmn::addAnalyserGraph(this, *sizer, wxSize(-1, 400), -1.0f);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

void TweakModuleOscilloscope::set(qwxModuleCore* module, qwxTube* stage) {
    module_ = module;
    stage_ = stage;
    // With no module nothing is measured and the graph keeps its previous content. The module is
    // needed even in the stage case, because the rate comes from its engine.
    if (module_ == nullptr) return;
    const tmn::ScopeSettings& settings = tmn::scopeSettings();
    const tmn::ScopeResult result =
        stage_ != nullptr ? tmn::measureScopeStage(*stage_, tmn::processingRate(*module_->getEngine()), settings)
                          : tmn::measureScope(*module_, settings);

    tmn::GraphModel& model = graph_->model();
    model.pairs[0].xText = "ms";
    model.pairs[0].yText = "V";
    model.pairs[1].yText = "V";
    model.pairs[0].xMinimum = 0.0f;
    model.pairs[0].xMaximum = static_cast<float>(result.endMs);
    // Each y range spans 1.5 times the peak of its own curve on both sides, so the two curves are
    // scaled separately. For an output peak of 2 V, the red axis runs from -3 to 3.
    model.pairs[0].yMinimum = -1.5f * result.outputPeak;
    model.pairs[0].yMaximum = 1.5f * result.outputPeak;
    model.pairs[1].yMinimum = -1.5f * result.inputPeak;
    model.pairs[1].yMaximum = 1.5f * result.inputPeak;
    model.rangesChanged = true;
    tmn::clearAnalyserMarkers(*graph_);
    // Both markers sit at the origin and only carry the legend text for each curve.
    graph_->addMarker(0.0f, 0.0f, "Output (Red)", -1);
    graph_->addMarker(0.0f, 0.0f, "Input (Blue)", -1);
    graph_->setCurveColour(wxColour(128, 66, 66), 0);
    graph_->setCurveColour(wxColour(92, 92, 192), 1);
    // The first curve is set without a refresh and the second with an immediate one, so the graph
    // redraws once, after both are in place.
    graph_->setCurve(static_cast<int>(result.output.size()), result.output.data(), qwxGraph::kNoRefresh, 0,
                     wxColour(128, 33, 33), 0);
    graph_->setCurve(static_cast<int>(result.input.size()), result.input.data(), qwxGraph::kRefreshNow, 1,
                     wxColour(66, 66, 192), 1);
}

void TweakModuleOscilloscope::OnFrequency(wxCommandEvent&) {
    if (const auto value = tmn::selectedAnalyserValue(*frequency_)) tmn::scopeSettings().frequency = *value;
}

void TweakModuleOscilloscope::OnLevel(wxCommandEvent&) {
    if (const auto value = tmn::selectedAnalyserValue(*level_)) tmn::scopeSettings().levelDb = *value;
}

void TweakModuleOscilloscope::OnPeriods(wxCommandEvent&) {
    if (const auto value = tmn::selectedAnalyserValue(*periods_)) tmn::scopeSettings().periods = *value;
}

void TweakModuleOscilloscope::OnRefresh(wxCommandEvent&) { set(module_, stage_); }
