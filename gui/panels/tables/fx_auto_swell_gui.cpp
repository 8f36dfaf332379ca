/*
 * Describes the auto-swell stomp box: four knobs for sensitivity, attack, trigger delay and colour
 * gain. Its one tweak row edits the modulation filter, which is stored in the module's preset
 * data.
 */
#include "gui/panels/tables/effect_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/fx_auto_swell.h"

namespace tmn::panels {
namespace {

// The modulation filter's option word: band gain greyed (bit 1).
constexpr int kSwellFilterOptions = 2;

// The Colour knob is bound to the module's modulation gain. The filter's band gain is greyed in
// the tweak dialog through kSwellFilterOptions.
constexpr ControlRow kFxAutoSwellControls[] = {
    valueKnob("IDS_SENS", fx_auto_swell::kSensitivityId, "Sensitivity", kStompKnobType, "%.1f"),
    valueKnob("IDS_ATTACK", fx_auto_swell::kAttackId, "Attack", kStompKnobType, "%.1f"),
    valueKnob("IDS_DELAY", fx_auto_swell::kTriggerDelayId, "Trigger", kStompKnobType, "%+.1f ms"),
    valueKnob("IDS_MODULATION", fx_auto_swell::kModulationGainId, "Colour", kStompKnobType, "%+.1f dB"),
};

// The filter sits in column 1, and its settings are found by their byte offset in
// FxAutoSwellPresetData. The spec still ends its tweak layout at column 2.
constexpr TweakRow kFxAutoSwellTweaks[] = {
    filterRow(1, "Modulation filter", offsetof(FxAutoSwellPresetData, modulationFilter), 1, kSwellFilterOptions),
};

}  // namespace

// The spec is built once and returned by reference.
const PanelSpec& fxAutoSwellGuiSpec() {
    static const PanelSpec spec{.moduleName = "fx_auto_swell",
                                .className = "fx_auto_swell_gui",
                                .resource = defaultResourceName("fx_auto_swell"),
                                .background = defaultBackgroundName("fx_auto_swell"),
                                .controls = kFxAutoSwellControls,
                                .tweaks = kFxAutoSwellTweaks,
                                .endColumn = 2};
    return spec;
}

}  // namespace tmn::panels
