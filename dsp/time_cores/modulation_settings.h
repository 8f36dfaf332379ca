#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Stored settings of one modulated delay stage, 32 bytes inside the delay and vibrato modules' preset-data blocks
// (little-endian).
struct ModulationSettings {
    float rate;           // oscillator rate, Hz
    float depth;          // depth knob, scaled by 0.03
    float wear;           // recovery knob 0..11 of the vibrato; below 0.01 the oscillator never slows
    int32_t tapeMode;     // 2006 = on, anything else off
    int32_t reserved[4];  // copied with the record, never read
};

static_assert(std::is_standard_layout_v<ModulationSettings> && std::is_trivially_copyable_v<ModulationSettings>);
static_assert(sizeof(ModulationSettings) == 32);
static_assert(offsetof(ModulationSettings, rate) == 0);
static_assert(offsetof(ModulationSettings, depth) == 4);
static_assert(offsetof(ModulationSettings, wear) == 8);
static_assert(offsetof(ModulationSettings, tapeMode) == 12);
static_assert(offsetof(ModulationSettings, reserved) == 16);
