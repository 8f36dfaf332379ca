#pragma once

#include <string_view>

#include "gui/panels/tables/effect_rows.h"

// The gain-reduction meter of the dynamics faces: a panel timer reads the module's parameter 120 and shows it scaled
// by the face's factor k, so that the meter rises with compression whatever the sign the module reports in.
// Display-free.
namespace tmn::panels {

// The meter's resource and the read-only parameter it shows.
inline constexpr const char* kDynamicsMeterResource = "IDS_PROGRESS_COMPRESSION";
inline constexpr int kGainReductionId = 120;
// The meter image type (gui/skin/skin_types.h); the meter shows 0 to 1, that is 0 to 1 / |k| dB.
inline constexpr int kGainReductionMeterType = 4;

// The factor k of a dynamics face, a single-precision float.
struct DynamicsMeterScale {
    const char* moduleName;  // registry name
    float k;                 // meter value per reported unit
};
inline constexpr DynamicsMeterScale kDynamicsMeterScales[] = {
    {"compressor2", 1.0f / 24.0f},
    {"compressor_tube", 1.0f / 48.0f},
    {"compressor_simple", -1.0f / 24.0f},
    {"limiter", -1.0f / 24.0f},
};

// The k of a module's face; 0 for a module without a dynamics meter.
float dynamicsMeterScale(std::string_view moduleName);

// What the meter shows for a reported value: k x reported while the module is enabled, else 0. A product that is not
// a number shows 0 and an infinite one the largest float of its sign, so the meter's range limits it.
float dynamicsMeterValue(float k, float reported, bool moduleEnabled);

// The meter's row: a display, written only by the panel's timer, over the range 0 to 1.
constexpr ControlRow dynamicsMeter(const char* caption) {
    return {.resource = kDynamicsMeterResource,
            .kind = ControlKind::Progress,
            .binding = Binding::Display,
            .caption = caption,
            .pictureType = kGainReductionMeterType,
            .hasRange = true,
            .minimum = 0.0f,
            .maximum = 1.0f};
}

}  // namespace tmn::panels
