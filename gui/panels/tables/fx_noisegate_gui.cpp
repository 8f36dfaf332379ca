/*
 * Describes the noise gate face. It has a range knob, a learn button the panel sends and reads
 * itself, four band meters, and knobs for frequency, thresholds and band cuts. Its knob, button
 * and meter picture types are defined locally, with helpers that build the rows. The face has no
 * tweak rows, and its end column is 1.
 */
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/fx_noisegate.h"

namespace tmn::panels {
namespace {

// The local picture types are 3 for knobs, 24 for the learn button and 3 for the band meters.
constexpr int kGateKnobType = 3;
constexpr int kGateButtonType = 24;
constexpr int kBandMeterType = 3;

// Has the same shape as valueKnob, except that the picture type is fixed to the gate knob.
constexpr ControlRow gateKnob(const char* resource, int id, const char* caption, const char* tip) {
    return {.resource = resource,
            .kind = ControlKind::Knob,
            .binding = Binding::Value,
            .parameterId = id,
            .caption = caption,
            .pictureType = kGateKnobType,
            .tipFormat = tip};
}

// How far a band is closed: 0 open, 1 closed.
constexpr ControlRow bandMeter(const char* resource, const char* caption) {
    // Display rows carry no parameter id; their range of 0 to 1 is the meter's span.
    return {.resource = resource,
            .kind = ControlKind::Progress,
            .binding = Binding::Display,
            .caption = caption,
            .pictureType = kBandMeterType,
            .hasRange = true,
            .minimum = 0.0f,
            .maximum = 1.0f};
}

// The range knob gives its own range of 0 to 10. Thresholds 2 to 4 use the three ids after
// kThreshold1Id, so those module ids must stay consecutive. Only bands 2 to 4 have a dB knob.
constexpr ControlRow kNoiseGateControls[] = {
    {.resource = "IDS_RANGE",
     .kind = ControlKind::Knob,
     .binding = Binding::Value,
     .parameterId = fx_noisegate::kRangeId,
     .caption = "Range",
     .pictureType = kGateKnobType,
     .tipFormat = "%.1f",
     .hasRange = true,
     .minimum = 0.0f,
     .maximum = 10.0f},
    // Sticky, but the module answers its learn switch off: the panel sends and reads it itself.
    {.resource = "IDS_LEARN",
     .kind = ControlKind::Button,
     .binding = Binding::Special,
     .parameterId = fx_noisegate::kLearnId,
     .caption = "Learn",
     .pictureType = kGateButtonType},
    bandMeter("IDS_LEVEL1", "Gate 1"),
    bandMeter("IDS_LEVEL2", "Gate 2"),
    bandMeter("IDS_LEVEL3", "Gate 3"),
    bandMeter("IDS_LEVEL4", "Gate 4"),
    // After the meters, so that the thresholds and the gains share the face's second row.
    gateKnob("IDS_FREQ", fx_noisegate::kCustomFrequencyId, "Frequency", "%.0f Hz"),
    gateKnob("IDS_THRESHOLD1", fx_noisegate::kThreshold1Id, "Threshold 1", "%.1f"),
    gateKnob("IDS_THRESHOLD2", fx_noisegate::kThreshold1Id + 1, "Threshold 2", "%.1f"),
    gateKnob("IDS_THRESHOLD3", fx_noisegate::kThreshold1Id + 2, "Threshold 3", "%.1f"),
    gateKnob("IDS_THRESHOLD4", fx_noisegate::kThreshold1Id + 3, "Threshold 4", "%.1f"),
    gateKnob("IDS_DB2", fx_noisegate::kCut2Id, "Band 2 dB", "%+.1f dB"),
    gateKnob("IDS_DB3", fx_noisegate::kCut3Id, "Band 3 dB", "%+.1f dB"),
    gateKnob("IDS_DB4", fx_noisegate::kCut4Id, "Band 4 dB", "%+.1f dB"),
};

}  // namespace

// The spec is built on the first call and returned by reference after that.
const PanelSpec& fxNoisegateGuiSpec() {
    static const PanelSpec spec{.moduleName = "fx_noisegate",
                                .className = "fx_noisegate_gui",
                                .resource = defaultResourceName("fx_noisegate"),
                                .background = defaultBackgroundName("fx_noisegate"),
                                .controls = kNoiseGateControls,
                                .tweaks = {},
                                .endColumn = 1};
    return spec;
}

}  // namespace tmn::panels
