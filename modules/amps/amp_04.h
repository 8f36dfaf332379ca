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
#include "modules/family/output_stage.h"

// The 1280-byte preset-data block of amp_04 (little-endian).
struct Amp04PresetData {
    float gain;                          // id 106, knob 0-10
    std::uint8_t reserved1[4];           // zero, kept
    TubeParameters inputStage;           // triode
    TubeParameters secondTriode;         // triode
    TubeParameters thirdTriode;          // triode
    std::uint8_t reservedTubeSlot[180];  // a tube-record slot the module does not use; zero, kept
    TubeParameters outputStage;          // single-ended pentode by default
    TonestackSettings tonestack;         // ids 1, 2, 3 are its first three floats
    float drive;                         // id 23, knob 0-10
    PowerSupplySlot supply;              // power supply
    TransformerSlot transformer;         // output transformer size word
    std::int32_t clean;                  // id 4, 2006 on
    float outputLevel;                   // id 28, dB
    std::uint8_t reserved2[64];          // zero, kept
};
static_assert(std::is_standard_layout_v<Amp04PresetData>);
static_assert(sizeof(Amp04PresetData) == 1280);
static_assert(offsetof(Amp04PresetData, reserved1) == 4);
static_assert(offsetof(Amp04PresetData, inputStage) == 8);
static_assert(offsetof(Amp04PresetData, secondTriode) == 188);
static_assert(offsetof(Amp04PresetData, thirdTriode) == 368);
static_assert(offsetof(Amp04PresetData, reservedTubeSlot) == 548);
static_assert(offsetof(Amp04PresetData, outputStage) == 728);
static_assert(offsetof(Amp04PresetData, tonestack) == 908);
static_assert(offsetof(Amp04PresetData, drive) == 1056);
static_assert(offsetof(Amp04PresetData, supply) == 1060);
static_assert(offsetof(Amp04PresetData, transformer) == 1140);
static_assert(offsetof(Amp04PresetData, clean) == 1208);
static_assert(offsetof(Amp04PresetData, outputLevel) == 1212);
static_assert(offsetof(Amp04PresetData, reserved2) == 1216);

// A complete amplifier with a switchable Clean voicing: three triodes around a gain pot, a tone stack, a pentode
// output stage (single-ended by default, no phase inverter) with supply sag and the output transformer.
class amp_04 : public tmn::LayoutModule {
public:
    static constexpr int kInputStage = 0;  // valve stages, in record order
    static constexpr int kSecondTriode = 1;
    static constexpr int kThirdTriode = 2;
    static constexpr int kOutputStage = 3;

    explicit amp_04(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    bool isClean() const noexcept { return clean; }
    float driveGainFactor() const noexcept { return driveGain; }
    float outputGainFactor() const noexcept { return outputGain; }
    const qwxTube& valveStage(int index) const noexcept { return tubes[static_cast<std::size_t>(index)]; }
    const qwxSignalSplit& gainPot() const noexcept { return pot; }
    const qwxTransformer& outputTransformer() const noexcept { return transformer; }
    const qwxRectifier& powerSupply() const noexcept { return rectifier; }

protected:
    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    void prepareBlocks(float rate) override;

private:
    // One sample of channel c.
    float processSample(float x, int c) noexcept;
    // processSample for channels 0 and 1 at once, on lanes 0 and 1: the same results to the bit.
    __m128 processStereoFrame(__m128 x) noexcept;

    Amp04PresetData data{};         // the preset-data block
    std::array<qwxTube, 4> tubes;   // from the four TubeParameters records, in record order
    qwxSignalSplit pot;             // gain pot with a 100 pF bright capacitor
    qwxGenfilter normalCoupling;    // fixed 321 Hz high pass after the plain divider, first-order step
    qwxTonestack tonestack;         // from data.tonestack
    qwxGenfilter cleanOutputShelf;  // fixed 200 Hz +4 dB low shelf, unflushed first-order step
    qwxRectifier rectifier;         // from data.supply
    qwxTransformer transformer;     // from data.transformer
    tmn::OutputStage outputStage;   // the output valve's push-pull or single-ended step

    bool clean = true;        // the Clean switch is on
    float driveGain = 0.4f;   // 0.1 x drive
    float outputGain = 1.0f;  // gainFromDb(level - 0.5 x gain + K), K = -32 with Clean on, else -38
};
