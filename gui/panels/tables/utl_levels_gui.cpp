/*
 * Describes the mono level tool's face: a level knob from -32 to +32 dB with a signed one-decimal
 * tip, the left and right meters, and a learn button bound specially to the peak-reset id. All of
 * it sits in one PanelSpec.
 */
#include "gui/panels/tables/instrument_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/tools/utl_levels.h"

namespace tmn::panels {
namespace {

// The output level, the two meters and the learn button.
constexpr ControlRow kUtlLevelsControls[] = {
    toolKnob(kLevelKnobResource, utl_levels::kLevelId, "Level", -32.0f, 32.0f, "%+.1f dB"),
    levelMeter(kLeftMeterResource, utl_levels::kMeter0Id, "Left"),
    levelMeter(kRightMeterResource, utl_levels::kMeter1Id, "Right"),
    toolButton(kLearnResource, Binding::Special, utl_levels::kResetPeakId, "Learn"),
};

}  // namespace

// Built once and returned by reference to every caller. It declares no tweak components and has an
// empty tweak list, so its end column stays 0.
const PanelSpec& utlLevelsGuiSpec() {
    static const PanelSpec spec{.moduleName = "utl_levels",
                                .className = "utl_levels_gui",
                                .resource = defaultResourceName("utl_levels"),
                                .background = defaultBackgroundName("utl_levels"),
                                .hasTweakComponents = false,
                                .controls = kUtlLevelsControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
