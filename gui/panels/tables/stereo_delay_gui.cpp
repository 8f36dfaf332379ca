/*
 * Describes the stereo delay's face as a table of rows: two delay-time knobs in milliseconds, two
 * level knobs held to -32 to +12 dB, and an ambience switch. Each row is tied to its parameter id,
 * and the rows are gathered into one PanelSpec with the default resource and background names and
 * no tweak rows.
 */
#include "gui/panels/tables/effect_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/stereo_delay.h"

namespace tmn::panels {
namespace {

// The channels' levels in dB, which the mappable table does not name.
constexpr float kStereoDelayLevelLowest = -32.0f;
constexpr float kStereoDelayLevelHighest = 12.0f;

// The rows are listed left channel before right, and this order is the order of the table.
constexpr ControlRow kStereoDelayControls[] = {
    valueKnob("IDS_DELAY_LEFT", stereo_delay::kLeftDelayId, "Left delay", kRackKnobType, "%.1f ms"),
    valueKnob("IDS_DELAY_RIGHT", stereo_delay::kRightDelayId, "Right delay", kRackKnobType, "%.1f ms"),
    rangedKnob("IDS_LEVEL_LEFT", stereo_delay::kLeftLevelId, "Left level", kRackKnobType, "%+.1f dB",
               kStereoDelayLevelLowest, kStereoDelayLevelHighest),
    rangedKnob("IDS_LEVEL_RIGHT", stereo_delay::kRightLevelId, "Right level", kRackKnobType, "%+.1f dB",
               kStereoDelayLevelLowest, kStereoDelayLevelHighest),
    switchButton("IDS_AMBIANCE", stereo_delay::kAmbienceId, "Ambience", kRackButtonType),
};

}  // namespace

// Built on the first call as a function-local static and returned by reference, so every caller
// shares one spec. With no tweak rows and end column 0, registerTweakRows only sets its counter to
// 0.
const PanelSpec& stereoDelayGuiSpec() {
    static const PanelSpec spec{.moduleName = "stereo_delay",
                                .className = "stereo_delay_gui",
                                .resource = defaultResourceName("stereo_delay"),
                                .background = defaultBackgroundName("stereo_delay"),
                                .controls = kStereoDelayControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
