/*
 * Builds the ped_bwt03 pedal's panel table: four stomp knobs on its gain, turbo, sag and tone ids,
 * followed by the stompLevelKnob and stompMixKnob rows. No tweak components are registered.
 */
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/stomp_rows.h"
#include "modules/effects/ped_bwt03.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kPedBwt03Controls[] = {
    stompKnob("IDS_GAIN", ped_bwt03::kGainId, "Gain"),
    stompKnob("IDS_TURBO", ped_bwt03::kTurboId, "Turbo"),
    stompKnob("IDS_SAG", ped_bwt03::kSagId, "Sag"),
    stompKnob("IDS_TONE", ped_bwt03::kToneId, "Tone"),
    stompLevelKnob(),
    stompMixKnob(),
};

}  // namespace

// Both tweaks and endColumn are empty or zero. Fields left out keep PanelSpec's defaults, among
// them hasTweakComponents true.
const PanelSpec& pedBwt03GuiSpec() {
    static const PanelSpec spec{.moduleName = "ped_bwt03",
                                .className = "ped_bwt03_gui",
                                .resource = defaultResourceName("ped_bwt03"),
                                .background = defaultBackgroundName("ped_bwt03"),
                                .controls = kPedBwt03Controls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
