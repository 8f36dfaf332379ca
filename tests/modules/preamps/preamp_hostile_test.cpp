/*
 * Builds a table of extreme settings for the preamp modules and checks that each module,
 * unprepared and prepared again under them, renders a 330 Hz sine with no NaN or infinity. A case
 * either sets parameters when ModuleUnderTest is built, or overwrites one float word of the
 * module's stored block and loads the block back through OnSetPreset. hostileCases starts with
 * five hand-written cases, then adds two per module: every listed knob at -5, and every listed
 * knob at 15.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/decibels.h"
#include "tests/support/module_structure.h"
#include "tests/support/non_finite.h"
#include "tests/support/render_measure.h"

// Extreme values set through the parameters or stored as finite words: each module prepares and then processes finite
// output.
namespace tmn::test {
namespace {

// A label for failure messages, a module's registry name, settings applied at construction, and an
// optional byte offset and float to patch into the stored block.
struct HostileCase {
    const char* what;
    const char* name;
    std::vector<ModuleSetting> settings;
    int storedOffset;  // a float word written into the stored block, or -1
    float storedValue;
};

std::vector<HostileCase> hostileCases() {
    std::vector<HostileCase> cases{
        {"tremolo rate 1e30", "pre_03", {{167, 1e30f}}, -1, 0.0f},
        {"tremolo depth NaN", "pre_03", {{166, kNaN}, {167, 5.0f}}, -1, 0.0f},
        {"headroom at the silence value", "pre_06", {}, 700, kSilenceDb},
        {"headroom at +32 dB", "pre_06", {}, 700, 32.0f},
        {"feedback at the silence value", "pre_06", {}, 704, kSilenceDb},
    };
    const std::vector<std::pair<const char*, std::vector<int>>> knobs{
        {"pre_01", {0, 1, 2, 3}},   {"pre_02", {1, 2, 3, 106, 107}}, {"pre_03", {1, 2, 3, 106, 107, 166, 167}},
        {"pre_04", {1, 2, 3, 106}}, {"pre_05", {1, 2, 3, 106}},      {"pre_06", {1, 2, 3, 106, 107}},
        {"pre_07", {1, 2, 3, 106}}, {"pre_08", {1, 2, 3, 106, 199}},
    };
    for (const auto& [name, ids] : knobs) {
        // 8 modules times 2 values add 16 cases to the five above, 21 in all.
        for (float value : {-5.0f, 15.0f}) {
            std::vector<ModuleSetting> settings;
            for (int id : ids) {
                settings.push_back({id, value});
            }
            cases.push_back({value < 0.0f ? "knobs at -5" : "knobs at 15", name, settings, -1, 0.0f});
        }
    }
    return cases;
}

TEST(PreampHostile, ExtremeValuesPrepareAndProcessFiniteOutput) {
    for (const HostileCase& c : hostileCases()) {
        ModuleUnderTest t(c.name, c.settings);
        // The value enters by a get, patch and set round trip, the same path a loaded preset
        // takes; the offset counts bytes, and memcpy writes the float without needing alignment.
        if (c.storedOffset >= 0) {
            std::vector<std::uint8_t> block = t.module->OnGetPreset();
            std::memcpy(block.data() + c.storedOffset, &c.storedValue, sizeof c.storedValue);
            t.module->OnSetPreset(block.data(), static_cast<int>(block.size()));
        }
        // Preparing again makes the module take up the new settings and stored words before the
        // render.
        t.module->unprepare();
        t.module->prepare();
        const std::vector<float> out = t.render(sine(330.0f, ModuleUnderTest::kRate, 22050, 0.9f));
        // One flag per case, so a bad module reports once rather than once per sample.
        bool finite = true;
        for (float y : out) {
            finite = finite && std::isfinite(y);
        }
        EXPECT_TRUE(finite) << c.name << ": " << c.what;
    }
}

}  // namespace
}  // namespace tmn::test
