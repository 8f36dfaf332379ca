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
#include "modules/family/layout_module.h"
#include "modules/family/power_section.h"

// The 1464-byte preset-data block of amp_03 (little-endian).
struct Amp03PresetData {
    float gain;                    // id 106, knob 0-10
    std::uint8_t reserved1[4];     // zero, kept
    TubeParameters inputStage;     // triode
    TubeParameters secondTriode;   // triode
    TubeParameters thirdTriode;    // triode, run at twice the rate
    TubeParameters positiveInput;  // phase inverter, positive input
    TubeParameters negativeInput;  // phase inverter, negative input
    TubeParameters outputStage;    // push-pull pentodes
    TonestackSettings tonestack;   // ids 1, 2, 3 are its first three floats; its word 3 is the presence (id 199)
    float drive;                   // id 23, knob 0-10
    PowerSupplySlot supply;        // power supply
    TransformerSlot transformer;   // output transformer size word
    std::int32_t clean;            // id 4, 2006 on
    float outputLevel;             // id 28, dB
    float feedbackAmount;          // scales the loop gain; set by the feedback editor
    std::uint8_t reserved2[64];    // zero, kept
};
static_assert(std::is_standard_layout_v<Amp03PresetData>);
static_assert(sizeof(Amp03PresetData) == 1464);
static_assert(offsetof(Amp03PresetData, reserved1) == 4);
static_assert(offsetof(Amp03PresetData, inputStage) == 8);
static_assert(offsetof(Amp03PresetData, secondTriode) == 188);
static_assert(offsetof(Amp03PresetData, thirdTriode) == 368);
static_assert(offsetof(Amp03PresetData, positiveInput) == 548);
static_assert(offsetof(Amp03PresetData, negativeInput) == 728);
static_assert(offsetof(Amp03PresetData, outputStage) == 908);
static_assert(offsetof(Amp03PresetData, tonestack) == 1088);
static_assert(offsetof(Amp03PresetData, tonestack.ownerWord) == 1100);
static_assert(offsetof(Amp03PresetData, drive) == 1236);
static_assert(offsetof(Amp03PresetData, supply) == 1240);
static_assert(offsetof(Amp03PresetData, transformer) == 1320);
static_assert(offsetof(Amp03PresetData, clean) == 1388);
static_assert(offsetof(Amp03PresetData, outputLevel) == 1392);
static_assert(offsetof(Amp03PresetData, feedbackAmount) == 1396);
static_assert(offsetof(Amp03PresetData, reserved2) == 1400);

// A complete amplifier with a switchable Clean voicing: input triode, gain pot with a bright capacitor, two more
// triodes, tone stack, long-tailed-pair phase inverter, push-pull output stage with supply sag and the output
// transformer, with negative feedback from the transformer back to the phase inverter through a presence network.
class amp_03 : public tmn::LayoutModule {
public:
    static constexpr int kInputStage = 0;  // valve stages, in record order
    static constexpr int kSecondTriode = 1;
    static constexpr int kThirdTriode = 2;
    static constexpr int kPositiveInput = 3;
    static constexpr int kNegativeInput = 4;
    static constexpr int kOutputStage = 5;

    explicit amp_03(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    bool isClean() const noexcept { return clean; }
    float driveGainFactor() const noexcept { return driveGain; }
    float outputGainFactor() const noexcept { return outputGain; }
    const tmn::PowerSection& powerSection() const noexcept { return section; }
    const qwxTube& valveStage(int index) const noexcept { return tubes[static_cast<std::size_t>(index)]; }
    const qwxSignalSplit& gainPot(bool cleanVoicing) const noexcept { return cleanVoicing ? cleanPot : normalPot; }
    const qwxSignalSplit& presenceNetwork() const noexcept { return presence; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    void prepareBlocks(float rate) override;

private:
    // One sample of channel c.
    float processSample(float x, int c) noexcept;
    // processSample for channels 0 and 1 at once, on lanes 0 and 1: the same results to the bit.
    __m128 processStereoFrame(__m128 x) noexcept;

    Amp03PresetData data{};         // the preset-data block
    std::array<qwxTube, 6> tubes;   // from the six TubeParameters records, in record order
    qwxSignalSplit cleanPot;        // gain pot with a 100 pF bright capacitor, used with Clean on
    qwxSignalSplit normalPot;       // gain pot with a 300 pF bright capacitor, used with Clean off
    qwxGenfilter cleanCoupling;     // fixed 321 Hz high pass, first-order step
    qwxGenfilter normalCoupling;    // fixed 350 Hz -6 dB low shelf, first-order step
    qwxTonestack tonestack;         // from data.tonestack
    qwxGenfilter normalToneShelf;   // fixed 2500 Hz -6 dB high shelf after the tone stack, unflushed first-order step
    qwxGenfilter cleanOutputShelf;  // fixed 200 Hz +4 dB low shelf, unflushed first-order step
    qwxSignalSplit presence;        // presence network in the feedback loop
    qwxRectifier rectifier;         // from data.supply
    qwxTransformer transformer;     // from data.transformer
    tmn::PowerSection section;      // phase inverter, output stage, sag, transformer and loop over the blocks above

    bool clean = true;        // the Clean switch is on
    float driveGain = 0.4f;   // 0.1 x drive
    float outputGain = 1.0f;  // gainFromDb(level - 0.5 x gain - 40)
};
