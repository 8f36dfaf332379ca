/*
 * Each row writes one extreme value into a fresh module's stored preset and reloads the block. The
 * module is then prepared again and renders a sine, and every output sample must be finite. The
 * rows come from hostileWords and cover drive, feedback amount, tremolo rate, transformer size and
 * the output stage's configuration word.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "modules/amps/amp_05.h"
#include "modules/amps/amp_06.h"
#include "tests/support/module_structure.h"
#include "tests/support/render_measure.h"

// Extreme values a stored preset can hold: each module prepares with them and then processes finite output.
namespace tmn::test {
namespace {

// offset is a byte offset into the block OnGetPreset returns. When isInt is set, the value is
// truncated and written as a 32-bit integer rather than as float bits.
struct StoredWord {
    const char* what;
    const char* name;
    std::size_t offset;
    float value;
    bool isInt = false;
};

// This is the word's byte offset inside one valve record. Adding it to a module's outputStage
// offset addresses that word within the whole preset.
constexpr std::size_t kConfigurationWord = offsetof(TubeParameters, configuration);

std::vector<StoredWord> hostileWords() {
    std::vector<StoredWord> words{
        {"drive 1e6 (shelf gain -499988 dB)", "amp_05", offsetof(Amp05PresetData, drive), 1e6f},
        {"feedback amount +10", "amp_06", offsetof(Amp06PresetData, feedbackAmount), 10.0f},
        {"feedback amount -10", "amp_06", offsetof(Amp06PresetData, feedbackAmount), -10.0f},
        {"tremolo rate 1e30", "amp_06", offsetof(Amp06PresetData, tremolo.rate), 1e30f},
        {"tremolo rate -5", "amp_06", offsetof(Amp06PresetData, tremolo.rate), -5.0f},
        {"transformer size 0", "amp_05", offsetof(Amp05PresetData, transformer), 0.0f, true},
        {"transformer size 0", "amp_06", offsetof(Amp06PresetData, transformer), 0.0f, true},
    };
    // Each configuration value adds one row per module, so the list ends with 7 + 8 = 15 rows.
    for (float configuration : {-1.0f, 0.0f, 3.0f, 99.0f}) {
        words.push_back({"output configuration word", "amp_05",
                         offsetof(Amp05PresetData, outputStage) + kConfigurationWord, configuration, true});
        words.push_back({"output configuration word", "amp_06",
                         offsetof(Amp06PresetData, outputStage) + kConfigurationWord, configuration, true});
    }
    return words;
}

TEST(Amp05And06Hostile, ExtremeStoredValuesPrepareAndProcessFiniteOutput) {
    for (const StoredWord& w : hostileWords()) {
        // A fresh module per row keeps one row's extreme value from carrying into the next.
        ModuleUnderTest t(w.name, {});
        std::vector<std::uint8_t> block = t.module->OnGetPreset();
        if (w.isInt) {
            const auto word = static_cast<std::int32_t>(w.value);
            std::memcpy(block.data() + w.offset, &word, sizeof word);
        } else {
            std::memcpy(block.data() + w.offset, &w.value, sizeof w.value);
        }
        // The block is loaded first and then unprepare and prepare run, so the preparation derives
        // its state from the stored extreme value.
        t.module->OnSetPreset(block.data(), static_cast<int>(block.size()));
        t.module->unprepare();
        t.module->prepare();
        // This renders 22050 samples of a 330 Hz sine at amplitude 0.9.
        const std::vector<float> out = t.render(sine(330.0f, ModuleUnderTest::kRate, 22050, 0.9f));
        bool finite = true;
        for (float y : out) {
            finite = finite && std::isfinite(y);
        }
        EXPECT_TRUE(finite) << w.name << ": " << w.what << " " << w.value;
    }
}

}  // namespace
}  // namespace tmn::test
