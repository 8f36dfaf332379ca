/*
 * Describes the pedal-screamer stomp panel as constant data. It builds a table of seven control
 * rows from the shared stomp row helpers, and a PanelSpec that names the module, its skin resource
 * and background and refers to that table. The panel has no tweak list, so tweaks is empty and
 * endColumn is 0.
 */
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/stomp_rows.h"
#include "modules/effects/ped_screamer.h"

namespace tmn::panels {
namespace {

// Level alone gets an explicit -20 to +20 dB range. Bass and Middle print signed dB with one
// decimal, so 3.04 shows as +3.0 dB and -2 as -2.0 dB.
constexpr ControlRow kPedScreamerControls[] = {
    stompKnob("IDS_DRIVE", ped_screamer::kDriveId, "Drive"),
    stompKnob("IDS_TONE", ped_screamer::kToneId, "Tone"),
    rangedKnob("IDS_VOLUME", ped_screamer::kLevelId, "Level", kStompKnobType, "%+.1f dB", -20.0f, 20.0f),
    switchButton("IDS_GERMANIUM", ped_screamer::kGermaniumId, "Germanium", kToggleButtonType),
    valueKnob("IDS_BASS", ped_screamer::kBassId, "Bass", kStompKnobType, "%+.1f dB"),
    valueKnob("IDS_MID", ped_screamer::kMidId, "Middle", kStompKnobType, "%+.1f dB"),
    stompMixKnob(),
};

}  // namespace

const PanelSpec& pedScreamerGuiSpec() {
    // A function-local static is initialised once, thread-safely, on the first call, so every
    // caller shares one spec whose control table lives for the whole program.
    static const PanelSpec spec{.moduleName = "ped_screamer",
                                .className = "ped_screamer_gui",
                                .resource = defaultResourceName("ped_screamer"),
                                .background = defaultBackgroundName("ped_screamer"),
                                .controls = kPedScreamerControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
