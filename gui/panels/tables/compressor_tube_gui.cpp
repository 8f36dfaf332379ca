/*
 * Describes the tube compressor panel: six rack knobs, a bass-cut switch and a compression meter.
 * Its tweak rows cover the input valve, the output valve and the transformer of
 * CompressorTubePresetData. compressorTubeGuiSpec joins both tables into one PanelSpec built on
 * the first call.
 */
#include "gui/panels/tables/dynamics_meter.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/compressor_tube.h"

namespace tmn::panels {
namespace {

// Attack and Release are tapered with kTimeTaper, Bass cut is a switch with the rack button
// picture, and the meter row comes last.
constexpr ControlRow kCompressorTubeControls[] = {
    valueKnob("IDS_COMPRESSION", compressor_tube::kCompressionId, "Ratio", kRackKnobType, "%.1f : 1"),
    valueKnob("IDS_THRESHOLD", compressor_tube::kThresholdId, "Threshold", kRackKnobType, "%.1f dB"),
    tapered(valueKnob("IDS_ATTACK", compressor_tube::kAttackId, "Attack", kRackKnobType, "%.0f ms"), kTimeTaper),
    tapered(valueKnob("IDS_RELEASE", compressor_tube::kReleaseId, "Release", kRackKnobType, "%.0f ms"), kTimeTaper),
    valueKnob("IDS_VOLUME", compressor_tube::kOutputLevelId, "Output", kRackKnobType, "%+.1f dB"),
    valueKnob("IDS_SATURATION", compressor_tube::kSaturationId, "Saturation", kRackKnobType, "%.1f"),
    switchButton("IDS_BASSCUT", compressor_tube::kBassCutId, "Bass cut", kRackButtonType),
    dynamicsMeter("Compression"),
};

// The input valve, the output valve, and the transformer in the top row; no live stages.
constexpr TweakRow kCompressorTubeTweaks[] = {
    tubeRow(1, "Input stage", offsetof(CompressorTubePresetData, inputStage), 0),
    tubeRow(2, "Output stage", offsetof(CompressorTubePresetData, outputStage), 0),
    topRow(TweakKind::OutputTransformer, nullptr, offsetof(CompressorTubePresetData, transformer)),
};

}  // namespace

const PanelSpec& compressorTubeGuiSpec() {
    // endColumn 3 is one past the highest tweak column, 2. The transformer's top row has a nullptr
    // label.
    static const PanelSpec spec{.moduleName = "compressor_tube",
                                .className = "compressor_tube_gui",
                                .resource = defaultResourceName("compressor_tube"),
                                .background = defaultBackgroundName("compressor_tube"),
                                .controls = kCompressorTubeControls,
                                .tweaks = kCompressorTubeTweaks,
                                .endColumn = 3};
    return spec;
}

}  // namespace tmn::panels
