#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/rectifier.h"
#include "dsp/amp_blocks/transformer.h"
#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/valve/tube.h"
#include "modules/family/layout_module.h"
#include "modules/family/power_section.h"

// The 828-byte preset-data block of power_04 (little-endian).
struct Power04PresetData {
    float drive;                   // id 23, knob 0-10
    TubeParameters positiveInput;  // V1, phase inverter (positive input)
    TubeParameters negativeInput;  // V2, phase inverter (negative input)
    TubeParameters outputStage;    // V3, push-pull pentodes
    float outputLevel;             // id 28, dB
    TransformerSlot transformer;   // output transformer size word
    PowerSupplySlot supply;        // power supply
    float feedbackCoefficient;     // scales the loop gain; negative inverts the feedback
    std::uint8_t reserved[128];    // zero, kept
};
static_assert(std::is_standard_layout_v<Power04PresetData>);
static_assert(sizeof(Power04PresetData) == 828);
static_assert(offsetof(Power04PresetData, positiveInput) == 4);
static_assert(offsetof(Power04PresetData, negativeInput) == 184);
static_assert(offsetof(Power04PresetData, outputStage) == 364);
static_assert(offsetof(Power04PresetData, outputLevel) == 544);
static_assert(offsetof(Power04PresetData, transformer) == 548);
static_assert(offsetof(Power04PresetData, supply) == 616);
static_assert(offsetof(Power04PresetData, feedbackCoefficient) == 696);
static_assert(offsetof(Power04PresetData, reserved) == 700);

// A push-pull power amplifier: drive gain, long-tailed-pair phase inverter, pentode output stage with supply sag,
// output transformer and a negative-feedback loop taken straight from the transformer output.
class power_04 : public tmn::LayoutModule {
public:
    static constexpr int kPositiveInput = 0;  // valve stages, in record order
    static constexpr int kNegativeInput = 1;
    static constexpr int kOutputStage = 2;

    explicit power_04(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float driveFactor() const noexcept { return drive; }
    float outputGainFactor() const noexcept { return outputGain; }
    const tmn::PowerSection& powerSection() const noexcept { return section; }
    const qwxTube& valveStage(int index) const noexcept { return tubes[static_cast<std::size_t>(index)]; }
    const qwxRectifier& powerSupply() const noexcept { return rectifier; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    Power04PresetData data{};      // the preset-data block
    std::array<qwxTube, 3> tubes;  // from data.positiveInput, data.negativeInput and data.outputStage
    qwxTransformer transformer;    // from data.transformer
    qwxRectifier rectifier;        // from data.supply
    tmn::PowerSection section;     // phase inverter, output stage, sag, transformer and loop over the blocks above

    float drive = 0.5f;       // 0.1 x drive
    float outputGain = 1.0f;  // gainFromDb(level - 36)
};
