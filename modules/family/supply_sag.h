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

// The supply nodes: node k is the unflushed first-order step of the k-th smoothing filter on node k - 1 (node 0
// being s0), stored as the channel's node k. Nodes past the count stay 0 in the answer and untouched in the supply.
struct SupplyNodes {
    float w1;  // node 1
    float w2;  // node 2
    float w3;  // node 3
};

// Computes nodes 1 to count (1 to 3).
inline SupplyNodes advanceSupplyNodes(qwxRectifier& supply, int channel, float s0, int count) noexcept {
    float nodes[qwxRectifier::kNodeCount]{};
    float previous = s0;
    for (int k = 1; k <= count; ++k) {
        previous = supply.smoothingFilter(k).processFirstOrderUnflushed(channel, previous);
        supply.node(channel, k - 1) = previous;
        nodes[k - 1] = previous;
    }
    return {nodes[0], nodes[1], nodes[2]};
}

}  // namespace tmn
