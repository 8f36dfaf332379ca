#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Settings of a power supply, stored inside module preset-data blocks (little-endian, 20 bytes of an 80-byte slot).
struct PowerSupplySettings {
    int32_t templateNumber;  // 0-5, the template last loaded
    int32_t switchWord;      // 2006 on, else off; the supply model does not use it
    float drain;             // collapse coefficient
    float charge;            // recovery rate per sample at 44100 Hz
    float capacitor;         // filter capacitor in microfarads; below 1 counts as 15
};

static_assert(std::is_standard_layout_v<PowerSupplySettings>);
static_assert(sizeof(PowerSupplySettings) == 20);
static_assert(offsetof(PowerSupplySettings, templateNumber) == 0);
static_assert(offsetof(PowerSupplySettings, switchWord) == 4);
static_assert(offsetof(PowerSupplySettings, drain) == 8);
static_assert(offsetof(PowerSupplySettings, charge) == 12);
static_assert(offsetof(PowerSupplySettings, capacitor) == 16);

// The 80-byte slot a module reserves for its power-supply settings.
struct PowerSupplySlot {
    PowerSupplySettings settings;  // the record
    uint8_t reserved[60];          // zero, never read
};

static_assert(std::is_standard_layout_v<PowerSupplySlot>);
static_assert(sizeof(PowerSupplySlot) == 80);
static_assert(offsetof(PowerSupplySlot, reserved) == 20);
