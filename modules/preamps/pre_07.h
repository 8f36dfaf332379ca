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

// The 1548-byte preset-data block of pre_07 (little-endian), with room for seven valve records of which four are
// used.
struct Pre07PresetData {
    float gain;                        // id 106, knob 0-10
    TubeParameters stage1;             // input triode
    std::uint8_t reservedStage1[180];  // room for a valve record, zero, kept
    TubeParameters stage2;             // second triode
    std::uint8_t reservedStage2[180];  // room for a valve record, zero, kept
    TubeParameters stage3;             // first oversampled stage
    TubeParameters stage4;             // second oversampled stage
    std::uint8_t reservedStage3[180];  // room for a valve record, zero, kept
    TonestackSettings tonestack;       // ids 1, 2, 3 are its first three floats
    float outputLevel;                 // id 28, dB
    std::uint8_t reserved[132];        // zero, kept
};
static_assert(std::is_standard_layout_v<Pre07PresetData>);
static_assert(sizeof(Pre07PresetData) == 1548);
static_assert(offsetof(Pre07PresetData, stage1) == 4);
static_assert(offsetof(Pre07PresetData, reservedStage1) == 184);
static_assert(offsetof(Pre07PresetData, stage2) == 364);
static_assert(offsetof(Pre07PresetData, reservedStage2) == 544);
static_assert(offsetof(Pre07PresetData, stage3) == 724);
static_assert(offsetof(Pre07PresetData, stage4) == 904);
static_assert(offsetof(Pre07PresetData, reservedStage3) == 1084);
static_assert(offsetof(Pre07PresetData, tonestack) == 1264);
static_assert(offsetof(Pre07PresetData, outputLevel) == 1412);
static_assert(offsetof(Pre07PresetData, reserved) == 1416);

// A four-stage valve preamplifier with a hot input, a gain pot, two oversampled stages around a fixed divider, a
// tone stack and a fixed high shelf.
class pre_07 : public tmn::LayoutModule {
public:
    explicit pre_07(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Live blocks and cached values, read-only, for tests and panels.
    const tmn::FourStageCore& core() const noexcept { return path; }
    float outputGainFactor() const noexcept { return outputGain; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    Pre07PresetData data{};        // the preset-data block
    std::array<qwxTube, 4> tubes;  // from data.stage1 to data.stage4
    tmn::FourStageCore path;       // filters, pots and tone stack
    float outputGain = 1.0f;       // gainFromDb(level - 34)
};
