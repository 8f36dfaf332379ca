/*
 * Checks that the SSE stereo sag steps match the per-channel steps bit for bit. Two rectifiers are
 * prepared alike and given the same starting supplies. Each of 40 steps first advances two
 * smoothing nodes from the current supplies, then applies one step order: channel by channel on
 * one rectifier, and with lanes 0 and 1 carrying the two channels on the other. Nodes and supplies
 * are compared afterwards, with NaN matching NaN.
 */
#include <gtest/gtest.h>

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "modules/family/supply_sag.h"
#include "tests/support/lane_values.h"

namespace tmn::test {
namespace {

struct SupplyLanesCase {
    const char* name;
    float left;   // the channels' supply values before the first step
    float right;  //
};

// A sag order: its channel step and its stereo step.
struct SagOrder {
    const char* name;
    void (*channelStep)(qwxRectifier&, int, float);
    void (*stereoStep)(qwxRectifier&, __m128);
};

constexpr SagOrder kSagOrders[] = {
    {"charge, then drain", chargeThenDrain, chargeThenDrainStereo},
    {"drain, then charge", drainThenCharge, drainThenChargeStereo},
};

// The stereo sag steps equal the channel steps to the bit for every template and order, from supply values inside, at
// and outside [0, 1] (and NaN, -0), under loads from silence to overload, infinity and NaN.
TEST(SupplySagLanes, StereoStepsEqualTheChannelSteps) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const SupplyLanesCase cases[] = {
        {"inside", 0.5f, 0.75f},          {"full and empty", 1.0f, 0.0f}, {"outside", 1.5f, -0.25f},
        {"negative zero", -0.0f, 0.999f}, {"not a number", kNaN, 0.25f},
    };
    // Eight load pairs cycled over 40 steps, so each pair is used five times.
    const float loads[][2] = {{0.0f, 0.0f},  {0.3f, -0.3f},     {5.0f, -40.0f}, {1e30f, 1e-40f},
                              {-2.0f, 0.7f}, {kInfinity, 1.0f}, {0.2f, kNaN},   {0.1f, 0.1f}};
    for (const SagOrder& order : kSagOrders)
        for (int templateNumber = 0; templateNumber < qwxRectifier::kTemplateCount; ++templateNumber) {
            PowerSupplySettings settings{};
            qwxRectifier::applyTemplate(&settings, templateNumber);
            for (const SupplyLanesCase& c : cases) {
                SCOPED_TRACE(testing::Message() << order.name << ", template " << templateNumber << ", " << c.name);
                qwxRectifier channelSteps;
                qwxRectifier laneSteps;
                for (qwxRectifier* supply : {&channelSteps, &laneSteps}) {
                    supply->prepare(48000.0f, &settings);
                    supply->supply(0) = c.left;
                    supply->supply(1) = c.right;
                }
                for (int n = 0; n < 40; ++n) {
                    const float* load = loads[n % std::size(loads)];
                    const SupplyNodes expected[2] = {advanceSupplyNodes(channelSteps, 0, channelSteps.supply(0), 2),
                                                     advanceSupplyNodes(channelSteps, 1, channelSteps.supply(1), 2)};
                    // The nodes are taken from the supplies before this step's charge and drain,
                    // in both paths.
                    const StereoSupplyNodes nodes = advanceTwoStereoSupplyNodes(laneSteps, stereoSupply(laneSteps));
                    order.channelStep(channelSteps, 0, load[0]);
                    order.channelStep(channelSteps, 1, load[1]);
                    // Lanes 2 and 3 are zero; only lanes 0 and 1 are compared.
                    order.stereoStep(laneSteps, _mm_setr_ps(load[0], load[1], 0.0f, 0.0f));
                    // Lane 0 is read with _mm_cvtss_f32 and lane 1 with secondLane.
                    EXPECT_PRED2(sameBitsOrBothNaN, _mm_cvtss_f32(nodes.w1), expected[0].w1) << n;
                    EXPECT_PRED2(sameBitsOrBothNaN, secondLane(nodes.w1), expected[1].w1) << n;
                    EXPECT_PRED2(sameBitsOrBothNaN, _mm_cvtss_f32(nodes.w2), expected[0].w2) << n;
                    EXPECT_PRED2(sameBitsOrBothNaN, secondLane(nodes.w2), expected[1].w2) << n;
                    for (int channel = 0; channel < 2; ++channel) {
                        EXPECT_PRED2(sameBitsOrBothNaN, laneSteps.supply(channel), channelSteps.supply(channel))
                            << n << ", channel " << channel;
                        for (int k = 0; k < 2; ++k) {
                            EXPECT_PRED2(sameBitsOrBothNaN, laneSteps.node(channel, k), channelSteps.node(channel, k))
                                << n << ", channel " << channel << ", node " << k + 1;
                        }
                    }
                }
            }
        }
}

}  // namespace
}  // namespace tmn::test
