/*
 * Describes the treble booster's face: three stomp knobs on the 0 to 10 scale (boost, cool and
 * noise), bound to the module's ids, in one PanelSpec with default names and no tweak rows.
 */
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/stomp_rows.h"
#include "modules/effects/treblebooster.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kTrebleboosterControls[] = {
    stompKnob("IDS_GAIN", treblebooster::kGainId, "Boost"),
    stompKnob("IDS_COOL1", treblebooster::kCoolId, "Cool"),
    stompKnob("IDS_NOISE_CONTROL", treblebooster::kNoiseControlId, "Noise"),
};

}  // namespace

// Built once on the first call and returned by reference to every caller.
const PanelSpec& trebleboosterGuiSpec() {
    static const PanelSpec spec{.moduleName = "treblebooster",
                                .className = "treblebooster_gui",
                                .resource = defaultResourceName("treblebooster"),
                                .background = defaultBackgroundName("treblebooster"),
                                .controls = kTrebleboosterControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
