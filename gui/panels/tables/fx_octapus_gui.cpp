/*
 * Describes the octave stomp box. The octave and dry levels share an explicit range of -32 to +12
 * dB, and the low-pass frequency knob has its own range of 100 to 5000 Hz. The Q knob takes the
 * parameter table's range.
 */
#include "gui/panels/tables/effect_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/fx_octapus.h"

namespace tmn::panels {
namespace {

// The two levels in dB, which the mappable table does not name.
constexpr float kOctaveLevelLowest = -32.0f;
constexpr float kOctaveLevelHighest = 12.0f;

// Both level knobs use the same two constants, so the octave and the original signal cover the
// same dB span. Unlike the equaliser frequency knobs, the filter knob here is given no taper.
constexpr ControlRow kFxOctapusControls[] = {
    rangedKnob("IDS_DB1", fx_octapus::kOctaveLevelId, "Octave", kStompKnobType, "%+.1f dB", kOctaveLevelLowest,
               kOctaveLevelHighest),
    rangedKnob("IDS_DB_ORIGINAL", fx_octapus::kDryLevelId, "Original", kStompKnobType, "%+.1f dB", kOctaveLevelLowest,
               kOctaveLevelHighest),
    rangedKnob("IDS_FREQ", fx_octapus::kLowPassFrequencyId, "Filter", kStompKnobType, "%.0f Hz", 100.0f, 5000.0f),
    valueKnob("IDS_Q", fx_octapus::kLowPassQId, "Q", kStompKnobType, "%.2f"),
};

}  // namespace

// The spec is built once and returned by reference, and it has no tweak rows.
const PanelSpec& fxOctapusGuiSpec() {
    static const PanelSpec spec{.moduleName = "fx_octapus",
                                .className = "fx_octapus_gui",
                                .resource = defaultResourceName("fx_octapus"),
                                .background = defaultBackgroundName("fx_octapus"),
                                .controls = kFxOctapusControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
