/*
 * Describes the frequency analyser's face. A 610 by 220 spectrum graph is bound for display to
 * channel 0's samples, and two axis knobs sit beside it. Of the six buttons, Slow is a plain
 * switch and the rest are special bindings, four of them (Hold 1 to 3 and Live) with id -1. The
 * tip of the log-scale knob shows one decimal, and the offset knob shows a signed whole number of
 * dB from -48 to +48.
 */
#include "gui/panels/tables/instrument_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/tools/utl_fanalyzer.h"

namespace tmn::panels {
namespace {

// The spectrum across the face; below it the axis knobs, the three holds and the mean, live and slow switches.
constexpr ControlRow kUtlFanalyzerControls[] = {
    {.resource = kAnalyserGraphResource,
     .kind = ControlKind::Graph,
     .binding = Binding::Display,
     .parameterId = utl_fanalyzer::kChannel0SamplesId,
     .width = 610,
     .height = 220},
    toolKnob("IDS_ALINEARITY", utl_fanalyzer::kAxisNonLinearityId, "Log scale", 0.0f, 10.0f, "%.1f"),
    toolKnob("IDS_DB_OFFSET", utl_fanalyzer::kDisplayOffsetId, "Offset", -48.0f, 48.0f, "%+.0f dB"),
    toolButton("IDS_HOLD1", Binding::Special, -1, "Hold 1"),
    toolButton("IDS_HOLD2", Binding::Special, -1, "Hold 2"),
    toolButton("IDS_HOLD3", Binding::Special, -1, "Hold 3"),
    toolButton("IDS_BUILD_MEAN", Binding::Special, utl_fanalyzer::kRunningMeanId, "Mean"),
    toolButton("IDS_REALTIME", Binding::Special, -1, "Live"),
    toolButton("IDS_SLOW", Binding::Switch, utl_fanalyzer::kSlowRefreshId, "Slow"),
};

}  // namespace

// Built once on the first call and returned by reference. It sets controlsPerRow to 8; among the
// specs here, only this one and the multi tuner's set that field.
const PanelSpec& utlFanalyzerGuiSpec() {
    static const PanelSpec spec{.moduleName = "utl_fanalyzer",
                                .className = "utl_fanalyzer_gui",
                                .resource = defaultResourceName("utl_fanalyzer"),
                                .background = defaultBackgroundName("utl_fanalyzer"),
                                .controls = kUtlFanalyzerControls,
                                .tweaks = {},
                                .endColumn = 0,
                                .controlsPerRow = 8};
    return spec;
}

}  // namespace tmn::panels
