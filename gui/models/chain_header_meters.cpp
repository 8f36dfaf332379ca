/*
 * Converts a smoothed peak level to meter decibels, and counts meter ticks down to the moment a
 * normalize switch must turn off.
 */
#include "gui/models/chain_header_meters.h"

#include <cmath>
#include <limits>

namespace tmn {

double headerMeterValue(float level) noexcept {
    if (level > 0.0f) return 8.656 * std::log(static_cast<double>(level));
    return std::numeric_limits<float>::lowest();
}

bool NormalizeCountdown::tick() noexcept {
    const bool expired = count == 0;
    count = count >= 0 ? count - 1 : -1;
    return expired;
}

}  // namespace tmn
