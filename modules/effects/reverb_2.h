#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/foundation/genfilter_settings.h"
#include "modules/effects/studio_reverb.h"

// The 160-byte preset-data block of reverb_2 (little-endian).
struct Reverb2PresetData {
    float length;               // id 24, reverb length in ms
    float amount;               // id 162, percent wet
    float preDelay;             // id 140, ms
    GenfilterSettings colour1;  // colouring filter 1
    GenfilterSettings colour2;  // colouring filter 2
    GenfilterSettings colour3;  // colouring filter 3
    float modulation;           // id 144, pre-stage depth knob 0-10
    float damping;              // id 168, knob 0-10
    std::uint8_t reserved[32];  // zero, kept
};
static_assert(std::is_standard_layout_v<Reverb2PresetData>);
static_assert(sizeof(Reverb2PresetData) == 160);
static_assert(offsetof(Reverb2PresetData, length) == 0);
static_assert(offsetof(Reverb2PresetData, amount) == 4);
static_assert(offsetof(Reverb2PresetData, preDelay) == 8);
static_assert(offsetof(Reverb2PresetData, colour1) == 12);
static_assert(offsetof(Reverb2PresetData, colour2) == 48);
static_assert(offsetof(Reverb2PresetData, colour3) == 84);
static_assert(offsetof(Reverb2PresetData, modulation) == 120);
static_assert(offsetof(Reverb2PresetData, damping) == 124);
static_assert(offsetof(Reverb2PresetData, reserved) == 128);

// The full studio reverb: per channel a pre-delay and the full reverb core (modulated pre-stage, six combs, three
// all-passes), three colouring filters and a damping low pass, with a dry/wet mix. Stereo by default.
class reverb_2 : public tmn::StudioReverb {
public:
    static constexpr int kModulationId = 144;
    static constexpr int kDampingId = 168;

    explicit reverb_2(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    const qwxGenfilter& dampingFilter() const noexcept { return damping; }

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    Reverb2PresetData data{};    // the preset-data block
    qwxGenfilter damping;        // low pass after the colouring, 10000 - 950 x damping Hz
    bool coresPrepared = false;  // the cores were prepared once; until then a set of 144 only stores
};
