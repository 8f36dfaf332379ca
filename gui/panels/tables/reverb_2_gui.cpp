/*
 * Specifies a studio reverb panel from the shared reverb rows. It has the common Length, Reverb
 * and Pre-delay knobs, Modulation and Damping knobs shown with one decimal, and three character
 * buttons, plus the shared six-row tweak list instantiated for Reverb2PresetData.
 */
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/reverb_rows.h"
#include "modules/effects/reverb_2.h"

namespace tmn::panels {
namespace {

constexpr ControlRow kReverb2Controls[] = {
    reverbLengthKnob(),
    reverbWetKnob(),
    reverbPreDelayKnob(),
    valueKnob("IDS_MODULATION", reverb_2::kModulationId, "Modulation", kRackKnobType, "%.1f"),
    valueKnob("IDS_DAMPING", reverb_2::kDampingId, "Damping", kRackKnobType, "%.1f"),
    characterButton("IDS_CHAR1", "Character 1"),
    characterButton("IDS_CHAR2", "Character 2"),
    characterButton("IDS_CHAR3", "Character 3"),
};

// The template reads colour1 to colour3 through offsetof, so this compiles only while
// Reverb2PresetData has those fields.
constexpr auto kReverb2Tweaks = reverbTweakRows<Reverb2PresetData>();

}  // namespace

const PanelSpec& reverb2GuiSpec() {
    // endColumn comes from the shared constant 4, equal to the last tweak column rather than one
    // above it as in the amp panels.
    static const PanelSpec spec{.moduleName = "reverb_2",
                                .className = "reverb_2_gui",
                                .resource = defaultResourceName("reverb_2"),
                                .background = defaultBackgroundName("reverb_2"),
                                .controls = kReverb2Controls,
                                .tweaks = kReverb2Tweaks,
                                .endColumn = kReverbTweakEndColumn};
    return spec;
}

}  // namespace tmn::panels
