/*
 * Describes the flanger's stomp-box face. It has seven value knobs of the stomp knob type, bound
 * to the flanger's parameter ids, and each knob takes its range from the parameter table. The face
 * has no tweak rows.
 */
#include "gui/panels/tables/effect_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/flanger.h"

namespace tmn::panels {
namespace {

// The tip formats are printf style, so "%%" prints a literal percent sign and "%+.1f" always shows
// the sign.
constexpr ControlRow kFlangerControls[] = {
    valueKnob("IDS_DELAY", flanger::kDelayId, "Delay", kStompKnobType, "%.1f ms"),
    valueKnob("IDS_FEEDBACK", flanger::kFeedbackId, "Feedback", kStompKnobType, "%.1f"),
    valueKnob("IDS_SPEED", flanger::kSpeedId, "Speed", kStompKnobType, "%.2f"),
    valueKnob("IDS_DEPTH", flanger::kDepthId, "Depth", kStompKnobType, "%.1f"),
    valueKnob("IDS_MIX", flanger::kMixId, "Mix", kStompKnobType, "%.0f %%"),
    valueKnob("IDS_MIX2", flanger::kSecondMixId, "Mix 2", kStompKnobType, "%.0f %%"),
    valueKnob("IDS_OUTPUT", flanger::kOutputLevelId, "Output", kStompKnobType, "%+.1f dB"),
};

}  // namespace

// The spec is a function-local static: it is built on the first call and returned by reference
// after that. Its greying and controlsPerRow keep PanelSpec's defaults.
const PanelSpec& flangerGuiSpec() {
    static const PanelSpec spec{.moduleName = "flanger",
                                .className = "flanger_gui",
                                .resource = defaultResourceName("flanger"),
                                .background = defaultBackgroundName("flanger"),
                                .controls = kFlangerControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
