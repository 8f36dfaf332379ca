#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "modules/amps/amp_09.h"
#include "modules/amps/amp_10.h"
#include "tests/support/amp_family_structure.h"

// What a player hears from amp_09 and amp_10: harmonics that grow with the gain knobs, linear small signals, the
// output level law, a wired tone stack and a supply that sags. Responses of two settings of the same module are
// compared after a warm-up past the supply's recovery from preparation.
namespace tmn::test {
namespace {

const std::vector<float> kKnobSteps = {1.0f, 3.25f, 5.5f, 7.75f, 10.0f};

SupplyCase supplyAt(std::size_t offset, std::vector<ModuleSetting> held, double recoveryStepTolerance) {
    return {.record = static_cast<int>(offset),
            .silences = {4.0f},
            .probeWindowsBefore = 30,
            .minMove = 0.002,
            .overStiff = 1.5,
            .collapsedAfterPreparation = 0.01,
            .held = std::move(held),
            .recoveryStepTolerance = recoveryStepTolerance};
}

const StructureCase kAmps[] = {
    {.name = "amp_09",
     .toneHz = 220.0f,
     .warmUpSeconds = 2.0f,
     // Each channel's gain swept with the other two channels muted.
     .gains = {{106, kKnobSteps, {{107, 0.0f}, {108, 0.0f}}},
               {107, kKnobSteps, {{106, 0.0f}, {108, 0.0f}}},
               {108, kKnobSteps, {{106, 0.0f}, {107, 0.0f}}}},
     .thdInput = 0.05f,
     .thdRise = 1.5,
     .thdStepMinRatio = 0.9,
     .linearityHeld = {},
     .smallInput = 1e-3f,
     .largeInput = 0.5f,
     .compensation = std::nullopt,
     .toneStackHeld = {{106, 0.0f}, {107, 0.0f}},
     // The supply rings a little as it recovers (a stiff supply does not): windows may fall back by 0.1 %.
     .supply = supplyAt(offsetof(Amp09PresetData, supply), {}, 1e-3)},
    {.name = "amp_10",
     .toneHz = 220.0f,
     .warmUpSeconds = 2.0f,
     // THD at a fixed input is clearly higher at the top of each sweep than at its bottom, and it never falls by
     // more than 10 % from one step to the next.
     .gains = {{106, kKnobSteps, {}}, {107, kKnobSteps, {}}, {23, kKnobSteps, {}}},
     .thdInput = 0.05f,
     .thdRise = 1.5,
     .thdStepMinRatio = 0.9,
     .linearityHeld = {},
     .smallInput = 1e-3f,
     .largeInput = 0.5f,
     .compensation = std::nullopt,
     .toneStackHeld = {},
     // At the default gain the diode clipper holds the probe's level whatever the supply does.
     .supply = supplyAt(offsetof(Amp10PresetData, supply), {{106, 0.0f}}, 1e-4)},
};

INSTANTIATE_TEST_SUITE_P(Amps09And10, AmpFamilyStructure, ::testing::ValuesIn(kAmps), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amps09And10, AmpFamilyToneStack, ::testing::ValuesIn(kAmps), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amps09And10, AmpFamilySupply, ::testing::ValuesIn(kAmps), structureCaseName);

}  // namespace
}  // namespace tmn::test
