/*
 * Drives the analyser panel. Set-up creates the spectrum, labels the graph's first axis pair and
 * arms a one-shot timer. Each tick fetches samples into the spectrum, analyses them (as a running
 * mean while the mean button is on), refits the frequency range, redraws curve 0 and re-arms the
 * timer. Knob and button rows write their parameter and adjust the graph, and the hold buttons
 * copy the shown spectrum into curves 1 to 3. The busy flag makes a tick that starts while another
 * is running just re-arm the timer.
 */
#include "gui/panels/utl_fanalyzer_gui.h"

#include <cstring>

#include <wx/xrc/xmlres.h>

#include "engine/generic_native.h"
#include "engine/log/trace_log.h"
#include "engine/module/module_core.h"
#include "gui/controls/graph.h"
#include "gui/controls/push_button.h"
#include "gui/panels/panel_registrations.h"
#include "gui/panels/tables/instrument_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/tools/utl_fanalyzer.h"

namespace {

constexpr const char* kAxisKnob = "IDS_ALINEARITY";
constexpr const char* kOffsetKnob = "IDS_DB_OFFSET";
constexpr const char* kMeanButton = "IDS_BUILD_MEAN";
constexpr const char* kRealtimeButton = "IDS_REALTIME";
constexpr const char* kSlowButton = "IDS_SLOW";
// Entry k drives curve k + 1; curve 0 is the live spectrum.
constexpr const char* kHoldButtons[tmn::kAnalyserHolds] = {"IDS_HOLD1", "IDS_HOLD2", "IDS_HOLD3"};

// The curve indexes the colour table directly, so it must lie within kAnalyserCurveColours: 0 for
// the live curve, 1 to kAnalyserHolds for the holds.
wxColour colourOfCurve(int curve) {
    const tmn::Rgb rgb = tmn::kAnalyserCurveColours[static_cast<size_t>(curve)];
    return wxColour(rgb.red, rgb.green, rgb.blue);
}

}  // namespace

utl_fanalyzer_gui::utl_fanalyzer_gui(MainPanel* owner, qwxModuleCore* module, qwxGenericNative* engine,
                                     PanelPosition position)
    : TablePanel(owner, module, engine, position, tmn::panels::utlFanalyzerGuiSpec()), timer(this, kAnalysisTimerId) {}

bool utl_fanalyzer_gui::OnCreatePanelAndControls() {
    // Created before the frame loads, so analysis() is non-null from here on.
    spectrum = std::make_unique<tmn::AnalyserSpectrum>();
    const bool loaded = TablePanel::OnCreatePanelAndControls();
    graph = dynamic_cast<qwxGraph*>(FindWindow(wxXmlResource::GetXRCID(tmn::panels::kAnalyserGraphResource)));
    if (graph) {
        // Only axis pair 0 is set up: x in Hz over the engine's range, y in dB from an offset of
        // 0.
        tmn::GraphAxisPair& pair = graph->model().pairs[0];
        pair.xText = "Hz";
        pair.yText = "dB";
        // Without an engine the x range stays as the graph had it until a tick finds one.
        if (engine())
            tmn::applyAnalyserFrequencyRange(pair, engine()->getSampleRate(), engine()->getOversamplingFactor());
        tmn::applyAnalyserLevelRange(pair, 0.0f);
        graph->model().rangesChanged = true;
    }
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { onAnalysisTick(); }, kAnalysisTimerId);
    // A failed start is only logged; no tick then runs unless onAnalysisTick is called directly.
    if (!timer.StartOnce(kTickMs)) pbLog(tmn::LogLevel::Error, "Could not start timer");
    return loaded;
}

qwxPushButton* utl_fanalyzer_gui::buttonOf(const char* resource) const {
    return dynamic_cast<qwxPushButton*>(FindWindow(wxXmlResource::GetXRCID(resource)));
}

bool utl_fanalyzer_gui::isOn(const char* resource) const {
    const qwxPushButton* button = buttonOf(resource);
    // A missing button counts as off.
    return button && button->state();
}

void utl_fanalyzer_gui::refreshControls() {
    TablePanel::refreshControls();
    if (auto* knob = dynamic_cast<qwxControl*>(FindWindow(wxXmlResource::GetXRCID(kAxisKnob)))) {
        // The knob's current value is the fallback if the module leaves the parameter unwritten;
        // the result goes to both the knob and the graph's x taper.
        float taper = knob->getValue();
        getParameter(utl_fanalyzer::kAxisNonLinearityId, &taper);
        knob->setValue(taper);
        showAxisTaper(taper);
    }
    if (auto* knob = dynamic_cast<qwxControl*>(FindWindow(wxXmlResource::GetXRCID(kOffsetKnob)))) {
        float offset = knob->getValue();
        getParameter(utl_fanalyzer::kDisplayOffsetId, &offset);
        knob->setValue(offset);
        showLevelRange(offset);
    }
    if (qwxPushButton* mean = buttonOf(kMeanButton)) {
        bool on = mean->state();
        getSwitchParameter(utl_fanalyzer::kRunningMeanId, &on);
        mean->setState(on, false);
    }
    // Realtime is forced on at every refresh, so the live curve returns even if it was switched
    // off.
    if (qwxPushButton* realtime = buttonOf(kRealtimeButton)) realtime->setState(true, false);
}

