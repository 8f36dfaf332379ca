#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Settings of a diode clipper, stored inside module preset-data blocks (little-endian, 80 bytes).
struct DiodeSettings {
    float threshold;       // level up to which the diode is linear
    float k;               // steepness above the threshold
    int32_t normalise;     // 2006: the table is scaled so that its last entry is 10
    int32_t type;          // diode type 1-11; informational once the defaults are written
    uint8_t reserved[64];  // zero, copied, never read
};

static_assert(std::is_standard_layout_v<DiodeSettings>);
static_assert(sizeof(DiodeSettings) == 80);
static_assert(offsetof(DiodeSettings, threshold) == 0);
static_assert(offsetof(DiodeSettings, k) == 4);
static_assert(offsetof(DiodeSettings, normalise) == 8);
static_assert(offsetof(DiodeSettings, type) == 12);
static_assert(offsetof(DiodeSettings, reserved) == 16);
