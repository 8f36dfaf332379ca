#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/rectifier.h"
#include "dsp/amp_blocks/transformer.h"
#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/foundation/signal_split.h"
#include "dsp/valve/tube.h"
#include "modules/family/layout_module.h"
#include "modules/family/power_section.h"

// The 972-byte preset-data block of power_05 (little-endian).
struct Power05PresetData {
    float master;                  // id 23, knob 0-10
    TubeParameters positiveInput;  // V1, phase inverter (positive input)
    TubeParameters negativeInput;  // V2, phase inverter (negative input)
    TubeParameters outputStage;    // V3, push-pull pentodes
    float outputLevel;             // id 28, dB
    PowerSupplySlot supply;        // power supply
    TransformerSlot transformer;   // output transformer size word
    std::uint8_t reserved1[12];    // zero, kept
    float presence;                // id 199, knob 0-10; no coded default
    std::uint8_t reserved2[132];   // zero, kept
    float feedbackCoefficient;     // scales the loop gain; negative inverts the feedback
    std::uint8_t reserved3[124];   // zero, kept
};
static_assert(std::is_standard_layout_v<Power05PresetData>);
static_assert(sizeof(Power05PresetData) == 972);
static_assert(offsetof(Power05PresetData, positiveInput) == 4);
static_assert(offsetof(Power05PresetData, negativeInput) == 184);
static_assert(offsetof(Power05PresetData, outputStage) == 364);
static_assert(offsetof(Power05PresetData, outputLevel) == 544);
static_assert(offsetof(Power05PresetData, supply) == 548);
static_assert(offsetof(Power05PresetData, transformer) == 628);
static_assert(offsetof(Power05PresetData, presence) == 708);
static_assert(offsetof(Power05PresetData, feedbackCoefficient) == 844);
static_assert(offsetof(Power05PresetData, reserved3) == 848);

// A push-pull power amplifier: master gain, long-tailed-pair phase inverter, pentode output stage whose row blend
// follows the first supply node, output transformer at a quarter of the stage output and a negative-feedback loop
// through a 25 kohm presence network.
class power_05 : public tmn::LayoutModule {
public:
    static constexpr int kPositiveInput = 0;  // valve stages, in record order
    static constexpr int kNegativeInput = 1;
    static constexpr int kOutputStage = 2;

    explicit power_05(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float driveFactor() const noexcept { return master; }
    float outputGainFactor() const noexcept { return outputGain; }
    const tmn::PowerSection& powerSection() const noexcept { return section; }
    const qwxTube& valveStage(int index) const noexcept { return tubes[static_cast<std::size_t>(index)]; }
    const qwxSignalSplit& presenceNetwork() const noexcept { return presence; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    Power05PresetData data{};      // the preset-data block
    std::array<qwxTube, 3> tubes;  // from data.positiveInput, data.negativeInput and data.outputStage
    qwxRectifier rectifier;        // from data.supply
    qwxSignalSplit presence;       // presence network in the feedback loop
    qwxTransformer transformer;    // from data.transformer
    tmn::PowerSection section;     // phase inverter, output stage, sag, transformer and loop over the blocks above

    float master = 5.0f;      // the master knob itself
    float outputGain = 1.0f;  // gainFromDb(level - 39)
};
