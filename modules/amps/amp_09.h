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
#include "dsp/amp_blocks/tremolo.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/signal_split.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/layout_module.h"
#include "modules/family/power_section.h"

// The 2240-byte preset-data block of amp_09 (little-endian).
struct Amp09PresetData {
    float gain1;                   // id 106, channel 1 gain, knob 0-10
    float gain2;                   // id 107, channel 2 gain, knob 0-10
    float gain3;                   // id 108, channel 3 gain, knob 0-10
    TubeParameters channel1;       // V1, channel 1's stage
    TubeParameters channel3In;     // V2, channel 3's first stage
    TubeParameters channel3Out;    // V3, channel 3's second stage
    TubeParameters channel2In;     // V4, channel 2's first stage
    TubeParameters channel2Out;    // V5, channel 2's second stage
    TubeParameters trebleStage;    // V6, channel 2's stage after the treble branch
    TubeParameters middleStage;    // V7, channel 2's stage after the middle branch
    TubeParameters positiveInput;  // V8a, phase inverter (positive input)
    TubeParameters negativeInput;  // V8b, phase inverter (negative input)
    TubeParameters outputStage;    // V9, push-pull pentodes
    PowerSupplySlot supply;        // power supply
    float outputLevel;             // id 28, dB
    TransformerSlot transformer;   // output transformer size word
    TonestackSettings tonestack;   // channel 3's tone stack; ids 1 and 3 are its bass and treble, the middle has no id
    float presence;                // id 199, tone cut, knob 0-10
    float tremoloSpeed;            // id 167, knob 0-10
    float tremoloDepth;            // id 166, knob 0-10
    std::uint8_t reserved[116];    // zero, kept
};
static_assert(std::is_standard_layout_v<Amp09PresetData>);
static_assert(sizeof(Amp09PresetData) == 2240);
static_assert(offsetof(Amp09PresetData, gain2) == 4);
static_assert(offsetof(Amp09PresetData, gain3) == 8);
static_assert(offsetof(Amp09PresetData, channel1) == 12);
static_assert(offsetof(Amp09PresetData, channel3In) == 192);
static_assert(offsetof(Amp09PresetData, channel3Out) == 372);
static_assert(offsetof(Amp09PresetData, channel2In) == 552);
static_assert(offsetof(Amp09PresetData, channel2Out) == 732);
static_assert(offsetof(Amp09PresetData, trebleStage) == 912);
static_assert(offsetof(Amp09PresetData, middleStage) == 1092);
static_assert(offsetof(Amp09PresetData, positiveInput) == 1272);
static_assert(offsetof(Amp09PresetData, negativeInput) == 1452);
static_assert(offsetof(Amp09PresetData, outputStage) == 1632);
static_assert(offsetof(Amp09PresetData, supply) == 1812);
static_assert(offsetof(Amp09PresetData, outputLevel) == 1892);
static_assert(offsetof(Amp09PresetData, transformer) == 1896);
static_assert(offsetof(Amp09PresetData, tonestack) == 1964);
static_assert(offsetof(Amp09PresetData, presence) == 2112);
static_assert(offsetof(Amp09PresetData, tremoloSpeed) == 2116);
static_assert(offsetof(Amp09PresetData, tremoloDepth) == 2120);
static_assert(offsetof(Amp09PresetData, reserved) == 2124);

// A complete amplifier with three channels in parallel, mixed at the phase inverter: a single stage (channel 1), a
// four-stage path with fixed equalisation and a valve-bias tremolo (channel 2), two stages and a bass/treble tone stack
// (channel 3). A channel whose gain pot is muted is skipped. A tone cut lowers a high shelf on each phase-inverter
// output; push-pull output stage and output transformer, no feedback loop.
class amp_09 : public tmn::LayoutModule {
public:
    static constexpr int kChannel1 = 0;  // valve stages, in record order
    static constexpr int kChannel3In = 1;
    static constexpr int kChannel3Out = 2;
    static constexpr int kChannel2In = 3;
    static constexpr int kChannel2Out = 4;
    static constexpr int kTrebleStage = 5;
    static constexpr int kMiddleStage = 6;
    static constexpr int kPositiveInput = 7;
    static constexpr int kNegativeInput = 8;
    static constexpr int kOutputStage = 9;

    explicit amp_09(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float outputGainFactor() const noexcept { return outputGain; }
    const qwxTube& valveStage(int index) const noexcept { return tubes[static_cast<std::size_t>(index)]; }
    const qwxTremolo& channel2Tremolo() const noexcept { return tremolo; }
    const qwxTonestack& toneStack() const noexcept { return tonestack; }
    const qwxGenfilter& toneCutA() const noexcept { return toneCutPositive; }
    const qwxGenfilter& toneCutB() const noexcept { return toneCutNegative; }
    const qwxSignalSplit& gainPot(int channel) const noexcept;  // channel 1, 2 or 3
    const tmn::PowerSection& powerSection() const noexcept { return section; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    // Channel 2: two stages, a treble and a middle branch each into a stage, the tremolo and the output filters.
    float channel2(float x, float w, int c) noexcept;
    // One sample of channel c; monoLanes in a mono block between the power section's beginMonoBlock and
    // endMonoBlock.
    float processSample(float input, int c, bool monoLanes) noexcept;
    // channel2 and processSample for channels 0 and 1 at once, on lanes 0 and 1: the same results to the bit; the
    // frame step in a stereo block between the power section's beginStereoBlock and endStereoBlock.
    __m128 channel2Stereo(__m128 x, __m128 w) noexcept;
    __m128 processStereoFrame(__m128 input) noexcept;
    void prepareFixedFilters(float rate) noexcept;

    Amp09PresetData data{};         // the preset-data block
    std::array<qwxTube, 10> tubes;  // from the ten TubeParameters records, in record order
    qwxRectifier rectifier;         // from data.supply
    qwxSignalSplit gain1Pot;        // channel 1's gain, a plain divider
    qwxSignalSplit gain2Pot;        // channel 2's gain, a plain divider
    qwxSignalSplit gain3Pot;        // channel 3's gain, a plain divider
    qwxTonestack tonestack;         // from data.tonestack
    qwxTransformer transformer;     // from data.transformer
    qwxGenfilter highPass340;       // F1, channel 2's output, first-order step
    qwxGenfilter lowShelf300;       // F2, first-order step
    qwxGenfilter lowShelf270;       // F3, first-order step
    qwxGenfilter lowShelf190;       // F4, first-order step
    qwxGenfilter highPass100;       // F5, first-order step
    qwxGenfilter trebleLowPass;     // F6, 3700 Hz, first-order step
    qwxGenfilter treblePeak;        // F7, +3 dB at 8500 Hz, biquad
    qwxGenfilter middleCut;         // F8, -3 dB at 800 Hz, biquad
    qwxGenfilter middlePeak;        // F9, +3 dB at 9000 Hz, biquad
    qwxGenfilter toneCutPositive;   // PA, 400 Hz high shelf on the positive phase-inverter output
    qwxGenfilter toneCutNegative;   // PB, a copy of PA on the negative output
    qwxTremolo tremolo;             // channel 2's tremolo, valve mode
    tmn::PowerSection section;      // phase inverter, output stage, sag and transformer, no loop

    float outputGain = 1.0f;  // gainFromDb(level - 0.5 x max(gain 1, gain 2, gain 3) - 37)
};
