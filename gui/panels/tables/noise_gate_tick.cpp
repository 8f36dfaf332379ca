/*
 * Turns one reading of the noise gate module into one meter-timer tick.
 */
#include "gui/panels/tables/noise_gate_tick.h"

#include <algorithm>
#include <cmath>

namespace tmn::panels {

NoiseGateTick noiseGateTick(const NoiseGateReading& reading) noexcept {
    NoiseGateTick tick{};
    for (int band = 0; band < kNoiseGateBands; ++band) {
        // A band level of 0.25 gives a meter of 0.75. A non-finite result, or a bypassed module,
        // gives 0.
        const float closed = 1.0f - reading.bandLevels[static_cast<size_t>(band)];
        tick.meters[static_cast<size_t>(band)] =
            reading.enabled && std::isfinite(closed) ? std::clamp(closed, 0.0f, 1.0f) : 0.0f;
    }
    tick.refresh = reading.learnOn;
    tick.setsHoldGreying = reading.enabled;
    tick.heldControlsEnabled = reading.holdCounter <= 0;
    return tick;
}

}  // namespace tmn::panels
