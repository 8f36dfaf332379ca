#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/support/amp_family_structure.h"

// What a player hears from every preamplifier: a wired tone stack, harmonics that grow with the gain knobs, linear
// small signals, and the output level law.
namespace tmn::test {
namespace {

// Each gain knob is swept from its first step above 0 (where a pot mutes its path) to its top.
const std::vector<float> kGainSteps = {1.0f, 3.25f, 5.5f, 7.75f, 10.0f};

StructureCase preamp(const char* name, std::vector<GainSweep> gains, float thdInput, float smallInput) {
    return {.name = name,
            .toneHz = 220.0f,
            .warmUpSeconds = 0.5f,
            .gains = std::move(gains),
            .thdInput = thdInput,
            .thdRise = 1.25,
            .thdStepMinRatio = 0.8,  // valve bias shifts may dip THD a little between neighbouring steps
            .linearityHeld = {},
            .smallInput = smallInput,
            .largeInput = 2.0f,
            .compensation = std::nullopt,
            .toneStackHeld = {},
            .supply = std::nullopt};
}

// clang-format off
const StructureCase kPreamps[] = {
    preamp("pre_01", {{0, kGainSteps, {}}}, 0.05f, 1e-4f),
    preamp("pre_02", {{107, kGainSteps, {{106, 0.0f}}}}, 0.2f, 1e-4f),
    preamp("pre_03", {{106, kGainSteps, {{107, 0.0f}}}, {107, kGainSteps, {{106, 0.0f}}}}, 0.05f, 1e-4f),
    preamp("pre_04", {{106, kGainSteps, {}}}, 1.0f, 1e-4f),
    preamp("pre_05", {{106, kGainSteps, {}}}, 1.0f, 1e-4f),
    preamp("pre_06", {{106, kGainSteps, {}}, {107, kGainSteps, {}}}, 0.05f, 1e-3f),
    preamp("pre_07", {{106, kGainSteps, {}}}, 0.01f, 1e-3f),
    preamp("pre_08", {{106, kGainSteps, {}}}, 0.01f, 1e-3f),
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Preamps, AmpFamilyStructure, ::testing::ValuesIn(kPreamps), structureCaseName);
INSTANTIATE_TEST_SUITE_P(Preamps, AmpFamilyToneStack, ::testing::ValuesIn(kPreamps), structureCaseName);

}  // namespace
}  // namespace tmn::test
