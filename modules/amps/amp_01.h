#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "dsp/amp_blocks/diode.h"
#include "dsp/amp_blocks/diode_settings.h"
#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/rectifier.h"
#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/amp_blocks/transformer.h"
#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/genfilter_settings.h"
#include "dsp/valve/tube.h"
#include "modules/family/layout_module.h"
#include "modules/family/output_stage.h"
#include "modules/family/prebuilt_tables.h"

// The 1300-byte preset-data block of amp_01 (little-endian).
struct Amp01PresetData {
    float cleanGain;                    // id 106, knob 0-10
    float diodeGain;                    // id 107, knob 0-10
    float triodeGain;                   // id 108, knob 0-10
    float outputLevel;                  // id 28, dB
    float drive;                        // id 23, knob 0-10
    float cleanBlend;                   // id 122, knob 0-10
    float diodeBlend;                   // id 123, knob 0-10
    float triodeBlend;                  // id 124, knob 0-10
    GenfilterSettings inputFilter;      // input equaliser
    GenfilterSettings diodeHighPass2;   // diode path high pass 2
    GenfilterSettings diodeLowPass2;    // diode path low pass before the diode
    GenfilterSettings diodeLowPass3;    // diode path low pass after the diode
    GenfilterSettings outputEqualiser;  // 450 Hz notch-like equaliser
    TonestackSettings tonestack;        // ids 1, 2, 3 are its first three floats
    GenfilterSettings character;        // character filter
    GenfilterSettings diodeLowPass1;    // frequency rewritten by id 107
    GenfilterSettings triodeLowPass;    // frequency rewritten by ids 106 and 108
    DiodeSettings diode;                // diode clipper
    TubeParameters preamp1;             // preamp stage 1 (triode)
    TubeParameters preamp2;             // preamp stage 2 (triode)
    TubeParameters power;               // poweramp pentode
    PowerSupplySlot supply;             // power supply
    TransformerSlot transformer;        // output transformer size word
    std::uint8_t reserved[64];          // zero, kept
};
static_assert(std::is_standard_layout_v<Amp01PresetData>);
static_assert(sizeof(Amp01PresetData) == 1300);
static_assert(offsetof(Amp01PresetData, outputLevel) == 12);
static_assert(offsetof(Amp01PresetData, drive) == 16);
static_assert(offsetof(Amp01PresetData, cleanBlend) == 20);
static_assert(offsetof(Amp01PresetData, inputFilter) == 32);
static_assert(offsetof(Amp01PresetData, diodeHighPass2) == 68);
static_assert(offsetof(Amp01PresetData, diodeLowPass2) == 104);
static_assert(offsetof(Amp01PresetData, diodeLowPass3) == 140);
static_assert(offsetof(Amp01PresetData, outputEqualiser) == 176);
static_assert(offsetof(Amp01PresetData, tonestack) == 212);
static_assert(offsetof(Amp01PresetData, character) == 360);
static_assert(offsetof(Amp01PresetData, diodeLowPass1) == 396);
static_assert(offsetof(Amp01PresetData, triodeLowPass) == 432);
static_assert(offsetof(Amp01PresetData, diode) == 468);
static_assert(offsetof(Amp01PresetData, preamp1) == 548);
static_assert(offsetof(Amp01PresetData, preamp2) == 728);
static_assert(offsetof(Amp01PresetData, power) == 908);
static_assert(offsetof(Amp01PresetData, supply) == 1088);
static_assert(offsetof(Amp01PresetData, transformer) == 1168);
static_assert(offsetof(Amp01PresetData, reserved) == 1236);

// A complete amplifier with three blended preamp paths (clean, diode clipping, two triodes), a tone stack, a pentode
// output stage with supply sag, a character filter pair and the output transformer.
class amp_01 : public tmn::LayoutModule {
public:
    static constexpr int kPreamp1 = 0;  // valve stages, in record order
    static constexpr int kPreamp2 = 1;
    static constexpr int kPower = 2;

