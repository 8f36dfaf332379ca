#include "gui/panels/tables/button_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/fx_03.h"

namespace tmn::panels {
namespace {

// The colour filter's option word: band gain and overall gain greyed (bits 1 and 3), band gain marked as set through
// a panel knob (bit 17).
constexpr int kPhaserColourOptions = 0x2000a;

constexpr ControlRow kFx03Controls[] = {
    valueKnob("IDS_FROM_FREQ", fx_03::kFromFrequencyId, "From", kStompKnobType, "%.0f Hz"),
    valueKnob("IDS_TO_FREQ", fx_03::kToFrequencyId, "To", kStompKnobType, "%.0f Hz"),
    valueKnob("IDS_RATE", fx_03::kRateId, "Rate", kStompKnobType, "%.2f"),
    valueKnob("IDS_FEEDBACK", fx_03::kFeedbackId, "Feedback", kStompKnobType, "%.1f"),
    valueKnob("IDS_DEPTH", fx_03::kDepthId, "Depth", kStompKnobType, "%.1f"),
    valueKnob("IDS_COLORING_AMOUNT", fx_03::kColourGainId, "Colour", kStompKnobType, "%+.1f dB"),
    valueKnob("IDS_STEREO", fx_03::kStereoId, "Stereo", kStompKnobType, "%.1f"),
    pairButton("IDS_SINE", fx_03::kSineId, Binding::ConstantOn, "Sine", kRackButtonType),
    pairButton("IDS_RAMP", fx_03::kSineId, Binding::ConstantOff, "Ramp", kRackButtonType),
};

// The colour filter, left in column 1 without an advance.
constexpr TweakRow kFx03Tweaks[] = {
    filterRow(1, "Color", offsetof(Fx03PresetData, phaser.colourFilter), 1, kPhaserColourOptions),
};

}  // namespace

const PanelSpec& fx03GuiSpec() {
    static const PanelSpec spec{.moduleName = "fx_03",
                                .className = "fx_03_gui",
                                .resource = defaultResourceName("fx_03"),
                                .background = defaultBackgroundName("fx_03"),
                                .controls = kFx03Controls,
                                .tweaks = kFx03Tweaks,
                                .endColumn = 1};
    return spec;
}

}  // namespace tmn::panels
