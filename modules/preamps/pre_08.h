#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/four_stage_core.h"
#include "modules/family/layout_module.h"

// The 1008-byte preset-data block of pre_08 (little-endian).
struct Pre08PresetData {
    float gain;                   // id 106, knob 0-10
    TubeParameters stage1;        // input triode
    TubeParameters stage2;        // second triode
    TubeParameters stage3;        // first oversampled stage
    TubeParameters stage4;        // second oversampled stage
    TonestackSettings tonestack;  // ids 1, 2, 3 are its first three floats
    float presence;               // id 199, knob 0-10
    float outputLevel;            // id 28, dB
    std::uint8_t reserved[128];   // zero, kept
};
static_assert(std::is_standard_layout_v<Pre08PresetData>);
static_assert(sizeof(Pre08PresetData) == 1008);
static_assert(offsetof(Pre08PresetData, stage1) == 4);
static_assert(offsetof(Pre08PresetData, stage2) == 184);
static_assert(offsetof(Pre08PresetData, stage3) == 364);
static_assert(offsetof(Pre08PresetData, stage4) == 544);
static_assert(offsetof(Pre08PresetData, tonestack) == 724);
static_assert(offsetof(Pre08PresetData, presence) == 872);
static_assert(offsetof(Pre08PresetData, outputLevel) == 876);
static_assert(offsetof(Pre08PresetData, reserved) == 880);

// A four-stage valve preamplifier with a gain pot, two oversampled stages around a fixed divider, a tone stack and a
// presence shelf.
class pre_08 : public tmn::LayoutModule {
public:
    explicit pre_08(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Live blocks and cached values, read-only, for tests and panels.
    const tmn::FourStageCore& core() const noexcept { return path; }
    float outputGainFactor() const noexcept { return outputGain; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    Pre08PresetData data{};        // the preset-data block
    std::array<qwxTube, 4> tubes;  // from data.stage1 to data.stage4
    tmn::FourStageCore path;       // filters, pots, tone stack and presence shelf
    float outputGain = 1.0f;       // gainFromDb(level - 34)
};
