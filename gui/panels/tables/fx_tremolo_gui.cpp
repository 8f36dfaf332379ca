/*
 * Describes the tremolo stomp box: knobs for speed, depth, speed-up and speed-down, plus a
 * Tube/Digital button pair. Both buttons are bound to the tube parameter; one sends a constant on
 * and the other a constant off.
 */
#include "gui/panels/tables/button_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/fx_tremolo.h"

namespace tmn::panels {
namespace {

// Because both pair buttons write kTubeId, they act as a two-way choice: Tube sets it on and
// Digital sets it off.
constexpr ControlRow kFxTremoloControls[] = {
    valueKnob("IDS_SPEED", fx_tremolo::kSpeedId, "Speed", kStompKnobType, "%.1f"),
    valueKnob("IDS_DEPTH", fx_tremolo::kDepthId, "Depth", kStompKnobType, "%.1f"),
    valueKnob("IDS_UP", fx_tremolo::kSpeedUpId, "Speed up", kStompKnobType, "%.1f"),
    valueKnob("IDS_DOWN", fx_tremolo::kSpeedDownId, "Speed down", kStompKnobType, "%.1f"),
    pairButton("IDS_TUBE", fx_tremolo::kTubeId, Binding::ConstantOn, "Tube", kRackButtonType),
    pairButton("IDS_DIGITAL", fx_tremolo::kTubeId, Binding::ConstantOff, "Digital", kRackButtonType),
};

}  // namespace

// Unlike the flanger and octave faces, which keep the default, this spec names its greying mode.
const PanelSpec& fxTremoloGuiSpec() {
    static const PanelSpec spec{.moduleName = "fx_tremolo",
                                .className = "fx_tremolo_gui",
                                .resource = defaultResourceName("fx_tremolo"),
                                .background = defaultBackgroundName("fx_tremolo"),
                                .greying = Greying::BaseThenRefresh,
                                .controls = kFxTremoloControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
