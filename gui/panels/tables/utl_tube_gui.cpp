/*
 * Describes the tube tool's face: input and output knobs with signed dB tips, a Tube editor
 * button, and one tube tweak row labelled "Single tube stage" on the stage member of the module's
 * preset data.
 */
#include "gui/panels/tables/amp_knob_rows.h"
#include "gui/panels/tables/button_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/tools/utl_tube.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kUtlTubeControls[] = {
    valueKnob("IDS_INPUT_ADJUST", utl_tube::kInputLevelId, "Input", kSmallKnobType, "%+.1f dB"),
    valueKnob("IDS_OUTPUT_ADJUST", utl_tube::kOutputLevelId, "Output", kSmallKnobType, "%+.1f dB"),
    editorButton("IDS_TUBE", "Tube"),
};

// The record is found by the byte offset of stage within UtlTubePresetData; a module lacking it
// drops the row.
constexpr TweakRow kUtlTubeTweaks[] = {
    tubeRow(1, "Single tube stage", static_cast<int>(offsetof(UtlTubePresetData, stage)), 1),
};

}  // namespace

// Built once and shared; the tweak counter ends at column 2.
const PanelSpec& utlTubeGuiSpec() {
    static const PanelSpec spec{.moduleName = "utl_tube",
                                .className = "utl_tube_gui",
                                .resource = defaultResourceName("utl_tube"),
                                .background = defaultBackgroundName("utl_tube"),
                                .controls = kUtlTubeControls,
                                .tweaks = kUtlTubeTweaks,
                                .endColumn = 2};
    return spec;
}

}  // namespace tmn::panels
