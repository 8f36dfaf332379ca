/*
 * Lays out the fx_02 rack face: the shared reverb knobs, an echo section and three character
 * buttons. Its tweak rows are generated from the layout of Fx02PresetData.
 */
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/reverb_rows.h"
#include "modules/effects/fx_02.h"

namespace tmn::panels {
namespace {

// The echo time knob carries its own range of 0 to 1000 ms and the gentle taper, which gives short
// times more travel.
constexpr ControlRow kFx02Controls[] = {
    reverbLengthKnob(),
    reverbWetKnob(),
    reverbPreDelayKnob(),
    tapered(rangedKnob("IDS_ECHO_MS", fx_02::kEchoTimeId, "Echo time", kRackKnobType, "%.0f ms", 0.0f, 1000.0f),
            kGentleTaper),
    valueKnob("IDS_ECHO_FEEDBACK", fx_02::kEchoFeedbackId, "Echo repeats", kRackKnobType, "%.1f"),
    valueKnob("IDS_ECHO_AMOUNT", fx_02::kEchoAmountId, "Echo level", kRackKnobType, "%.1f dB"),
    characterButton("IDS_CHAR1", "Character 1"),
    characterButton("IDS_CHAR2", "Character 2"),
    characterButton("IDS_CHAR3", "Character 3"),
};

// These rows are paired in the spec with the reverb family's shared end column.
constexpr auto kFx02Tweaks = reverbTweakRows<Fx02PresetData>();

}  // namespace

// The spec is built on the first call and returned by reference after that.
const PanelSpec& fx02GuiSpec() {
    static const PanelSpec spec{.moduleName = "fx_02",
                                .className = "fx_02_gui",
                                .resource = defaultResourceName("fx_02"),
                                .background = defaultBackgroundName("fx_02"),
                                .controls = kFx02Controls,
                                .tweaks = kFx02Tweaks,
                                .endColumn = kReverbTweakEndColumn};
    return spec;
}

}  // namespace tmn::panels
