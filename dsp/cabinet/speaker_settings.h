#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Stored settings of the loudspeaker, cabinet, microphone and cone distortion, inside module preset-data blocks
// (little-endian). Each ends with 16 reserved bytes that are stored and copied but never read.

// The loudspeaker: which speaker model file to load.
struct SpeakerSettings {
    std::int32_t modelNumber;  // selects "speakers/model_<n>.eq8"
    std::int32_t reserved[4];  // not read
};

// The cabinet body; dimensions in metres.
struct CabinetSettings {
    float height;               // metres
    float width;                // metres
    float depth;                // metres
    std::int32_t speakerCount;  // loudspeakers in the cabinet: 1, 2 or 4
    std::int32_t reserved[4];   // not read
};

// The microphone in front of the cabinet; distances in metres.
struct MikingSettings {
    float distance;            // from the baffle, metres
    float radius;              // from the axis, metres
    float angle;               // of that offset around the axis, radians
    std::int32_t inUse;        // 0 = no microphone
    std::int32_t model;        // microphone model 0 to 19
    std::int32_t reserved[4];  // not read
};

// The cone distortion.
struct SpeakerDistSettings {
    float stressA;      // drive of the logarithmic curve, 0 to 10
    float stressB;      // drive of the arc-tangent curve, 0 to 10
    float reserved[4];  // not read; left zero
};

static_assert(std::is_standard_layout_v<SpeakerSettings>);
static_assert(sizeof(SpeakerSettings) == 20);
static_assert(offsetof(SpeakerSettings, reserved) == 4);

static_assert(std::is_standard_layout_v<CabinetSettings>);
static_assert(sizeof(CabinetSettings) == 32);
static_assert(offsetof(CabinetSettings, width) == 4);
static_assert(offsetof(CabinetSettings, depth) == 8);
static_assert(offsetof(CabinetSettings, speakerCount) == 12);
static_assert(offsetof(CabinetSettings, reserved) == 16);

static_assert(std::is_standard_layout_v<MikingSettings>);
static_assert(sizeof(MikingSettings) == 36);
static_assert(offsetof(MikingSettings, radius) == 4);
static_assert(offsetof(MikingSettings, angle) == 8);
static_assert(offsetof(MikingSettings, inUse) == 12);
static_assert(offsetof(MikingSettings, model) == 16);
static_assert(offsetof(MikingSettings, reserved) == 20);

static_assert(std::is_standard_layout_v<SpeakerDistSettings>);
static_assert(sizeof(SpeakerDistSettings) == 24);
static_assert(offsetof(SpeakerDistSettings, stressB) == 4);
static_assert(offsetof(SpeakerDistSettings, reserved) == 8);
