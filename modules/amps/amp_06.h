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
#include "dsp/amp_blocks/tremolo_settings.h"
#include "dsp/foundation/signal_split.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/layout_module.h"
#include "modules/family/power_section.h"
#include "modules/family/tremolo_two_channel_front.h"

// The 1500-byte preset-data block of amp_06 (little-endian).
struct Amp06PresetData {
    float gainI;                    // id 106, knob 0-10
    float gainII;                   // id 107, knob 0-10
    TubeParameters channelIIInput;  // input stage of Channel II
    TubeParameters channelIInput;   // input stage of Channel I
    TubeParameters thirdTriode;     // triode after the sum
    float drive;                    // id 23, knob 0-10
    TonestackSettings tonestack;    // ids 1, 2, 3 are its first three floats; its owner word is the presence, id 199
    TubeParameters positiveInput;   // phase inverter, positive input
    TubeParameters negativeInput;   // phase inverter, negative input
    TubeParameters outputStage;     // push-pull pentodes
    PowerSupplySlot supply;         // power supply
    float outputLevel;              // id 28, dB
    TremoloSettings tremolo;        // Channel II's tremolo; ids 167 (rate) and 166 (depth)
    TransformerSlot transformer;    // output transformer size word
    float feedbackAmount;           // scales the loop gain; set by the feedback editor
    std::uint8_t reserved[64];      // zero, kept
};
static_assert(std::is_standard_layout_v<Amp06PresetData>);
static_assert(sizeof(Amp06PresetData) == 1500);
static_assert(offsetof(Amp06PresetData, gainII) == 4);
static_assert(offsetof(Amp06PresetData, channelIIInput) == 8);
static_assert(offsetof(Amp06PresetData, channelIInput) == 188);
static_assert(offsetof(Amp06PresetData, thirdTriode) == 368);
static_assert(offsetof(Amp06PresetData, drive) == 548);
static_assert(offsetof(Amp06PresetData, tonestack) == 552);
static_assert(offsetof(Amp06PresetData, tonestack.ownerWord) == 564);
static_assert(offsetof(Amp06PresetData, positiveInput) == 700);
static_assert(offsetof(Amp06PresetData, negativeInput) == 880);
static_assert(offsetof(Amp06PresetData, outputStage) == 1060);
static_assert(offsetof(Amp06PresetData, supply) == 1240);
static_assert(offsetof(Amp06PresetData, outputLevel) == 1320);
static_assert(offsetof(Amp06PresetData, tremolo) == 1324);
static_assert(offsetof(Amp06PresetData, transformer) == 1364);
static_assert(offsetof(Amp06PresetData, feedbackAmount) == 1432);
static_assert(offsetof(Amp06PresetData, reserved) == 1436);

// A complete amplifier with two mixed input channels, the second with a tremolo, a third triode, a tone stack, a
// long-tailed-pair phase inverter with a negative-feedback loop through a presence network, push-pull pentodes, supply
// sag and the output transformer.
class amp_06 : public tmn::LayoutModule {
public:
    static constexpr int kChannelIIInput = 0;  // valve stages, in record order
    static constexpr int kChannelIInput = 1;
    static constexpr int kThirdTriode = 2;
    static constexpr int kPositiveInput = 3;
    static constexpr int kNegativeInput = 4;
    static constexpr int kOutputStage = 5;

    explicit amp_06(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float driveGainFactor() const noexcept { return driveGain; }
    float outputGainFactor() const noexcept { return outputGain; }
    const tmn::TremoloTwoChannelFront& front() const noexcept { return path; }
    const tmn::PowerSection& powerSection() const noexcept { return section; }
    const qwxSignalSplit& presenceNetwork() const noexcept { return presence; }
    const qwxTube& valveStage(int index) const noexcept { return tubes[static_cast<std::size_t>(index)]; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    // One sample of channel c.
    float processSample(float x, int c) noexcept;
    // processSample for channels 0 and 1 at once, on lanes 0 and 1: the same results to the bit.
    __m128 processStereoFrame(__m128 x) noexcept;

    Amp06PresetData data{};            // the preset-data block
    std::array<qwxTube, 6> tubes;      // from the TubeParameters records, in record order
    tmn::TremoloTwoChannelFront path;  // shelves, gain pots, tremolo and tone stack of the two channels
    qwxRectifier rectifier;            // from data.supply
    qwxTransformer transformer;        // from data.transformer
    qwxSignalSplit presence;           // presence network in the feedback loop
    tmn::PowerSection section;         // phase inverter, output stage, sag, transformer and loop over the blocks above

    float driveGain = 1.0f;   // 0.1 x drive
    float outputGain = 1.0f;  // gainFromDb(level - 0.5 x max(gain I, gain II) - 40)
};
