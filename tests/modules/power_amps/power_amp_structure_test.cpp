#include <gtest/gtest.h>

#include <cstddef>

#include "modules/power_amps/power_01.h"
#include "modules/power_amps/power_02.h"
#include "modules/power_amps/power_03.h"
#include "modules/power_amps/power_04.h"
#include "modules/power_amps/power_05.h"
#include "modules/power_amps/power_06.h"
#include "tests/modules/power_amps/power_amp_fixture.h"
#include "tests/support/amp_family_structure.h"

// Properties a player hears, for each power amplifier: responses of two settings of the same module are compared after
// a warm-up past the supply's recovery from preparation.
namespace tmn::test {
namespace {

StructureCase powerAmp(const char* name, int supply, float driveCompensation, float (*outputGain)(qwxModuleCore&)) {
    return {.name = name,
            .toneHz = 130.0f,
            .warmUpSeconds = 2.0f,
            // THD at a fixed input is clearly higher at drive 10 than at drive 2, and it never falls by more than
            // 10 % from one step of a coarse sweep to the next.
            .gains = {{kDriveId, {2.0f, 4.0f, 6.0f, 8.0f, 10.0f}, {}}},
            .thdInput = 0.1f,
            .thdRise = 1.5,
            .thdStepMinRatio = 0.9,
            .linearityHeld = {},
            .smallInput = 1e-4f,
            .largeInput = 0.5f,
            .compensation = LevelCompensation{kDriveId, driveCompensation, outputGain},
            .toneStackHeld = {},
            .supply = SupplyCase{.record = supply,
                                 .silences = {4.0f},
                                 .probeWindowsBefore = 30,
                                 .minMove = 0.002,
                                 .overStiff = 1.5,
                                 .collapsedAfterPreparation = 0.01}};
}

const StructureCase kPowerAmps[] = {
    powerAmp("power_01", offsetof(Power01PresetData, supply), 1.0f, &outputGainOf<power_01>),
    powerAmp("power_02", offsetof(Power02PresetData, supply), 0.5f, &outputGainOf<power_02>),
    powerAmp("power_03", offsetof(Power03PresetData, supply), 0.0f, &outputGainOf<power_03>),
    powerAmp("power_04", offsetof(Power04PresetData, supply), 0.0f, &outputGainOf<power_04>),
    powerAmp("power_05", offsetof(Power05PresetData, supply), 0.0f, &outputGainOf<power_05>),
    powerAmp("power_06", offsetof(Power06PresetData, supply), 0.0f, &outputGainOf<power_06>),
};

INSTANTIATE_TEST_SUITE_P(PowerAmps, AmpFamilyStructure, ::testing::ValuesIn(kPowerAmps), structureCaseName);
INSTANTIATE_TEST_SUITE_P(PowerAmps, AmpFamilySupply, ::testing::ValuesIn(kPowerAmps), structureCaseName);

}  // namespace
}  // namespace tmn::test
