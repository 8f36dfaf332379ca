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

// The 768-byte preset-data block of power_03 (little-endian).
struct Power03PresetData {
    float drive;                   // id 23, knob 0-10
    TubeParameters positiveInput;  // V1, phase inverter (positive input)
    TubeParameters negativeInput;  // V2, phase inverter (negative input)
    TubeParameters outputStage;    // V3, push-pull pentodes
    PowerSupplySlot supply;        // power supply
    float presence;                // id 199, knob 0-10
    float outputLevel;             // id 28, dB
    TransformerSlot transformer;   // output transformer size word
    float feedbackCoefficient;     // scales the loop gain; negative inverts the feedback
    std::uint8_t reserved[64];     // zero, kept
};
static_assert(std::is_standard_layout_v<Power03PresetData>);
static_assert(sizeof(Power03PresetData) == 768);
static_assert(offsetof(Power03PresetData, positiveInput) == 4);
static_assert(offsetof(Power03PresetData, negativeInput) == 184);
static_assert(offsetof(Power03PresetData, outputStage) == 364);
static_assert(offsetof(Power03PresetData, supply) == 544);
static_assert(offsetof(Power03PresetData, presence) == 624);
static_assert(offsetof(Power03PresetData, outputLevel) == 628);
static_assert(offsetof(Power03PresetData, transformer) == 632);
static_assert(offsetof(Power03PresetData, feedbackCoefficient) == 700);
static_assert(offsetof(Power03PresetData, reserved) == 704);

// A push-pull power amplifier: drive gain, long-tailed-pair phase inverter, pentode output stage with supply sag,
// output transformer and a negative-feedback loop through a 4.7 kohm presence network.
class power_03 : public tmn::LayoutModule {
public:
    static constexpr int kPositiveInput = 0;  // valve stages, in record order
    static constexpr int kNegativeInput = 1;
    static constexpr int kOutputStage = 2;

    explicit power_03(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float driveFactor() const noexcept { return drive; }
    float outputGainFactor() const noexcept { return outputGain; }
    const tmn::PowerSection& powerSection() const noexcept { return section; }
    const qwxTube& valveStage(int index) const noexcept { return tubes[static_cast<std::size_t>(index)]; }
    const qwxSignalSplit& presenceNetwork() const noexcept { return presence; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    Power03PresetData data{};      // the preset-data block
    std::array<qwxTube, 3> tubes;  // from data.positiveInput, data.negativeInput and data.outputStage
    qwxRectifier rectifier;        // from data.supply
    qwxTransformer transformer;    // from data.transformer
    qwxSignalSplit presence;       // presence network in the feedback loop
    tmn::PowerSection section;     // phase inverter, output stage, sag, transformer and loop over the blocks above

    float drive = 1.0f;       // 0.1 x drive
    float outputGain = 1.0f;  // gainFromDb(level - 40)
};
