/*
 * Builds the ped_guvnor pedal's panel table: four stomp knobs on its gain, bass, middle and treble
 * ids, followed by the stompLevelKnob and stompMixKnob rows. It also registers five tweak
 * components, where the two filters and the tone stack locate their records by byte offset into
 * PedGuvnorPresetData.
 */
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/stomp_rows.h"
#include "modules/effects/ped_guvnor.h"

namespace tmn::panels {
namespace {

// The rows are listed in field order, which is the order refreshControls reads them back.
constexpr ControlRow kPedGuvnorControls[] = {
    stompKnob("IDS_GAIN", ped_guvnor::kGainId, "Gain"),
    stompKnob("IDS_BASS", ped_guvnor::kBassId, "Bass"),
    stompKnob("IDS_MID", ped_guvnor::kMiddleId, "Middle"),
    stompKnob("IDS_TREBLE", ped_guvnor::kTrebleId, "Treble"),
    stompLevelKnob(),
    stompMixKnob(),
};

// Pre-shape filter, tone stack and post filter, with arrows between them; one column each.
constexpr TweakRow kPedGuvnorTweaks[] = {
    filterRow(1, "Stage 1 pre-shape filter", offsetof(PedGuvnorPresetData, preShape), 1, 0),
    pictureRow(2, nullptr, "tweak_arrow_right.png"),
    tonestackRow(3, offsetof(PedGuvnorPresetData, toneStack)),
    pictureRow(4, nullptr, "tweak_arrow_right.png"),
    filterRow(5, "Post filter", offsetof(PedGuvnorPresetData, postFilter), 1, 0),
};

}  // namespace

// endColumn 6 is the column counter after the post filter's add at column 5. The resource works
// out to "IDS_PED_GUVNOR_GUI" and the background to "ped_guvnor_background.jpg". The tweak button
// stays shown by PanelSpec's default.
const PanelSpec& pedGuvnorGuiSpec() {
    static const PanelSpec spec{.moduleName = "ped_guvnor",
                                .className = "ped_guvnor_gui",
                                .resource = defaultResourceName("ped_guvnor"),
                                .background = defaultBackgroundName("ped_guvnor"),
                                .controls = kPedGuvnorControls,
                                .tweaks = kPedGuvnorTweaks,
                                .endColumn = 6};
    return spec;
}

}  // namespace tmn::panels
