/*
 * Describes the compressor2 panel: five rack knobs and a compression meter bound to compressor2
 * parameter ids, with no tweak rows. compressor2GuiSpec wraps the table in one PanelSpec built on
 * the first call.
 */
#include "gui/panels/tables/dynamics_meter.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/compressor2.h"

namespace tmn::panels {
namespace {

// Attack and Release pass through tapered with kTimeTaper. Tips read "4.0 : 1" for a ratio of 4
// and "+2.5 dB" for an output of 2.5, where the + forces a sign.
constexpr ControlRow kCompressor2Controls[] = {
    valueKnob("IDS_COMPRESSION", compressor2::kCompressionId, "Ratio", kRackKnobType, "%.1f : 1"),
    valueKnob("IDS_THRESHOLD", compressor2::kThresholdId, "Threshold", kRackKnobType, "%.1f dB"),
    tapered(valueKnob("IDS_ATTACK", compressor2::kAttackId, "Attack", kRackKnobType, "%.0f ms"), kTimeTaper),
    tapered(valueKnob("IDS_RELEASE", compressor2::kReleaseId, "Release", kRackKnobType, "%.0f ms"), kTimeTaper),
    valueKnob("IDS_VOLUME", compressor2::kOutputLevelId, "Output", kRackKnobType, "%+.1f dB"),
    dynamicsMeter("Compression"),
};

}  // namespace

const PanelSpec& compressor2GuiSpec() {
    // An empty tweak table, with endColumn 0.
    static const PanelSpec spec{.moduleName = "compressor2",
                                .className = "compressor2_gui",
                                .resource = defaultResourceName("compressor2"),
                                .background = defaultBackgroundName("compressor2"),
                                .controls = kCompressor2Controls,
                                .tweaks = {},
                                .endColumn = 0};
    return spec;
}

}  // namespace tmn::panels
