#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/bright_pot_channel.h"
#include "modules/family/layout_module.h"

// The 648-byte preset-data block of pre_04 and pre_05 (little-endian).
struct BrightPotPreampData {
    float gain;                   // id 106, knob 0-10
    TubeParameters stage1;        // first triode
    TubeParameters stage2;        // second triode
    TonestackSettings tonestack;  // ids 1, 2, 3 are its first three floats
    float outputLevel;            // id 28, dB
    std::int32_t feature;         // switch: pre_04 Deep (id 19), pre_05 Bright (id 20)
    std::uint8_t reserved[128];   // zero, kept
};
static_assert(std::is_standard_layout_v<BrightPotPreampData>);
static_assert(sizeof(BrightPotPreampData) == 648);
static_assert(offsetof(BrightPotPreampData, stage1) == 4);
static_assert(offsetof(BrightPotPreampData, stage2) == 184);
static_assert(offsetof(BrightPotPreampData, tonestack) == 364);
static_assert(offsetof(BrightPotPreampData, outputLevel) == 512);
static_assert(offsetof(BrightPotPreampData, feature) == 516);
static_assert(offsetof(BrightPotPreampData, reserved) == 520);

// What tells pre_04 and pre_05 apart.
struct BrightPotVariant {
    const char* registryName;
    tmn::PresetLayout layout;
    float brightFarads;   // the gain pot's bright capacitor
    bool switchesBright;  // the switch turns the bright capacitor on and off; else it selects the tone-stack variant
};

// A small valve preamplifier: a triode, a tone stack, a gain pot with a bright capacitor and a second triode; one
// switch either selects the tone stack's variant (pre_04, Deep) or the pot's bright capacitor (pre_05, Bright).
class BrightPotPreamp : public tmn::LayoutModule {
public:
    static constexpr int kStage1 = 0;  // valve stages, in record order
    static constexpr int kStage2 = 1;

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Live blocks and cached values, read-only, for tests and panels.
    const tmn::BrightPotChannel& channel() const noexcept { return core; }
    float outputGainFactor() const noexcept { return outputGain; }
    bool brightOn() const noexcept { return bright; }

protected:
    BrightPotPreamp(tmn::ModuleHost* host, const BrightPotVariant& variant);

    void applyFloat(int id, float value) override;
    void applySwitch(int id, bool on) override;
    void prepareBlocks(float rate) override;

private:
    const BrightPotVariant& variant;  // the module's variant
    BrightPotPreampData data{};       // the preset-data block
    std::array<qwxTube, 2> tubes;     // from data.stage1 and data.stage2
    tmn::BrightPotChannel core;       // tone stack and gain pot
    float outputGain = 1.0f;          // gainFromDb(level - 0.5 x gain - 36)
    bool bright = true;               // the pot runs with its bright capacitor
};

// The preamp whose switch (id 19, Deep) selects the tone stack's variant.
class pre_04 : public BrightPotPreamp {
public:
    explicit pre_04(tmn::ModuleHost* host);
};

// The preamp whose switch (id 20, Bright) turns the gain pot's bright capacitor on and off.
class pre_05 : public BrightPotPreamp {
public:
    explicit pre_05(tmn::ModuleHost* host);
};