void utl_fanalyzer_gui::showAxisTaper(float taper) {
    if (!graph) return;
    graph->model().pairs[0].xTaper = taper;
    graph->model().rangesChanged = true;
    graph->markDirty(false);
}

void utl_fanalyzer_gui::showLevelRange(float offset) {
    if (!graph) return;
    tmn::applyAnalyserLevelRange(graph->model().pairs[0], offset);
    graph->model().rangesChanged = true;
    graph->markDirty(false);
}

void utl_fanalyzer_gui::onSpecialRow(const tmn::panels::ControlRow& row) {
    wxWindow* control = FindWindow(wxXmlResource::GetXRCID(row.resource));
    // Needs both a qwxControl and the Knob kind; a control of another kind falls through to the
    // button checks.
    if (auto* knob = dynamic_cast<qwxControl*>(control); knob && row.kind == tmn::panels::ControlKind::Knob) {
        setParameter(row.parameterId, knob->getValue());
        if (row.parameterId == utl_fanalyzer::kAxisNonLinearityId) showAxisTaper(knob->getValue());
        if (row.parameterId == utl_fanalyzer::kDisplayOffsetId) showLevelRange(knob->getValue());
        return;
    }
    auto* button = dynamic_cast<qwxPushButton*>(control);
    if (!button) return;
    if (std::strcmp(row.resource, kMeanButton) == 0) {
        setSwitchParameter(utl_fanalyzer::kRunningMeanId, button->state());
        // The mean is reset on either change of the button, so averaging starts afresh from the
        // next tick.
        if (spectrum) spectrum->resetMean();
        return;
    }
    // Matched by resource text; a button that is neither the mean nor a hold does nothing.
    for (int k = 0; k < tmn::kAnalyserHolds; ++k)
        if (std::strcmp(row.resource, kHoldButtons[k]) == 0) hold(k + 1, button->state());
}

void utl_fanalyzer_gui::hold(int curve, bool on) {
    if (!graph) return;
    // With no spectrum or an empty span, turning a hold on clears the curve, just as turning it
    // off does.
    const std::span<const float> shown = spectrum ? spectrum->shown() : std::span<const float>();
    if (on && !shown.empty())
        graph->setCurve(static_cast<int>(shown.size()), shown.data(), qwxGraph::kRefreshNow, curve,
                        colourOfCurve(curve), 0);
    else
        graph->setCurve(0, nullptr, qwxGraph::kRefreshNow, curve, colourOfCurve(curve), 0);
}

void utl_fanalyzer_gui::onAnalysisTick() {
    // A skipped tick re-arms at 50 ms, so polling goes on while the graph keeps its last picture.
    if (busy || !graph || !spectrum || !shownModuleActive()) {
        timer.Stop();
        timer.StartOnce(kTickMs);
        return;
    }
    busy = true;
    timer.Stop();
    getArrayParameter(spectrum->samples());
    const std::span<const float> shown = spectrum->analyse(isOn(kMeanButton));
    tmn::GraphModel& model = graph->model();
    // The copy of pair 0 means only a real change of xMinimum or xMaximum raises rangesChanged; if
    // the call returns true with unchanged bounds, the flag keeps its previous value, and a flag
    // already set stays set.
    const tmn::GraphAxisPair before = model.pairs[0];
    if (engine() &&
        tmn::applyAnalyserFrequencyRange(model.pairs[0], engine()->getSampleRate(), engine()->getOversamplingFactor()))
        model.rangesChanged = model.rangesChanged || before.xMinimum != model.pairs[0].xMinimum ||
                              before.xMaximum != model.pairs[0].xMaximum;
    // With realtime off only curve 0 is cleared; the hold curves remain.
    if (isOn(kRealtimeButton))
        graph->setCurve(static_cast<int>(shown.size()), shown.data(), qwxGraph::kNoRefresh, 0, colourOfCurve(0), 0);
    else
        graph->setCurve(0, nullptr, qwxGraph::kNoRefresh, 0, colourOfCurve(0), 0);
    graph->markDirty(false);
    // The slow button picks 500 ms instead of 50 ms for the next tick.
    timer.StartOnce(isOn(kSlowButton) ? kSlowTickMs : kTickMs);
    busy = false;
}

namespace tmn::panels {

template <>
ModulePanel* newPanel<utl_fanalyzer_gui>(qwxModuleCore* module, MainPanel* owner, PanelPosition position) {
    return makePanelOf<utl_fanalyzer_gui>(module, owner, position);
}

}  // namespace tmn::panels
