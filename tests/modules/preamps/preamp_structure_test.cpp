#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/decibels.h"
#include "tests/support/module_structure.h"

// What a player hears from every preamplifier: a wired tone stack, harmonics that grow with the gain knobs, linear
// small signals, and the output level law.
namespace tmn::test {
namespace {

// One gain knob swept from its first step above 0 (where a pot mutes its path) to its top, with the other settings
// held.
struct GainSweep {
    int id;
    std::vector<ModuleSetting> held;
};

struct PreampCase {
    const char* name;
    std::vector<GainSweep> gains;
    float thdInput;    // input amplitude of the gain sweep
    float smallInput;  // a small input: the oversampled stages' float resolution around their bias sets its floor
};

std::string caseName(const ::testing::TestParamInfo<PreampCase>& info) { return info.param.name; }

class PreampStructure : public ::testing::TestWithParam<PreampCase> {};

constexpr float kToneHz = 220.0f;
// THD may dip by this much between neighbouring gain steps (valve bias shifts), never more.
constexpr double kThdDipTolerance = 0.2;
// The top of the sweep has at least this much more THD than its bottom.
constexpr double kThdRise = 1.25;

TEST_P(PreampStructure, ToneStackActsOnBassAndTreble) {
    const std::string name = GetParam().name;
    EXPECT_GT(std::fabs(knobSwingDb(name, {}, 1, 100.0f)), std::fabs(knobSwingDb(name, {}, 1, 5000.0f)));
    EXPECT_GT(std::fabs(knobSwingDb(name, {}, 3, 5000.0f)), std::fabs(knobSwingDb(name, {}, 3, 100.0f)));
}

TEST_P(PreampStructure, HarmonicContentRisesWithGain) {
    const PreampCase& c = GetParam();
    for (const GainSweep& sweep : c.gains) {
        std::vector<double> thd;
        for (float g : {1.0f, 3.25f, 5.5f, 7.75f, 10.0f}) {
            thd.push_back(ModuleUnderTest(c.name, withSetting(sweep.held, {sweep.id, g})).thd(kToneHz, c.thdInput));
        }
        EXPECT_GT(thd.back(), kThdRise * thd.front()) << "id " << sweep.id;
        for (std::size_t k = 1; k < thd.size(); ++k) {
            EXPECT_GT(thd[k], thd[k - 1] * (1.0 - kThdDipTolerance)) << "id " << sweep.id << " step " << k;
        }
    }
}

TEST_P(PreampStructure, SmallSignalsAreLinearLargeOnesAreNot) {
    const std::string name = GetParam().name;
    const float input = GetParam().smallInput;
    const double small = ModuleUnderTest(name, {}).toneMagnitude(kToneHz, input);
    const double smallDoubled = ModuleUnderTest(name, {}).toneMagnitude(kToneHz, 2.0f * input);
    EXPECT_NEAR(smallDoubled / small, 2.0, 0.04) << "doubling a small input doubles the output within 2 %";
    const double large = ModuleUnderTest(name, {}).toneMagnitude(kToneHz, 2.0f);
    const double largeDoubled = ModuleUnderTest(name, {}).toneMagnitude(kToneHz, 4.0f);
    EXPECT_LT(largeDoubled / large, 1.8) << "a large input is compressed";
}

TEST_P(PreampStructure, RaisingTheLevelScalesTheOutput) {
    const std::string name = GetParam().name;
    const std::vector<float> x = sine(kToneHz, ModuleUnderTest::kRate, 22050, 0.2f);
    const double reference = rms(ModuleUnderTest(name, {}).render(x));
    for (float step : {-12.0f, 6.0f, 20.0f}) {
        const double ratio = rms(ModuleUnderTest(name, {{28, step}}).render(x)) / reference;
        EXPECT_NEAR(ratio, gainFromDb(step), 1e-4 * gainFromDb(step)) << step;
    }
}

// clang-format off
const PreampCase kPreamps[] = {
    {"pre_01", {{0, {}}}, 0.05f, 1e-4f},
    {"pre_02", {{107, {{106, 0.0f}}}}, 0.2f, 1e-4f},
    {"pre_03", {{106, {{107, 0.0f}}}, {107, {{106, 0.0f}}}}, 0.05f, 1e-4f},
    {"pre_04", {{106, {}}}, 1.0f, 1e-4f},
    {"pre_05", {{106, {}}}, 1.0f, 1e-4f},
    {"pre_06", {{106, {}}, {107, {}}}, 0.05f, 1e-3f},
    {"pre_07", {{106, {}}}, 0.01f, 1e-3f},
    {"pre_08", {{106, {}}}, 0.01f, 1e-3f},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Preamps, PreampStructure, ::testing::ValuesIn(kPreamps), caseName);

}  // namespace
}  // namespace tmn::test
