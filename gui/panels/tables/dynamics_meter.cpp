/*
 * Looks up a dynamics face's meter factor by module name and turns a reported gain-reduction value
 * into what the meter shows, giving 0 while the module is disabled.
 */
#include "gui/panels/tables/dynamics_meter.h"

#include <cmath>
#include <limits>

namespace tmn::panels {

float dynamicsMeterScale(std::string_view moduleName) {
    for (const DynamicsMeterScale& scale : kDynamicsMeterScales)
        if (moduleName == scale.moduleName) return scale.k;
    return 0.0f;
}

float dynamicsMeterValue(float k, float reported, bool moduleEnabled) {
    if (!moduleEnabled) return 0.0f;
    // For example, the limiter's k of -1/24 with a reported -12 shows 0.5.
    const float shown = k * reported;
    if (std::isnan(shown)) return 0.0f;
    if (std::isinf(shown)) return std::copysign(std::numeric_limits<float>::max(), shown);
    return shown;
}

}  // namespace tmn::panels
