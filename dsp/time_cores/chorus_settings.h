#pragma once

#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/foundation/genfilter_settings.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Stored settings of one chorus/flanger channel, 352 bytes inside the chorus and flanger modules' preset-data blocks
// (little-endian; zero-filled before the module's defaults are written).
struct ChorusSettings {
    float rate;                          // oscillator rate knob; 1 = 0.775 Hz
    float depth;                         // oscillator depth knob; the oscillator spans 0..10 x depth samples
    float feedback;                      // knob; feedback factor = value x 0.095
    float delay;                         // base delay, ms
    float maximumDelay;                  // buffer length, ms
    float stereoPhase;                   // knob; second channel's offset = value x 0.1 x 128 table steps
    float mix;                           // knob; wet share = value x 0.005
    float colour;                        // knob; share of the coloured wet signal = value x 0.1
    GenfilterSettings colourFilters[3];  // chorus colour filters, in series
    TonestackSettings toneStack;         // flanger tone stack
    uint8_t reserved[64];                // zero, never read
};

static_assert(std::is_standard_layout_v<ChorusSettings> && std::is_trivially_copyable_v<ChorusSettings>);
static_assert(sizeof(ChorusSettings) == 352);
static_assert(offsetof(ChorusSettings, rate) == 0);
static_assert(offsetof(ChorusSettings, maximumDelay) == 16);
static_assert(offsetof(ChorusSettings, colour) == 28);
static_assert(offsetof(ChorusSettings, colourFilters) == 32);
static_assert(offsetof(ChorusSettings, colourFilters) + sizeof(GenfilterSettings) == 68);
static_assert(offsetof(ChorusSettings, colourFilters) + 2 * sizeof(GenfilterSettings) == 104);
static_assert(offsetof(ChorusSettings, toneStack) == 140);
static_assert(offsetof(ChorusSettings, reserved) == 288);
