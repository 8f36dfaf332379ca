/*
 * A list of fifteen cases is built: four out-of-range configuration words for each output stage of
 * amp_09 and amp_10, plus extreme tremolo speed, feedback, headroom and clipper-return values.
 * Each case copies the module's preset block, overwrites one field by byte offset, and loads it
 * through the edit before preparation. Two fresh modules are made per case: one renders a mono
 * full-scale sine, and the other a two-channel input through renderModule. Every output sample
 * must be finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "modules/amps/amp_09.h"
#include "modules/amps/amp_10.h"
#include "platform/decibels.h"
#include "tests/support/module_structure.h"
#include "tests/support/render_measure.h"

// Extreme values a loaded preset can hold: each one is prepared and then processes finite output, mono and stereo.
namespace tmn::test {
namespace {

// One edited field: a test label, the module name, a byte offset into the block, and the value to
// store there.
struct HostileCase {
    std::string label;
    const char* module;
    std::size_t offset;  // the field in the preset-data block
    float value;         // stored as a float, or as an int32 where asInt is set
    bool asInt = false;
};

// gtest prints the label instead of the raw bytes of the struct when a case fails.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.label; }

// The module's block with one field replaced, loaded as a preset before the module is prepared.
ModuleEdit loadWithField(const HostileCase& c) {
    // c is captured by value, so the edit keeps its own copy of the case.
    return [c](qwxModuleCore& m) {
        std::vector<std::uint8_t> block = m.OnGetPreset();
        if (c.asInt) {
            // The value is truncated to int32 and its bits written, as for the configuration word.
            const auto word = static_cast<std::int32_t>(c.value);
            std::memcpy(block.data() + c.offset, &word, sizeof word);
        } else {
            std::memcpy(block.data() + c.offset, &c.value, sizeof c.value);
        }
        m.OnSetPreset(block.data(), static_cast<int>(block.size()));
    };
}

std::vector<HostileCase> outputConfigurations(const char* module, std::size_t outputStage) {
    std::vector<HostileCase> cases;
    for (int word : {-1, 0, 3, 99}) {
        // gtest names allow only letters, digits and underscores, so -1 is labelled "minus1"; word
        // 3 on amp_09 gives "amp_09_configuration_3". The offset adds configuration's position
        // inside TubeParameters to the stage record's offset.
        cases.push_back({std::string(module) + "_configuration_" + (word < 0 ? "minus1" : std::to_string(word)), module,
                         outputStage + offsetof(TubeParameters, configuration), static_cast<float>(word), true});
    }
    return cases;
}

std::vector<HostileCase> hostileCases() {
    // The order is the amp_09 configurations, then the amp_10 configurations, then the seven other
    // fields.
    std::vector<HostileCase> cases = outputConfigurations("amp_09", offsetof(Amp09PresetData, outputStage));
    const std::vector<HostileCase> amp10 = outputConfigurations("amp_10", offsetof(Amp10PresetData, outputStage));
    cases.insert(cases.end(), amp10.begin(), amp10.end());
    const std::vector<HostileCase> more = {
        {"amp_09_tremolo_speed_1e30", "amp_09", offsetof(Amp09PresetData, tremoloSpeed), 1e30f},
        {"amp_10_feedback_plus10", "amp_10", offsetof(Amp10PresetData, feedbackCoefficient), 10.0f},
        {"amp_10_feedback_minus10", "amp_10", offsetof(Amp10PresetData, feedbackCoefficient), -10.0f},
        {"amp_10_clipper_silent", "amp_10", offsetof(Amp10PresetData, headroom), kSilenceDb},
        {"amp_10_clipper_plus32", "amp_10", offsetof(Amp10PresetData, headroom), 32.0f},
        {"amp_10_return_silent", "amp_10", offsetof(Amp10PresetData, clipperReturn), kSilenceDb},
        {"amp_10_return_plus32", "amp_10", offsetof(Amp10PresetData, clipperReturn), 32.0f},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

class Amps09And10Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Amps09And10Hostile, PreparesAndProcessesFiniteOutput) {
    const HostileCase& c = GetParam();
    ModuleUnderTest mono(c.module, {}, loadWithField(c));
    // The sine is 44100 samples long at full amplitude; ASSERT stops at the first non-finite
    // sample.
    for (float y : mono.render(sine(110.0f, ModuleUnderTest::kRate, 44100, 1.0f))) {
        ASSERT_TRUE(std::isfinite(y));
    }
    // A separate module is used so that nothing from the mono render carries into the stereo one.
    ModuleUnderTest stereo(c.module, {}, loadWithField(c));
    // The two channels differ, 110 Hz at 1.0 and 220 Hz at 0.5, each 22050 samples long.
    const Channels input = {sine(110.0f, ModuleUnderTest::kRate, 22050, 1.0f),
                            sine(220.0f, ModuleUnderTest::kRate, 22050, 0.5f)};
    for (const std::vector<float>& channel : renderModule(*stereo.module, input, ModuleUnderTest::kBlock)) {
        for (float y : channel) {
            ASSERT_TRUE(std::isfinite(y));
        }
    }
}

// Each instance is named by its label, which gives every case a stable test name.
INSTANTIATE_TEST_SUITE_P(Presets, Amps09And10Hostile, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.label; });

}  // namespace
}  // namespace tmn::test
