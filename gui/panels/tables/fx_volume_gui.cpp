#include "gui/panels/tables/effect_rows.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/fx_volume.h"

namespace tmn::panels {
namespace {

// The option word of the two network colouring filters: band gain and overall gain greyed (bits 1 and 3), band gain
// marked as set through a panel knob (bit 17).
constexpr int kNetworkColouringOptions = 0x2000a;

constexpr ControlRow kFxVolumeControls[] = {
    valueKnob("IDS_DEPTH1", fx_volume::kLowDepthId, "Low depth", kRackKnobType, "%.1f"),
    valueKnob("IDS_COLORING_AMOUNT1", fx_volume::kLowColourGainId, "Low colour", kRackKnobType, "%+.1f dB"),
    valueKnob("IDS_DEPTH2", fx_volume::kHighDepthId, "High depth", kRackKnobType, "%.1f"),
    valueKnob("IDS_COLORING_AMOUNT2", fx_volume::kHighColourGainId, "High colour", kRackKnobType, "%+.1f dB"),
    valueKnob("IDS_ENHANCER_FREQ", fx_volume::kCrossoverId, "Crossover", kRackKnobType, "%.0f Hz"),
    valueKnob("IDS_ENHANCER_DELAY", fx_volume::kEnhancerDelayId, "Enhance", kRackKnobType, "%.1f ms"),
    valueKnob("IDS_MIX", fx_volume::kMixId, "Mix", kRackKnobType, "%.0f %%"),
    valueKnob("IDS_REVERB_LENGTH", fx_volume::kReverbLengthId, "Length", kRackKnobType, "%.0f ms"),
    valueKnob("IDS_REVERB_AMOUNT", fx_volume::kReverbAmountId, "Ambience", kRackKnobType, "%.0f %%"),
};

// The two network colouring filters stacked in column 1, an arrow, the three ambience filters stacked in column 3.
constexpr TweakRow kFxVolumeTweaks[] = {
    filterRow(1, "Stereo, Lows, coloring", offsetof(FxVolumePresetData, lowColour), 1, kNetworkColouringOptions),
    filterRow(1, "Stereo, Highs, coloring", offsetof(FxVolumePresetData, highColour), 1, kNetworkColouringOptions),
    pictureRow(2, nullptr, "tweak_arrow_right.png"),
    filterRow(3, "Ambience coloring A", offsetof(FxVolumePresetData, reverbColour1), 1, 0),
    filterRow(3, "Ambience coloring B", offsetof(FxVolumePresetData, reverbColour2), 1, 0),
    filterRow(3, "Ambience coloring C", offsetof(FxVolumePresetData, reverbColour3), 1, 0),
};

}  // namespace

const PanelSpec& fxVolumeGuiSpec() {
    static const PanelSpec spec{.moduleName = "fx_volume",
                                .className = "fx_volume_gui",
                                .resource = defaultResourceName("fx_volume"),
                                .background = defaultBackgroundName("fx_volume"),
                                .controls = kFxVolumeControls,
                                .tweaks = kFxVolumeTweaks,
                                .endColumn = 3};
    return spec;
}

}  // namespace tmn::panels
