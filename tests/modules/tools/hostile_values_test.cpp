#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "modules/family/preset_layout.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/render_measure.h"
#include "tests/support/stored_word_limit.h"
#include "tests/support/test_engine.h"

// Stored blocks with hostile values in every float word of the tool modules. NaN and infinities take their defaults
// and the output stays finite; finite values are limited to the ranges a read limits them to.
namespace tmn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kTools[] = {"utl_levels", "utl_stereo_levels", "utl_fanalyzer", "utl_tube", "utl_tonestack"};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct HostileValue {
    float value;
    bool finite;
};
const HostileValue kHostileValues[] = {{std::numeric_limits<float>::quiet_NaN(), false},
                                       {kInfinity, false},
                                       {-kInfinity, false},
                                       {1e30f, true},
                                       {-1e30f, true}};

float floatAt(const Bytes& block, int offset) {
    float value;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

bool allFinite(const Channels& block) {
    for (const auto& channel : block) {
        for (float v : channel) {
            if (!std::isfinite(v)) {
                return false;
            }
        }
    }
    return true;
}

std::string describe(const char* name, int offset, float value) {
    return std::string(name) + " offset " + std::to_string(offset) + " value " + std::to_string(value);
}

// Each case in a fresh module: the valve stage keeps its filter state across preparations, so a case that drives it
// to infinity would carry over. A finite word of a valve record is limited to what the stage runs with.
TEST(ToolHostileValues, NonFiniteTakeTheDefaultAndFiniteIsLimitedToItsRange) {
    for (const char* name : kTools) {
        const ModuleCreator create = moduleCreatorFor(name);
        ASSERT_NE(create, nullptr) << name;
        TestEngine probe;
        const std::unique_ptr<qwxModuleCore> constructed(create(&probe));
        const Bytes defaults = constructed->OnGetPreset();
        const auto& owner = dynamic_cast<const PresetLayoutOwner&>(*constructed);
        for (const CheckedWord& word : checkedWords(owner.presetLayout())) {
            ASSERT_EQ(word.bytes, 4) << name << " keeps only 32-bit floats";
            for (const HostileValue& hostile : kHostileValues) {
                const std::string what = describe(name, word.offset, hostile.value);
                TestEngine engine;
                qwxModuleCore* module = create(&engine);
                Bytes block = defaults;
                std::memcpy(block.data() + word.offset, &hostile.value, sizeof hostile.value);
                module->OnSetPreset(block.data(), static_cast<int>(block.size()));
                const auto rowOf = [&engine](int id) -> const mappableParameter& { return engine.getParameterRow(id); };
                const float expected = hostile.finite ? readBackWord(owner.presetLayout(), block, word.offset, rowOf)
                                                      : floatAt(defaults, word.offset);
                EXPECT_EQ(floatAt(module->OnGetPreset(), word.offset), expected) << what;
                engine.insertModule(module);
                const Channels audio =
                    renderModule(*module, {noise(1, 1024, 0.5f), sine(440.0f, 44100.0f, 1024, 0.5f)}, 256);
                if (!hostile.finite) {
                    EXPECT_TRUE(allFinite(audio)) << what;
                }
            }
        }
    }
}

// A set stores the value as given, however far outside the parameter's range.
TEST(ToolHostileValues, SetsClampNothing) {
    const struct {
        const char* name;
        int id;
    } rows[] = {{"utl_levels", 28},    {"utl_stereo_levels", 28}, {"utl_stereo_levels", 229}, {"utl_fanalyzer", 41},
                {"utl_fanalyzer", 50}, {"utl_tube", 202},         {"utl_tube", 28},           {"utl_tonestack", 1},
                {"utl_tonestack", 2},  {"utl_tonestack", 3}};
    for (const auto& row : rows) {
        TestEngine engine;
        qwxModuleCore* module = moduleCreatorFor(row.name)(&engine);
        engine.insertModule(module);
        for (float value : {1e30f, -1e30f, 1000.0f, -1000.0f}) {
            ASSERT_TRUE(module->setParameter(row.id, value)) << row.name << " " << row.id;
            float read = 0.0f;
            ASSERT_TRUE(module->getParameter(row.id, &read)) << row.name << " " << row.id;
            EXPECT_EQ(read, value) << row.name << " " << row.id;
        }
    }
}

}  // namespace
}  // namespace tmn::test
