/*
 * Builds the ped_bwt01 pedal's panel table. It has six stomp knobs on the pedal's own parameter
 * ids, then the stompLevelKnob and stompMixKnob rows. It also lists ten tweak-dialog components;
 * tubes, tone stack and filter locate their records by byte offset into PedBwt01PresetData.
 */
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/stomp_rows.h"
#include "modules/effects/ped_bwt01.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kPedBwt01Controls[] = {
    stompKnob("IDS_GAIN", ped_bwt01::kGainId, "Gain"),
    stompKnob("IDS_BASS", ped_bwt01::kBassId, "Bass"),
    stompKnob("IDS_MID", ped_bwt01::kMiddleId, "Middle"),
    stompKnob("IDS_TREBLE", ped_bwt01::kTrebleId, "Treble"),
    stompKnob("IDS_MUFFLER", ped_bwt01::kMufflerId, "Muffler"),
    stompKnob("IDS_COOL1", ped_bwt01::kCoolId, "Cool"),
    stompLevelKnob(),
    stompMixKnob(),
};

// The input valve, the gain, the two distortion valves, the tone stack and the post filter, arrows between them;
// one column each.
constexpr TweakRow kPedBwt01Tweaks[] = {
    tubeRow(1, "Input stage tube", offsetof(PedBwt01PresetData, inputTube), 1),
    pictureRow(2, nullptr, "tweak_arrow_right.png"),
    pictureRow(3, nullptr, "tweak_gain.png"),
    pictureRow(4, nullptr, "tweak_arrow_right.png"),
    tubeRow(5, "Distortion stage tube", offsetof(PedBwt01PresetData, firstDistortionTube), 1),
    tubeRow(6, "Distortion stage tube", offsetof(PedBwt01PresetData, secondDistortionTube), 1),
    pictureRow(7, nullptr, "tweak_arrow_right.png"),
    tonestackRow(8, offsetof(PedBwt01PresetData, toneStack)),
    pictureRow(9, nullptr, "tweak_arrow_right.png"),
    filterRow(10, "Post filter", offsetof(PedBwt01PresetData, postFilter), 1, 0),
};

}  // namespace

// endColumn 11 is the counter after the add at column 10. Fields left out keep PanelSpec's
// defaults, so the tweak button is shown, the enable button sits at y 8 and Base greying applies.
// The resource name is "IDS_PED_BWT01_GUI".
const PanelSpec& pedBwt01GuiSpec() {
    static const PanelSpec spec{.moduleName = "ped_bwt01",
                                .className = "ped_bwt01_gui",
                                .resource = defaultResourceName("ped_bwt01"),
                                .background = defaultBackgroundName("ped_bwt01"),
                                .controls = kPedBwt01Controls,
                                .tweaks = kPedBwt01Tweaks,
                                .endColumn = 11};
    return spec;
}

}  // namespace tmn::panels
