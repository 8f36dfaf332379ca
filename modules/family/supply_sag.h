#pragma once

#include <emmintrin.h>

#include <cmath>

#include "dsp/amp_blocks/rectifier.h"
#include "dsp/foundation/lane_pair.h"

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

// The stereo forms: channel 0 on lane 0 and channel 1 on lane 1, each lane doing exactly the arithmetic of its
// channel's step above, so the results are the same to the bit. Audio thread.
namespace supply_lanes {

// The rectifier holds each value of the two channels side by side (channel 0 first), so a pair loads and stores whole.
inline __m128 loadPair(const float& first) noexcept { return loadLanePair(&first); }
inline void storePair(float& first, __m128 lanes) noexcept { storeLanePair(&first, lanes); }

// v > 1 becomes 1 (a NaN stays), as the channel step's comparison does it.
inline __m128 capAtOne(__m128 v) noexcept { return _mm_min_ps(_mm_set1_ps(1.0f), v); }

// v < 0 becomes 0 (a NaN and -0 stay).
inline __m128 floorAtZero(__m128 v) noexcept { return _mm_max_ps(_mm_setzero_ps(), v); }

}  // namespace supply_lanes

// The supply values of both channels.
inline __m128 stereoSupply(qwxRectifier& supply) noexcept { return supply_lanes::loadPair(supply.supply(0)); }

// chargeThenDrain for both channels.
inline void chargeThenDrainStereo(qwxRectifier& supply, __m128 outputSamples) noexcept {
    using namespace supply_lanes;
    const __m128 s = stereoSupply(supply);
    const __m128 charged = floorAtZero(
        capAtOne(_mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(supply.chargeRate()), _mm_sub_ps(_mm_set1_ps(1.0f), s)))));
    const __m128 drawn = supply.mainFilter().processStereoLanes(_mm_andnot_ps(_mm_set1_ps(-0.0f), outputSamples));
    const __m128 drained = _mm_sub_ps(charged, _mm_mul_ps(drawn, _mm_mul_ps(charged, _mm_set1_ps(supply.drainRate()))));
    storePair(supply.supply(0), capAtOne(floorAtZero(drained)));
}

// drainThenCharge for both channels.
inline void drainThenChargeStereo(qwxRectifier& supply, __m128 outputSamples) noexcept {
    using namespace supply_lanes;
    const __m128 s = stereoSupply(supply);
    const __m128 drawn = supply.mainFilter().processStereoLanes(_mm_andnot_ps(_mm_set1_ps(-0.0f), outputSamples));
    const __m128 drained =
        capAtOne(floorAtZero(_mm_sub_ps(s, _mm_mul_ps(drawn, _mm_mul_ps(s, _mm_set1_ps(supply.drainRate()))))));
    const __m128 charged =
        _mm_add_ps(drained, _mm_mul_ps(_mm_set1_ps(supply.chargeRate()), _mm_sub_ps(_mm_set1_ps(1.0f), drained)));
    storePair(supply.supply(0), floorAtZero(capAtOne(charged)));
}

// Nodes of both channels, as advanceSupplyNodes answers them per channel.
struct StereoSupplyNodes {
    __m128 w1;  // node 1
    __m128 w2;  // node 2
    __m128 w3;  // node 3
};

// advanceSupplyNodes for both channels: nodes 1 to count (1 to 3).
inline StereoSupplyNodes advanceStereoSupplyNodes(qwxRectifier& supply, __m128 s0, int count) noexcept {
    using namespace supply_lanes;
    __m128 nodes[qwxRectifier::kNodeCount] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    __m128 previous = s0;
    for (int k = 1; k <= count; ++k) {
        previous = supply.smoothingFilter(k).processStereoFirstOrderUnflushed(previous);
        storePair(supply.node(0, k - 1), previous);
        nodes[k - 1] = previous;
    }
    return {nodes[0], nodes[1], nodes[2]};
}

// Nodes 1 and 2 of both channels (advanceSupplyNodes with a count of 2).
inline StereoSupplyNodes advanceTwoStereoSupplyNodes(qwxRectifier& supply, __m128 s0) noexcept {
    return advanceStereoSupplyNodes(supply, s0, 2);
}

}  // namespace tmn
