/*
 * Describes the vibrato's face: speed, depth and smoothing knobs (the last captioned Delay), a
 * Tube and a Digital button, and a stereo toggle.
 */
#include "gui/panels/tables/button_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/vibrato.h"

namespace tmn::panels {
namespace {

// Tube and Digital are both bound to kTubeId, one with ConstantOn and the other with ConstantOff,
// so together they present the one id as a pair of buttons.
constexpr ControlRow kVibratoControls[] = {
    valueKnob("IDS_SPEED", vibrato::kSpeedId, "Speed", kStompKnobType, "%.1f"),
    valueKnob("IDS_DEPTH", vibrato::kDepthId, "Depth", kStompKnobType, "%.1f"),
    valueKnob("IDS_DELAY", vibrato::kSmoothingId, "Delay", kStompKnobType, "%.1f"),
    pairButton("IDS_TUBE", vibrato::kTubeId, Binding::ConstantOn, "Tube", kRackButtonType),
    pairButton("IDS_DIGITAL", vibrato::kTubeId, Binding::ConstantOff, "Digital", kRackButtonType),
    switchButton("IDS_STEREO", vibrato::kStereoId, "Stereo", kToggleButtonType),
};

}  // namespace

// Built once and shared. Among the specs here, only this one sets greying to BaseThenRefresh;
// vsthost's uses Base.
const PanelSpec& vibratoGuiSpec() {
    static const PanelSpec spec{.moduleName = "vibrato",
                                .className = "vibrato_gui",
                                .resource = defaultResourceName("vibrato"),
                                .background = defaultBackgroundName("vibrato"),
                                .greying = Greying::BaseThenRefresh,
                                .controls = kVibratoControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