    explicit amp_01(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    // Builds the valve and diode tables for the coming preparation with the lock free (most of the preparation's
    // time); the preparation takes them under the lock. GUI or host thread.
    void OnBeforeLockedPrepare() override;
    qwxGenfilter* liveFilter(int recordOffset) noexcept override;

    // Cached values and live blocks, read-only, for tests and panels.
    float cleanGainFactor() const noexcept { return cleanGain; }
    float diodeGainFactor() const noexcept { return diodeGain; }
    float triodeGainFactor() const noexcept { return triodeGain; }
    float driveGainFactor() const noexcept { return driveGain; }
    float outputGainFactor() const noexcept { return outputGain; }
    const qwxGenfilter& diodeLowPass1Filter() const noexcept { return diodeLowPass1; }
    const qwxGenfilter& triodeLowPassFilter() const noexcept { return triodeLowPass; }
    const qwxGenfilter& outputEqualiserFilter() const noexcept { return outputEqualiser; }
    const qwxRectifier& powerSupply() const noexcept { return rectifier; }
    // The diode path's clipping step: sign x the table at |x|, the sign +1 at exactly 0.
    float clipDiode(float x) const noexcept;

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    using Tables = tmn::PrebuiltTables<3, 1>;

    // One sample of channel c.
    float processSample(float x, int c) noexcept;
    static constexpr int kStereoChunk = 64;  // frames per pass of the stereo stages

    // Frames of both channels in place (count at most kStereoChunk), each lane the arithmetic of processSample. The
    // stages run in four passes over the chunk so that the steps of neighbouring frames overlap: those before the
    // supply, the diode path, the loop through the supply (each frame needs the last one's supply), those after it.
    void processStereoChunk(float* left, float* right, int count) noexcept;
    void runInputStages(const float* left, const float* right, int count) noexcept;
    void runDiodeStages(int count) noexcept;
    void runSupplyLoop(int count) noexcept;
    void runOutputStages(float* left, float* right, int count) noexcept;
    // The records and rate the tables are built from. Under engineLock.
    Tables::Request tableRequest() const;

    Amp01PresetData data{};        // the preset-data block
    qwxGenfilter inputFilter;      // from data.inputFilter
    qwxGenfilter cleanHighPass;    // fixed 75 Hz high pass, first-order step
    qwxGenfilter diodeHighPass1;   // fixed 175 Hz high pass, first-order step
    qwxGenfilter diodeLowPass1;    // from data.diodeLowPass1
    qwxGenfilter diodeHighPass2;   // from data.diodeHighPass2
    qwxGenfilter diodeLowPass2;    // from data.diodeLowPass2
    qwxDiode diode;                // from data.diode
    qwxGenfilter diodeLowPass3;    // from data.diodeLowPass3
    qwxGenfilter triodeLowPass;    // from data.triodeLowPass
    std::array<qwxTube, 3> tubes;  // from data.preamp1, data.preamp2 and data.power
    qwxTonestack tonestack;        // from data.tonestack
    qwxRectifier rectifier;        // from data.supply
    qwxGenfilter characterFilter;  // from data.character
    qwxGenfilter outputEqualiser;  // from data.outputEqualiser
    qwxTransformer transformer;    // from data.transformer
    tmn::OutputStage outputStage;  // the power stage's push-pull or single-ended step

    float cleanGain = 0.0f;     // 10 x clean gain knob
    float diodeGain = 0.0f;     // 10 x diode gain knob
    float triodeGain = 0.0f;    // 0.1 x triode gain knob
    float cleanWeight = 0.0f;   // (0.1 x clean blend)^2
    float diodeWeight = 0.0f;   // (0.1 x diode blend)^2
    float triodeWeight = 0.0f;  // (0.1 x triode blend)^2
    float driveGain = 1.0f;     // gainFromDb(drive + 32)
    float outputGain = 1.0f;    // gainFromDb(level - 32)

    // The chunk's frames between the passes, lanes 0 and 1.
    __m128 filtered[kStereoChunk] = {};  // the input filter's output, then the output stage's
    __m128 grid[kStereoChunk] = {};      // the first valve's grid input, then the frame's supply values
    __m128 mixed[kStereoChunk] = {};     // the clean share, then the clean and diode shares summed

    std::unique_ptr<Tables> prebuilt;  // tables built outside the lock, taken by the next preparation
};
