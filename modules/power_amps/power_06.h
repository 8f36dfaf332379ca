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

// The 832-byte preset-data block of power_06 (little-endian).
struct Power06PresetData {
    float presence;                // id 199, knob 0-10
    float drive;                   // id 23, knob 0-10
    TubeParameters positiveInput;  // V1, phase inverter (positive input)
    TubeParameters negativeInput;  // V2, phase inverter (negative input)
    TubeParameters outputStage;    // V3, push-pull pentodes
    PowerSupplySlot supply;        // power supply
    float outputLevel;             // id 28, dB
    TransformerSlot transformer;   // output transformer size word
    float feedbackCoefficient;     // scales the loop gain; negative inverts the feedback
    std::uint8_t reserved[128];    // zero, kept
};
static_assert(std::is_standard_layout_v<Power06PresetData>);
static_assert(sizeof(Power06PresetData) == 832);
static_assert(offsetof(Power06PresetData, drive) == 4);
static_assert(offsetof(Power06PresetData, positiveInput) == 8);
static_assert(offsetof(Power06PresetData, negativeInput) == 188);
static_assert(offsetof(Power06PresetData, outputStage) == 368);
static_assert(offsetof(Power06PresetData, supply) == 548);
static_assert(offsetof(Power06PresetData, outputLevel) == 628);
static_assert(offsetof(Power06PresetData, transformer) == 632);
static_assert(offsetof(Power06PresetData, feedbackCoefficient) == 700);
static_assert(offsetof(Power06PresetData, reserved) == 704);

// A push-pull power amplifier: drive potentiometer, long-tailed-pair phase inverter, pentode output stage with supply
// sag, output transformer and a negative-feedback loop through a 25 kohm presence network.
class power_06 : public tmn::LayoutModule {
public:
    static constexpr int kPositiveInput = 0;  // valve stages, in record order
    static constexpr int kNegativeInput = 1;
    static constexpr int kOutputStage = 2;

    explicit power_06(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float outputGainFactor() const noexcept { return outputGain; }
    const tmn::PowerSection& powerSection() const noexcept { return section; }
    const qwxTube& valveStage(int index) const noexcept { return tubes[static_cast<std::size_t>(index)]; }
    const qwxSignalSplit& drivePotentiometer() const noexcept { return drivePot; }
    const qwxSignalSplit& presenceNetwork() const noexcept { return presence; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    Power06PresetData data{};      // the preset-data block
    qwxSignalSplit drivePot;       // drive potentiometer P1, used as a plain divider
    std::array<qwxTube, 3> tubes;  // from data.positiveInput, data.negativeInput and data.outputStage
    qwxSignalSplit presence;       // presence network in the feedback loop
    qwxRectifier rectifier;        // from data.supply
    qwxTransformer transformer;    // from data.transformer
    tmn::PowerSection section;     // phase inverter, output stage, sag, transformer and loop over the blocks above

    float outputGain = 1.0f;  // gainFromDb(level - 30)
};
