#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Settings of an output transformer, stored inside module preset-data blocks (little-endian, the first 4 bytes of a
// 68-byte slot).
struct TransformerSettings {
    int32_t size;  // 0 "No output transformer" .. 5 "Overmatched"
};

static_assert(std::is_standard_layout_v<TransformerSettings>);
static_assert(sizeof(TransformerSettings) == 4);
static_assert(offsetof(TransformerSettings, size) == 0);

// The 68-byte slot a module reserves for its transformer settings.
struct TransformerSlot {
    TransformerSettings settings;  // the record
    uint8_t reserved[64];          // zero, never read
};

static_assert(std::is_standard_layout_v<TransformerSlot>);
static_assert(sizeof(TransformerSlot) == 68);
static_assert(offsetof(TransformerSlot, reserved) == 4);
