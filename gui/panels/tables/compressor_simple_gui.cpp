/*
 * Describes the pedal compressor's panel: four stomp knobs and a compression meter with no tweaks,
 * gathered by compressorSimpleGuiSpec into one PanelSpec built on the first call.
 */
#include "gui/panels/tables/dynamics_meter.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/compressor_simple.h"

namespace tmn::panels {
namespace {

// The compression parameter is captioned Sustain with a plain one-decimal tip, and Attack is not
// tapered, unlike the rack compressors. Level prints with a sign, for example "-6.0 dB".
constexpr ControlRow kCompressorSimpleControls[] = {
    valueKnob("IDS_COMPRESSION", compressor_simple::kCompressionId, "Sustain", kStompKnobType, "%.1f"),
    valueKnob("IDS_THRESHOLD", compressor_simple::kThresholdId, "Threshold", kStompKnobType, "%.1f dB"),
    valueKnob("IDS_ATTACK", compressor_simple::kAttackId, "Attack", kStompKnobType, "%.1f"),
    valueKnob("IDS_VOLUME", compressor_simple::kOutputLevelId, "Level", kStompKnobType, "%+.1f dB"),
    dynamicsMeter("Compression"),
};

}  // namespace

// The pedal compressor takes its background from "comp_simple_background.jpg".
const PanelSpec& compressorSimpleGuiSpec() {
    // Empty tweaks and endColumn 0, as for compressor2.
    static const PanelSpec spec{.moduleName = "compressor_simple",
                                .className = "compressor_simple_gui",
                                .resource = defaultResourceName("compressor_simple"),
                                .background = "comp_simple_background.jpg",
                                .controls = kCompressorSimpleControls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
