#pragma once

#include "dsp/foundation/genfilter_settings.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Stored settings of one phaser, 104 bytes inside the phaser and volume modules' preset-data blocks (little-endian).
struct PhaserSettings {
    float minimumFrequency;          // Hz, lower end of the sweep
    float maximumFrequency;          // Hz, upper end
    float rate;                      // oscillator rate, Hz
    float feedback;                  // knob; factor = min(value, 9.5) x 0.1
    float mix;                       // knob; wet = value x 0.1, dry = 1 - value x 0.1
    float stereoPhase;               // knob; channel 1 runs value x 0.05 x 3.1415925 radians behind channel 0
    int32_t linearSweep;             // 2006 = linear, anything else squared
    int32_t waveform;                // 0 sine, 1 rising ramp, other values the raw phase
    float delay;                     // ms in the feedback loop; 0 or less = no delay line; at most 1000 used
    GenfilterSettings colourFilter;  // colour of the wet signal
    uint8_t reserved[32];            // zero, never read
};

static_assert(std::is_standard_layout_v<PhaserSettings> && std::is_trivially_copyable_v<PhaserSettings>);
static_assert(sizeof(PhaserSettings) == 104);
static_assert(offsetof(PhaserSettings, minimumFrequency) == 0);
static_assert(offsetof(PhaserSettings, stereoPhase) == 20);
static_assert(offsetof(PhaserSettings, linearSweep) == 24);
static_assert(offsetof(PhaserSettings, waveform) == 28);
static_assert(offsetof(PhaserSettings, delay) == 32);
static_assert(offsetof(PhaserSettings, colourFilter) == 36);
static_assert(offsetof(PhaserSettings, reserved) == 72);
