#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/foundation/genfilter_settings.h"
#include "modules/effects/parametric_equaliser.h"

inline constexpr int kFx01Bands = 3;

// The 196-byte preset-data block of fx_01 (little-endian).
struct Fx01PresetData {
    std::int32_t enabled[kFx01Bands];      // band switches: 2006 on, else off
    std::int32_t secondOrder[kFx01Bands];  // 2006 biquad, else the first-order section
    GenfilterSettings bands[kFx01Bands];   // band filters
    std::uint8_t reserved[64];             // zero, kept
};
static_assert(std::is_standard_layout_v<Fx01PresetData>);
static_assert(sizeof(Fx01PresetData) == 196);
static_assert(offsetof(Fx01PresetData, enabled) == 0);
static_assert(offsetof(Fx01PresetData, secondOrder) == 12);
static_assert(offsetof(Fx01PresetData, bands) == 24);
static_assert(offsetof(Fx01PresetData, reserved) == 132);

// The three-band parametric equaliser, one filter per band with a state per channel. Stereo by default.
class fx_01 : public tmn::ParametricEqualiser<Fx01PresetData, kFx01Bands, 1> {
public:
    explicit fx_01(tmn::ModuleHost* host);
};
