#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/genfilter_settings.h"
#include "dsp/foundation/signal_split.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/layout_module.h"

// The 832-byte preset-data block of pre_01 (little-endian).
struct Pre01PresetData {
    float preampGain;                   // id 0, knob 0-10
    float outputLevel;                  // id 28, dB
    GenfilterSettings inputEqualiser;   // boost before the first stage
    GenfilterSettings outputEqualiser;  // matching cut after the tone stack
    TonestackSettings tonestack;        // ids 1, 2, 3 are its first three floats
    TubeParameters stage1;              // first triode
    TubeParameters stage2;              // second triode
    TubeParameters stage3;              // third triode
    std::uint8_t reserved[64];          // zero, kept
};
static_assert(std::is_standard_layout_v<Pre01PresetData>);
static_assert(sizeof(Pre01PresetData) == 832);
static_assert(offsetof(Pre01PresetData, outputLevel) == 4);
static_assert(offsetof(Pre01PresetData, inputEqualiser) == 8);
static_assert(offsetof(Pre01PresetData, outputEqualiser) == 44);
static_assert(offsetof(Pre01PresetData, tonestack) == 80);
static_assert(offsetof(Pre01PresetData, stage1) == 228);
static_assert(offsetof(Pre01PresetData, stage2) == 408);
static_assert(offsetof(Pre01PresetData, stage3) == 588);
static_assert(offsetof(Pre01PresetData, reserved) == 768);

// A preamplifier of three triode stages with one gain pot between the first two, a tone stack, and a stored
// equaliser pair around the valve chain. No power supply: the stages run without sag.
class pre_01 : public tmn::LayoutModule {
public:
    static constexpr int kStage1 = 0;  // valve stages, in record order
    static constexpr int kStage2 = 1;
    static constexpr int kStage3 = 2;

    explicit pre_01(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;
    qwxGenfilter* liveFilter(int recordOffset) noexcept override;

    // Live blocks and cached values, read-only, for tests and panels.
    const qwxSignalSplit& gainPot() const noexcept { return gainControl; }
    const qwxTonestack& toneStack() const noexcept { return tonestack; }
    const qwxGenfilter& inputEqualiserFilter() const noexcept { return inputEqualiser; }
    const qwxGenfilter& outputEqualiserFilter() const noexcept { return outputEqualiser; }
    float outputGainFactor() const noexcept { return moduleGain; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    // One sample of channel c.
    float processSample(float x, int c) noexcept;
    // One frame of both channels, channel c on lane c: each lane the arithmetic of processSample.
    __m128 processStereoFrame(__m128 x) noexcept;

    Pre01PresetData data{};        // the preset-data block
    qwxGenfilter inputEqualiser;   // from data.inputEqualiser
    qwxGenfilter outputEqualiser;  // from data.outputEqualiser
    qwxTonestack tonestack;        // from data.tonestack
    std::array<qwxTube, 3> tubes;  // from data.stage1, data.stage2 and data.stage3
    qwxSignalSplit gainControl;    // gain pot between the first and second stage
};
