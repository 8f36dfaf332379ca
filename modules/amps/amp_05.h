#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/rectifier.h"
#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/amp_blocks/transformer.h"
#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/signal_split.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/layout_module.h"
#include "modules/family/power_section.h"

// The 1632-byte preset-data block of amp_05 (little-endian).
struct Amp05PresetData {
    float gain;                    // id 106, knob 0-10
    TubeParameters inputStage;     // input triode
    TubeParameters secondTriode;   // after the gain pot
    TubeParameters thirdStage;     // screen-grid sag stage
    TubeParameters fourthStage;    // screen-grid sag stage
    float drive;                   // id 23, knob 0-10
    TonestackSettings tonestack;   // ids 1, 2, 3 are its first three floats
    TubeParameters negativeInput;  // phase inverter, negative input
    TubeParameters positiveInput;  // phase inverter, positive input
    TubeParameters outputStage;    // push-pull pentodes
    PowerSupplySlot supply;        // power supply
    TransformerSlot transformer;   // output transformer size word
    float outputLevel;             // id 28, dB
    std::uint8_t reserved[64];     // zero, kept
};
static_assert(std::is_standard_layout_v<Amp05PresetData>);
static_assert(sizeof(Amp05PresetData) == 1632);
static_assert(offsetof(Amp05PresetData, inputStage) == 4);
static_assert(offsetof(Amp05PresetData, secondTriode) == 184);
static_assert(offsetof(Amp05PresetData, thirdStage) == 364);
static_assert(offsetof(Amp05PresetData, fourthStage) == 544);
static_assert(offsetof(Amp05PresetData, drive) == 724);
static_assert(offsetof(Amp05PresetData, tonestack) == 728);
static_assert(offsetof(Amp05PresetData, negativeInput) == 876);
static_assert(offsetof(Amp05PresetData, positiveInput) == 1056);
static_assert(offsetof(Amp05PresetData, outputStage) == 1236);
static_assert(offsetof(Amp05PresetData, supply) == 1416);
static_assert(offsetof(Amp05PresetData, transformer) == 1496);
static_assert(offsetof(Amp05PresetData, outputLevel) == 1564);
static_assert(offsetof(Amp05PresetData, reserved) == 1568);

// A complete amplifier: two triodes around a bright gain pot, two stages with screen-grid sag, a tone stack, a
// long-tailed-pair phase inverter without feedback, push-pull pentodes, an output shelf whose boost falls as the drive
// rises, supply sag and the output transformer.
class amp_05 : public tmn::LayoutModule {
public:
    static constexpr int kInputStage = 0;  // valve stages, in record order
    static constexpr int kSecondTriode = 1;
    static constexpr int kThirdStage = 2;
    static constexpr int kFourthStage = 3;
    static constexpr int kNegativeInput = 4;
    static constexpr int kPositiveInput = 5;
    static constexpr int kOutputStage = 6;

    explicit amp_05(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float driveGainFactor() const noexcept { return driveGain; }
    float outputGainFactor() const noexcept { return outputGain; }
    const qwxGenfilter& outputShelfFilter() const noexcept { return outputShelf; }
    const qwxSignalSplit& gainPotNetwork() const noexcept { return gainPot; }
    const tmn::PowerSection& powerSection() const noexcept { return section; }
    const qwxTube& valveStage(int index) const noexcept { return tubes[static_cast<std::size_t>(index)]; }
    // The output stage's result in the channel's last sample (before the shelf's inversion); a test probe.
    float lastOutputStageSample(int c) const noexcept { return outputStageProbe[c]; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    // One sample of channel c.
    float processSample(float x, int c) noexcept;
    // processSample for channels 0 and 1 at once, on lanes 0 and 1: the same results to the bit.
    __m128 processStereoFrame(__m128 x) noexcept;

    Amp05PresetData data{};        // the preset-data block
    std::array<qwxTube, 7> tubes;  // from the TubeParameters records, in record order
    qwxSignalSplit gainPot;        // 1 Mohm bright gain pot, 170 pF
    qwxTonestack tonestack;        // from data.tonestack
    qwxGenfilter outputShelf;      // 230 Hz low shelf on the inverted output stage, first-order step, flushed per block
    qwxRectifier rectifier;        // from data.supply
    qwxTransformer transformer;    // from data.transformer
    tmn::PowerSection section;     // phase inverter, output stage, sag and transformer over the blocks above

    float driveGain = 0.0f;       // 0.1 x drive
    float outputGain = 1.0f;      // gainFromDb(level - 0.5 x gain - 36)
    float outputStageProbe[2]{};  // the output stage's last result per channel
};
