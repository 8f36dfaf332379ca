#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "modules/amps/amp_05.h"
#include "modules/amps/amp_06.h"
#include "tests/support/amp_family_structure.h"

// Properties a player hears, for amp_05 and amp_06: responses of two settings of the same module are compared after a
// warm-up past the supply's recovery from preparation.
namespace tmn::test {
namespace {

// THD at a fixed input is clearly higher at the top of each sweep than at its bottom, and it never falls by more than
// 10 % from one step to the next.

constexpr int kAmp0506StructureDriveId = 23;
constexpr int kGainIId = 106;
constexpr int kGainIIId = 107;

// From 1: at 0 the pot mutes its channel and the drive silences the power half, leaving no tone to measure.
const std::vector<float> kCoarseSweep = {1.0f, 2.5f, 5.0f, 7.5f, 10.0f};

SupplyCase supplyAt(int record) {
    return {.record = record,
            .silences = {4.0f},
            .probeWindowsBefore = 30,
            .minMove = 0.002,
            .overStiff = 1.5,
            .collapsedAfterPreparation = 0.01};
}

const StructureCase kAmp05 = {
    .name = "amp_05",
    .toneHz = 130.0f,
    .warmUpSeconds = 2.0f,
    .gains = {{kGainIId, kCoarseSweep, {}}, {kAmp0506StructureDriveId, kCoarseSweep, {}}},
    .thdInput = 0.2f,
    .thdRise = 3.0,
    .thdStepMinRatio = 0.9,
    .linearityHeld = {},
    .smallInput = 1e-4f,
    .largeInput = 0.5f,
    // Raising the gain knob by 2 lowers the output by 1 dB.
    .compensation = LevelCompensation{kGainIId, 0.5f, &outputGainOf<amp_05>},
    .toneStackHeld = {},
    .supply = supplyAt(offsetof(Amp05PresetData, supply)),
};

// The level compensates the larger of the two gains; amp_06's own tests check that law.
const StructureCase kAmp06 = {
    .name = "amp_06",
    .toneHz = 130.0f,
    .warmUpSeconds = 2.0f,
    .gains = {{kGainIId, kCoarseSweep, {{kGainIIId, 0.0f}}},
              {kGainIIId, kCoarseSweep, {{kGainIId, 0.0f}}},
              {kAmp0506StructureDriveId, kCoarseSweep, {}}},
    .thdInput = 0.2f,
    .thdRise = 3.0,
    .thdStepMinRatio = 0.9,
    .linearityHeld = {},
    .smallInput = 1e-4f,
    .largeInput = 0.5f,
    .compensation = std::nullopt,
    .toneStackHeld = {},
    .supply = supplyAt(offsetof(Amp06PresetData, supply)),
};

INSTANTIATE_TEST_SUITE_P(Amp05, AmpFamilyStructure, ::testing::Values(kAmp05), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp05, AmpFamilyToneStack, ::testing::Values(kAmp05), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp05, AmpFamilySupply, ::testing::Values(kAmp05), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp06, AmpFamilyStructure, ::testing::Values(kAmp06), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp06, AmpFamilyToneStack, ::testing::Values(kAmp06), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp06, AmpFamilySupply, ::testing::Values(kAmp06), structureCaseName);

}  // namespace
}  // namespace tmn::test
