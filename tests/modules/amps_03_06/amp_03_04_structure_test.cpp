#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "modules/amps/amp_03.h"
#include "modules/amps/amp_04.h"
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

// The single-ended stage rests at a DC offset that leaves a small signal less float resolution: its small input is
// larger, and the sweeps run with more input at a lower tone. Its sag shows in the supply itself rather than in the
// output after a burst (amp_04_test.cpp): the sag shortens the output stage's recovery from the burst instead of
// lengthening it, so the fixture's comparison with a stiff supply does not apply.
const StructureCase kAmp04 = {
    .name = "amp_04",
    .toneHz = 110.0f,
    .warmUpSeconds = kWarmUpSeconds,
    .gains = {{106, kKnobSteps, {kCleanOff, {23, 4.0f}}}, {23, kKnobSteps, {kCleanOff, {106, 5.0f}}}},
    .thdInput = 0.5f,
    .thdRise = 2.0,
    .thdStepMinRatio = 0.95,
    .linearityHeld = {kCleanOff},
    .smallInput = 0.01f,
    .largeInput = 0.5f,
    .compensation = LevelCompensation{106, 0.5f, &outputGainOf<amp_04>},
    .toneStackHeld = {kCleanOff},
    .supply = std::nullopt,
};

INSTANTIATE_TEST_SUITE_P(Amp03, AmpFamilyStructure, ::testing::Values(kAmp03), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp03, AmpFamilyToneStack, ::testing::Values(kAmp03), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp03, AmpFamilySupply, ::testing::Values(kAmp03), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp04, AmpFamilyStructure, ::testing::Values(kAmp04), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp04, AmpFamilyToneStack, ::testing::Values(kAmp04), structureCaseName);

}  // namespace
}  // namespace tmn::test
