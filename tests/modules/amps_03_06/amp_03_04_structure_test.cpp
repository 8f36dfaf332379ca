#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "modules/amps/amp_03.h"
#include "tests/support/amp_family_structure.h"

// Properties that show amp_03 and amp_04 behave as circuits, on the shared structural fixture: responses of two
// settings of the same module are compared, after a warm-up past the supply's recovery from preparation.
namespace tmn::test {
namespace {

constexpr float kTestHz = 220.0f;
constexpr float kWarmUpSeconds = 2.0f;
// A knob at 0 mutes its pot, and a muted path has no tone to measure harmonics against.
const std::vector<float> kKnobSteps = {1.0f, 2.5f, 5.0f, 7.5f, 10.0f};
const ModuleSetting kCleanOff = {4, 0.0f, true};

const StructureCase kAmp03 = {
    .name = "amp_03",
    .toneHz = kTestHz,
    .warmUpSeconds = kWarmUpSeconds,
    .gains = {{106, kKnobSteps, {kCleanOff, {23, 4.0f}}}, {23, kKnobSteps, {kCleanOff, {106, 5.0f}}}},
    .thdInput = 0.05f,
    .thdRise = 2.0,
    .thdStepMinRatio = 0.95,  // a step may lose at most 5 % of the previous THD
    .linearityHeld = {},
    .smallInput = 1e-3f,
    .largeInput = 0.5f,
    .compensation = LevelCompensation{106, 0.5f, &outputGainOf<amp_03>},
    .toneStackHeld = {},
    .supply = SupplyCase{.record = offsetof(Amp03PresetData, supply),
                         .silences = {2.0f, 2.0f},
                         .probeWindowsBefore = 4,
                         .minMove = 0.02,
                         .overStiff = 2.0,
                         .collapsedAfterPreparation = 0.05},
};

INSTANTIATE_TEST_SUITE_P(Amp03, AmpFamilyStructure, ::testing::Values(kAmp03), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp03, AmpFamilyToneStack, ::testing::Values(kAmp03), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp03, AmpFamilySupply, ::testing::Values(kAmp03), structureCaseName);

}  // namespace
}  // namespace tmn::test
