#pragma once

#include <cmath>

#include "dsp/amp_blocks/rectifier.h"

// The per-sample supply sag of the amplifier modules, on the fields of their rectifier. Audio thread.
namespace tmn {

// Recovery: s moves towards 1 at the charge rate; s is clamped to [0, 1] afterwards.
inline float chargeSupply(float s, float chargeRate) noexcept {
    s = s + chargeRate * (1.0f - s);
    if (s > 1.0f) {
        s = 1.0f;
    }
    if (s < 0.0f) {
        s = 0.0f;
    }
    return s;
}

// Collapse: s falls by the drawn current times s times the drain rate; s is clamped to [0, 1] afterwards.
inline float drainSupply(float s, float drawn, float drainRate) noexcept {
    s = s - drawn * (s * drainRate);
    if (s < 0.0f) {
        s = 0.0f;
    }
    if (s > 1.0f) {
        s = 1.0f;
    }
    return s;
}

// One sample's update of the channel's supply value from the output-stage sample: charge, then drain.
inline void chargeThenDrain(qwxRectifier& supply, int channel, float outputSample) noexcept {
    const float charged = chargeSupply(supply.supply(channel), supply.chargeRate());
    const float drawn = supply.mainFilter().processSample(channel, std::fabs(outputSample));
    supply.supply(channel) = drainSupply(charged, drawn, supply.drainRate());
}

// The same with the other order: drain, then charge.
inline void drainThenCharge(qwxRectifier& supply, int channel, float outputSample) noexcept {
    const float drawn = supply.mainFilter().processSample(channel, std::fabs(outputSample));
    const float drained = drainSupply(supply.supply(channel), drawn, supply.drainRate());
    supply.supply(channel) = chargeSupply(drained, supply.chargeRate());
}

// The first two supply nodes: w1 = the second smoothing filter on s0, w2 = the third on w1 (unflushed first-order
// steps), stored as the channel's node 1 and node 2.
struct SupplyNodes {
    float w1;  // node 1
    float w2;  // node 2
};

inline SupplyNodes advanceSupplyNodes(qwxRectifier& supply, int channel, float s0) noexcept {
    const float w1 = supply.smoothingFilter(1).processFirstOrderUnflushed(channel, s0);
    const float w2 = supply.smoothingFilter(2).processFirstOrderUnflushed(channel, w1);
    supply.node(channel, 0) = w1;
    supply.node(channel, 1) = w2;
    return {w1, w2};
}

}  // namespace tmn
