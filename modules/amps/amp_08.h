#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/rectifier.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/amp_blocks/transformer.h"
#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/bright_pot_channel.h"
#include "modules/family/layout_module.h"
#include "modules/family/power_section.h"

// The 1864-byte preset-data block of amp_08 (little-endian). The Clean switch chooses the channel whose gain and tone
// values the knobs address.
struct Amp08PresetData {
    std::int32_t clean;                 // id 4, switch: the Clean-on channel runs
    float normalGain;                   // knob 0-10, id 106 while Clean is off
    float cleanGain;                    // knob 0-10, id 106 while Clean is on
    TubeParameters normalFirstStage;    // V1
    TubeParameters normalSecondStage;   // V2
    TubeParameters cleanFirstStage;     // V1c
    TubeParameters cleanSecondStage;    // V2c
    float drive;                        // id 23, knob 0-10
    TonestackSettings cleanTonestack;   // bass, middle, treble: ids 1, 2, 3 while Clean is on
    TonestackSettings normalTonestack;  // bass, middle, treble: ids 1, 2, 3 while Clean is off
    TubeParameters positiveInput;       // V3a, phase inverter (positive input)
    TubeParameters negativeInput;       // V3b, phase inverter (negative input)
    TubeParameters outputStage;         // V4, push-pull pentodes
    float outputLevel;                  // id 28, dB
    TransformerSlot transformer;        // output transformer size word
    PowerSupplySlot supply;             // power supply
    std::int32_t deep;                  // id 19, switch: the Clean-off tone stack's variant
    std::int32_t bright;                // id 20, switch: the Clean-on gain pot's bright capacitor
    float feedbackCoefficient;          // scales the loop gain; negative inverts the feedback
    std::uint8_t reserved[128];         // zero, kept
};
static_assert(std::is_standard_layout_v<Amp08PresetData>);
static_assert(sizeof(Amp08PresetData) == 1864);
static_assert(offsetof(Amp08PresetData, normalGain) == 4);
static_assert(offsetof(Amp08PresetData, cleanGain) == 8);
static_assert(offsetof(Amp08PresetData, normalFirstStage) == 12);
static_assert(offsetof(Amp08PresetData, normalSecondStage) == 192);
static_assert(offsetof(Amp08PresetData, cleanFirstStage) == 372);
static_assert(offsetof(Amp08PresetData, cleanSecondStage) == 552);
static_assert(offsetof(Amp08PresetData, drive) == 732);
static_assert(offsetof(Amp08PresetData, cleanTonestack) == 736);
static_assert(offsetof(Amp08PresetData, normalTonestack) == 884);
static_assert(offsetof(Amp08PresetData, positiveInput) == 1032);
static_assert(offsetof(Amp08PresetData, negativeInput) == 1212);
static_assert(offsetof(Amp08PresetData, outputStage) == 1392);
static_assert(offsetof(Amp08PresetData, outputLevel) == 1572);
static_assert(offsetof(Amp08PresetData, transformer) == 1576);
static_assert(offsetof(Amp08PresetData, supply) == 1644);
static_assert(offsetof(Amp08PresetData, deep) == 1724);
static_assert(offsetof(Amp08PresetData, bright) == 1728);
static_assert(offsetof(Amp08PresetData, feedbackCoefficient) == 1732);
static_assert(offsetof(Amp08PresetData, reserved) == 1736);

// An amplifier with two input channels chosen by the Clean switch, each a valve stage, its own tone stack, its own gain
// pot and a second stage; both feed the drive control and the power section with its negative-feedback loop.
class amp_08 : public tmn::LayoutModule {
public:
    // Valve stages, in record order.
    enum Stage : int {
        kNormalFirst,
        kNormalSecond,
        kCleanFirst,
        kCleanSecond,
        kPositiveInput,
        kNegativeInput,
        kOutput,
        kStageCount
    };

    explicit amp_08(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Live blocks and cached values, read-only, for tests and panels. GUI thread.
    bool cleanOn() const noexcept { return clean; }
    bool brightOn() const noexcept { return bright; }
    float outputGainFactor() const noexcept { return outputGain; }
    float driveFactor() const noexcept { return drive; }
    const qwxTube& valveStage(int index) const noexcept { return tubes[static_cast<std::size_t>(index)]; }
    const tmn::BrightPotChannel& normalChannel() const noexcept { return normal; }
    const tmn::BrightPotChannel& cleanChannel() const noexcept { return cleanPath; }
    const tmn::PowerSection& powerSection() const noexcept { return section; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    float readFloat(int id) override;
    void prepareBlocks(float rate) override;

private:
    // The stored field a knob addresses in the active channel, or kNoBytes.
    int activeFieldOffset(int id) const noexcept;
    // The active gain as the level handler reads it (the locked get of 106), within the knob's range: a loaded
    // channel gain has no id of its own and is not limited on load.
    float compensatedGain();
    tmn::BrightPotChannel& activeChannel() noexcept { return clean ? cleanPath : normal; }

    Amp08PresetData data{};                  // the preset-data block
    std::array<qwxTube, kStageCount> tubes;  // the valve stages, from the records in block order
    tmn::BrightPotChannel normal;            // TS-N and P0 (100 pF, always bright)
    tmn::BrightPotChannel cleanPath;         // TS-C and P1 (120 pF, bright when the bright copy is on)
    qwxRectifier rectifier;                  // from data.supply
    qwxTransformer transformer;              // from data.transformer
    tmn::PowerSection section;               // phase inverter, output stage, sag, transformer and loop
    bool clean = true;                       // copy of the Clean switch, read per block
    bool bright = true;                      // copy of the Bright switch, read per block
    float drive = 1.0f;                      // drive knob x 0.1
    float outputGain = 1.0f;                 // gainFromDb(level - 0.5 x active gain - 36)
};
