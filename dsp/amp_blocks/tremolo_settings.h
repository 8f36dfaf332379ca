#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Settings of a tremolo, stored inside module preset-data blocks (little-endian, 40 bytes).
struct TremoloSettings {
    float rate;            // oscillator rate in Hz
    float depth;           // 0..10; the gain swings down to 1 - depth x 0.1
    float speedA;          // warp speed outside the middle half; factor = value + 1.1
    float speedB;          // warp speed inside the middle half; factor = value + 1.1
    int32_t shape;         // 1 = squared (rounded top), anything else plain
    int32_t valveMode;     // 2006 = drive the valve stage's input bias, anything else multiply
    uint8_t reserved[16];  // copied with the record, never read
};

static_assert(std::is_standard_layout_v<TremoloSettings>);
static_assert(sizeof(TremoloSettings) == 40);
static_assert(offsetof(TremoloSettings, rate) == 0);
static_assert(offsetof(TremoloSettings, depth) == 4);
static_assert(offsetof(TremoloSettings, speedA) == 8);
static_assert(offsetof(TremoloSettings, speedB) == 12);
static_assert(offsetof(TremoloSettings, shape) == 16);
static_assert(offsetof(TremoloSettings, valveMode) == 20);
static_assert(offsetof(TremoloSettings, reserved) == 24);
