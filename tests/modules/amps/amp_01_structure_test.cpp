#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "modules/amps/amp_01.h"
#include "tests/support/amp_family_structure.h"

// Properties that show amp_01 behaves as a circuit: responses of two settings of the same module are compared, after
// a warm-up past the supply's recovery from preparation.
namespace tmn::test {
namespace {

// Clear of the 450 Hz equaliser notch in its first harmonics (260, 390, 520, 650 Hz).
constexpr float kTestHz = 130.0f;
constexpr float kWarmUpSeconds = 2.0f;
constexpr float kThdInput = 0.05f;

// The gain-type mix: one of the triode (124), diode (123) and power-amp drive (122) paths alone.
const std::vector<ModuleSetting> kTriodeOnly = {{122, 0.0f}, {123, 0.0f}, {124, 10.0f}};
const std::vector<ModuleSetting> kDiodeOnly = {{122, 0.0f}, {123, 10.0f}, {124, 0.0f}};
const std::vector<ModuleSetting> kDriveOnly = {{122, 10.0f}, {123, 0.0f}, {124, 0.0f}, {106, 10.0f}};

const StructureCase kAmp01 = {
    .name = "amp_01",
    .toneHz = kTestHz,
    .warmUpSeconds = kWarmUpSeconds,
    .gains = {{108, {1.0f, 3.0f, 5.0f, 7.0f, 10.0f}, kTriodeOnly},
              {107, {0.5f, 1.0f, 2.0f, 5.0f, 10.0f}, kDiodeOnly},
              {23, {0.0f, 2.5f, 5.0f, 7.5f, 10.0f}, kDriveOnly}},
    .thdInput = kThdInput,
    .thdRise = 1.0,
    .thdStepMinRatio = 1.0,  // every step adds harmonics
    .linearityHeld = {{23, 10.0f}, {106, 10.0f}, {108, 10.0f}, {107, 10.0f}},
    .smallInput = 1e-4f,
    .largeInput = 0.5f,
    .compensation = std::nullopt,
    .toneStackHeld = {{122, 10.0f}, {123, 0.0f}, {124, 0.0f}, {106, 1.0f}},
    .supply = SupplyCase{.record = offsetof(Amp01PresetData, supply),
                         .silences = {2.0f, 2.0f},
                         .probeWindowsBefore = 4,
                         .minMove = 0.02,
                         .overStiff = 2.0,
                         .collapsedAfterPreparation = 0.05},
};

INSTANTIATE_TEST_SUITE_P(Amp01, AmpFamilyStructure, ::testing::Values(kAmp01), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp01, AmpFamilyToneStack, ::testing::Values(kAmp01), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Amp01, AmpFamilySupply, ::testing::Values(kAmp01), structureCaseName);

TEST(Amp01Structure, LowestTriodeStepIsNearlyClean) {
    ModuleUnderTest amp("amp_01", withSetting(kTriodeOnly, {108, 1.0f}));
    EXPECT_LT(amp.thd(kTestHz, kThdInput, kWarmUpSeconds), 0.05);
}

}  // namespace
}  // namespace tmn::test
