/*
 * Describes the stereo level tool's face: a knob for each channel from -32 to +32 dB with signed
 * one-decimal tips, the two meters between them, and a learn button bound specially to the
 * peaks-reset id. The left knob uses the same resource as the mono level tool's knob, and the
 * right knob has a resource of its own.
 */
#include "gui/panels/tables/instrument_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/tools/utl_stereo_levels.h"

namespace tmn::panels {
namespace {

// Each channel's level beside its meter, and the learn button.
constexpr ControlRow kUtlStereoLevelsControls[] = {
    toolKnob(kLevelKnobResource, utl_stereo_levels::kLeftLevelId, "Left level", -32.0f, 32.0f, "%+.1f dB"),
    levelMeter(kLeftMeterResource, utl_stereo_levels::kMeter0Id, "Left"),
    levelMeter(kRightMeterResource, utl_stereo_levels::kMeter1Id, "Right"),
    toolKnob(kRightLevelKnobResource, utl_stereo_levels::kRightLevelId, "Right level", -32.0f, 32.0f, "%+.1f dB"),
    toolButton(kLearnResource, Binding::Special, utl_stereo_levels::kResetPeaksId, "Learn"),
};

}  // namespace

// Built once and returned by reference to every caller. It declares no tweak components and has an
// empty tweak list.
const PanelSpec& utlStereoLevelsGuiSpec() {
    static const PanelSpec spec{.moduleName = "utl_stereo_levels",
                                .className = "utl_stereo_levels_gui",
                                .resource = defaultResourceName("utl_stereo_levels"),
                                .background = defaultBackgroundName("utl_stereo_levels"),
                                .hasTweakComponents = false,
                                .controls = kUtlStereoLevelsControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
