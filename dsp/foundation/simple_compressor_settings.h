#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Stored settings of a qwxSimpleCompressor, 28 bytes inside the power amplifiers' preset-data blocks
// (little-endian).
struct SimpleCompressorSettings {
    float threshold;           // dB; the silence level means a threshold of 0
    float curveFactor;         // steepness k of the knee curve
    float smoothing;           // envelope coefficient at 44100 Hz, 0..1
    std::int32_t reserved[4];  // zero-filled, never read
};

static_assert(std::is_standard_layout_v<SimpleCompressorSettings>);
static_assert(sizeof(SimpleCompressorSettings) == 28);
static_assert(offsetof(SimpleCompressorSettings, threshold) == 0);
static_assert(offsetof(SimpleCompressorSettings, curveFactor) == 4);
static_assert(offsetof(SimpleCompressorSettings, smoothing) == 8);
static_assert(offsetof(SimpleCompressorSettings, reserved) == 12);
