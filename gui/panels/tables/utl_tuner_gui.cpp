/*
 * Describes the single tuner's face. The cents scale (220 by 120) and the strobe (340 by 68) are
 * drawn from their own picture files. Below them sit the reference-pitch knob from 415 to 465 Hz,
 * a mute switch, and a noise action button that, unlike the multi tuner's, is passed true.
 */
#include "gui/panels/tables/instrument_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/tools/utl_tuner.h"

namespace tmn::panels {
namespace {

// The cents scale with its needle and the strobe beside it; the reference pitch and the two switches below.
constexpr ControlRow kUtlTunerControls[] = {
    drawnBitmap(kTunerScaleResource, "utl_tuner_scale.png", "Cents", 220, 120),
    drawnBitmap(kTunerStrobeResource, "utl_tuner_strobe.png", "Strobe", 340, 68),
    toolKnob("IDS_A", utl_tuner::kReferenceId, "A (Hz)", 415.0f, 465.0f, "A = %.0f Hz"),
    toolButton("IDS_SILENCE", Binding::Switch, utl_tuner::kMuteId, "Mute"),
    actionButton("IDS_NOISE", utl_tuner::kIgnoredSwitchId, "Noise", kToolButtonType, true),
};

}  // namespace

// Built once on the first call and returned by reference. It has no tweak rows, and its end column
// is 0.
const PanelSpec& utlTunerGuiSpec() {
    static const PanelSpec spec{.moduleName = "utl_tuner",
                                .className = "utl_tuner_gui",
                                .resource = defaultResourceName("utl_tuner"),
                                .background = defaultBackgroundName("utl_tuner"),
                                .controls = kUtlTunerControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
