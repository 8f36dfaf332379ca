#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Stored settings of one qwxGenfilter, 36 bytes inside module preset-data blocks (little-endian).
struct GenfilterSettings {
    float frequency;           // Hz
    float gain;                // dB, for the peaking and shelf types
    float q;                   // Q; also the shelf slope
    float level;               // output level in dB; the silence level means silence
    std::int32_t type;         // 0 = not set (the filter takes its defaults), else 1-7
    std::int32_t reserved[4];  // written as zero, never read
};

static_assert(std::is_standard_layout_v<GenfilterSettings>);
static_assert(sizeof(GenfilterSettings) == 36);
static_assert(offsetof(GenfilterSettings, frequency) == 0);
static_assert(offsetof(GenfilterSettings, gain) == 4);
static_assert(offsetof(GenfilterSettings, q) == 8);
static_assert(offsetof(GenfilterSettings, level) == 12);
static_assert(offsetof(GenfilterSettings, type) == 16);
static_assert(offsetof(GenfilterSettings, reserved) == 20);
