#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Settings of a tone stack, stored inside module preset-data blocks (little-endian, 148 bytes).
struct TonestackSettings {
    float bass;             // knob 0-10
    float middle;           // knob 0-10
    float treble;           // knob 0-10
    float ownerWord;        // the owning module's own value; never read by the tone stack
    int32_t model;          // model id of the tone-stack model table
    uint8_t reserved[128];  // zero, never read
};

static_assert(std::is_standard_layout_v<TonestackSettings>);
static_assert(sizeof(TonestackSettings) == 148);
static_assert(offsetof(TonestackSettings, bass) == 0);
static_assert(offsetof(TonestackSettings, middle) == 4);
static_assert(offsetof(TonestackSettings, treble) == 8);
static_assert(offsetof(TonestackSettings, ownerWord) == 12);
static_assert(offsetof(TonestackSettings, model) == 16);
static_assert(offsetof(TonestackSettings, reserved) == 20);
