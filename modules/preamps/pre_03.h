#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/amp_blocks/tremolo_settings.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/layout_module.h"
#include "modules/family/tremolo_two_channel_front.h"

// The 804-byte preset-data block of pre_03 (little-endian).
struct Pre03PresetData {
    float gainI;                    // id 106, knob 0-10
    float gainII;                   // id 107, knob 0-10
    TubeParameters channelIIInput;  // input stage of Channel II
    TubeParameters channelIInput;   // input stage of Channel I
    TubeParameters sumStage;        // triode after the sum
    TonestackSettings tonestack;    // ids 1, 2, 3 are its first three floats
    float outputLevel;              // id 28, dB
    TremoloSettings tremolo;        // Channel II's tremolo; ids 167 (rate) and 166 (depth)
    std::uint8_t reserved[64];      // zero, kept
};
static_assert(std::is_standard_layout_v<Pre03PresetData>);
static_assert(sizeof(Pre03PresetData) == 804);
static_assert(offsetof(Pre03PresetData, gainII) == 4);
static_assert(offsetof(Pre03PresetData, channelIIInput) == 8);
static_assert(offsetof(Pre03PresetData, channelIInput) == 188);
static_assert(offsetof(Pre03PresetData, sumStage) == 368);
static_assert(offsetof(Pre03PresetData, tonestack) == 548);
static_assert(offsetof(Pre03PresetData, outputLevel) == 696);
static_assert(offsetof(Pre03PresetData, tremolo) == 700);
static_assert(offsetof(Pre03PresetData, reserved) == 740);

// A two-channel valve preamplifier whose second channel carries a tremolo; the channels are summed before a third
// triode and a tone stack.
class pre_03 : public tmn::LayoutModule {
public:
    static constexpr int kChannelIIInput = 0;  // valve stages, in record order
    static constexpr int kChannelIInput = 1;
    static constexpr int kSumStage = 2;

    explicit pre_03(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Live blocks and cached values, read-only, for tests and panels.
    const tmn::TremoloTwoChannelFront& front() const noexcept { return path; }
    float outputGainFactor() const noexcept { return outputGain; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    Pre03PresetData data{};            // the preset-data block
    std::array<qwxTube, 3> tubes;      // from data.channelIIInput, data.channelIInput and data.sumStage
    tmn::TremoloTwoChannelFront path;  // filters, pots, tremolo and tone stack
    float outputGain = 1.0f;           // gainFromDb(level - 0.5 x max(gain I, gain II) - 32)
};
