/*
 * Describes the wah's face. The From and To frequency knobs have their own ranges, 50 to 1000 Hz
 * and 500 to 5000 Hz, beside Q, amount, mix and overtones knobs. Four buttons give the mode id the
 * values 0 to 3, and three give the filter type id the values 0 to 2.
 */
#include "gui/panels/tables/button_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/wah.h"

namespace tmn::panels {
namespace {

// Each constantButton carries the value it stands for, and buttons on the same id form one choice.
// For example, Smart stands for mode 2 and BP for filter type 1.
constexpr ControlRow kWahControls[] = {
    rangedKnob("IDS_MIN_FREQ", wah::kLowFrequencyId, "From", kStompKnobType, "%.0f Hz", 50.0f, 1000.0f),
    valueKnob("IDS_MIN_Q", wah::kLowQId, "Q from", kStompKnobType, "%.2f"),
    rangedKnob("IDS_MAX_FREQ", wah::kHighFrequencyId, "To", kStompKnobType, "%.0f Hz", 500.0f, 5000.0f),
    valueKnob("IDS_MAX_Q", wah::kHighQId, "Q to", kStompKnobType, "%.2f"),
    valueKnob("IDS_AMOUNT", wah::kAmountId, "Amount", kStompKnobType, "%.1f"),
    valueKnob("IDS_MIX", wah::kMixId, "Mix", kStompKnobType, "%.0f %%"),
    valueKnob("IDS_OVERTONES", wah::kOvertonesId, "Overtones", kStompKnobType, "%.1f"),
    constantButton("IDS_TYPE_BPM", wah::kModeId, 0, "Rate", kRackButtonType),
    constantButton("IDS_TYPE_MIDI", wah::kModeId, 1, "Pedal", kRackButtonType),
    constantButton("IDS_TYPE_SMART", wah::kModeId, 2, "Smart", kRackButtonType),
    constantButton("IDS_TYPE_AUTO", wah::kModeId, 3, "Auto", kRackButtonType),
    constantButton("IDS_LP", wah::kFilterTypeId, 0, "LP", kRackButtonType),
    constantButton("IDS_BP", wah::kFilterTypeId, 1, "BP", kRackButtonType),
    constantButton("IDS_HP", wah::kFilterTypeId, 2, "HP", kRackButtonType),
};

}  // namespace

// No components: the counter advances once, so the dialog's own entry takes column 2.
const PanelSpec& wahGuiSpec() {
    // Built once on the first call and returned by reference. With no tweak rows, the counter is
    // set straight to endColumn.
    static const PanelSpec spec{.moduleName = "wah",
                                .className = "wah_gui",
                                .resource = defaultResourceName("wah"),
                                .background = defaultBackgroundName("wah"),
                                .controls = kWahControls,
                                .tweaks = {},
                                .endColumn = 2};
    return spec;
}

}  // namespace tmn::panels
