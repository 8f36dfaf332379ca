#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "modules/amps/amp_07.h"
#include "modules/amps/amp_08.h"
#include "tests/support/amp_family_structure.h"

// Properties a player hears, for amp_07 and amp_08 in each of their channels: responses of two settings of the same
// module are compared after a warm-up past the supply's recovery from preparation.
namespace tmn::test {
namespace {

// amp_07's first stages run on supply nodes that lag the supply: the dip deepens for a window after the burst.
constexpr int kSupplyNodeLag = 1;

constexpr ModuleSetting kTypeA{180, 1.0f, true};
constexpr ModuleSetting kTypeD{183, 1.0f, true};

// The windows' RMS rings about the level by up to 2e-4 of it while the supply settles.
SupplyCase supplyAt(int record, int laggingWindows) {
    return SupplyCase{.record = record,
                      .silences = {4.0f},
                      .probeWindowsBefore = 30,
                      .minMove = 0.002,
                      .overStiff = 1.5,
                      .collapsedAfterPreparation = 0.01,
                      .laggingWindows = laggingWindows,
                      .recoveryStepTolerance = 2e-4};
}

// THD at a fixed input is clearly higher at the top of a coarse sweep than at its bottom, and never falls by more
// than 10 % from one step to the next.
StructureCase amp07(ModuleSetting type) {
    return {.name = "amp_07",
            .toneHz = 130.0f,
            .warmUpSeconds = 2.0f,
            .gains = {{106, {0.5f, 2.0f, 4.0f, 7.0f, 10.0f}, {type, {23, 5.0f}}},
                      {23, {1.0f, 3.0f, 5.0f, 7.0f, 10.0f}, {type, {106, 1.0f}}}},
            .thdInput = 0.05f,
            .thdRise = 1.5,
            .thdStepMinRatio = 0.9,
            .linearityHeld = {type, {106, 1.0f}, {23, 3.0f}},
            .smallInput = 1e-4f,
            .largeInput = 0.5f,
            .compensation = std::nullopt,
            .toneStackHeld = {type, {106, 1.0f}, {23, 3.0f}},
            .supply = supplyAt(offsetof(Amp07PresetData, supply), kSupplyNodeLag)};
}

INSTANTIATE_TEST_SUITE_P(Amp07, AmpFamilyStructure, ::testing::Values(amp07(kTypeA)), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp07Red, AmpFamilyStructure, ::testing::Values(amp07(kTypeD)), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp07, AmpFamilyToneStack, ::testing::Values(amp07(kTypeA)), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp07Red, AmpFamilyToneStack, ::testing::Values(amp07(kTypeD)), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp07, AmpFamilySupply, ::testing::Values(amp07(kTypeA)), structureCaseName);

constexpr ModuleSetting kCleanOn{4, 1.0f, true};
constexpr ModuleSetting kCleanOff{4, 0.0f, true};

// A clean amplifier: harmonics show at a larger input. The output level takes off half the active gain.
StructureCase amp08(ModuleSetting clean) {
    return {.name = "amp_08",
            .toneHz = 130.0f,
            .warmUpSeconds = 2.0f,
            .gains = {{106, {2.0f, 3.0f, 5.0f, 7.0f, 10.0f}, {clean, {23, 5.0f}}},
                      {23, {1.0f, 3.0f, 5.0f, 7.0f, 10.0f}, {clean, {106, 3.0f}}}},
            .thdInput = 0.2f,
            .thdRise = 1.5,
            .thdStepMinRatio = 0.9,
            .linearityHeld = {clean, {106, 5.0f}},
            .smallInput = 1e-3f,
            .largeInput = 0.5f,
            .compensation = LevelCompensation{106, 0.5f, &outputGainOf<amp_08>},
            .toneStackHeld = {clean, {106, 3.0f}},
            .supply = supplyAt(offsetof(Amp08PresetData, supply), 0)};
}

INSTANTIATE_TEST_SUITE_P(Amp08, AmpFamilyStructure, ::testing::Values(amp08(kCleanOn)), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp08CleanOff, AmpFamilyStructure, ::testing::Values(amp08(kCleanOff)), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp08, AmpFamilyToneStack, ::testing::Values(amp08(kCleanOn)), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp08CleanOff, AmpFamilyToneStack, ::testing::Values(amp08(kCleanOff)), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp08, AmpFamilySupply, ::testing::Values(amp08(kCleanOn)), structureCaseName);

}  // namespace
}  // namespace tmn::test
