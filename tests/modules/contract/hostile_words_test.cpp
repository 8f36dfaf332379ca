#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "modules/family/preset_layout.h"
#include "tests/modules/contract/contract_cases.h"
#include "tests/modules/contract/contract_rows.h"
#include "tests/support/non_finite.h"
#include "tests/support/output_bound.h"
#include "tests/support/render_measure.h"

// The extended contract row: every float and integer word of a module's stored block, with a table row or without, set
// one at a time to hostile values, is read into the range the module's circuit runs with, and the module's output
// stays finite and below the output bound, on silence and on a loud sine, at 44.1 and 96 kHz.
namespace tmn::test {
namespace {

// The span a hostile value is measured in for a word without a declared range.
constexpr double kUnrangedSpan = 10.0;
constexpr double kSubnormal = 1.4e-39;

// The hostile values of a word whose range spans the given width.
std::vector<double> hostileValues(double span) {
    return {-1e30, -1e6, -10.0 * span, kSubnormal, 0.0, 10.0 * span, 1e6, 1e30, kNaNDouble, kInfDouble, -kInfDouble};
}

// The value as an integer word: saturated at the int32 ends, the smallest positive integer for a subnormal, the bits
// of a float NaN or infinity for the non-finite values.
std::int32_t asIntegerWord(double value) {
    if (std::isnan(value)) return 0x7fc00000;
    if (std::isinf(value)) return value > 0.0 ? 0x7f800000 : INT_MIN;
    if (value == kSubnormal) return 1;
    return static_cast<std::int32_t>(std::clamp(value, double{INT_MIN}, double{INT_MAX}));
}

void writeWord(Bytes& block, const StoredWord& word, double value) {
    std::uint8_t* at = block.data() + word.offset;
    if (word.kind == WordKind::Float64) {
        std::memcpy(at, &value, sizeof value);
    } else if (word.kind == WordKind::Float) {
        const float narrow = static_cast<float>(value);
        std::memcpy(at, &narrow, sizeof narrow);
    } else {
        const std::int32_t integer = asIntegerWord(value);
        std::memcpy(at, &integer, sizeof integer);
    }
}

double readWord(const Bytes& block, const StoredWord& word) {
    const std::uint8_t* at = block.data() + word.offset;
    if (word.kind == WordKind::Float64) {
        double value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    if (word.kind == WordKind::Float) {
        float value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    std::int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A range end as the word holds it.
double wordPrecision(const StoredWord& word, double value) {
    return word.kind == WordKind::Float ? static_cast<double>(static_cast<float>(value)) : value;
}

class HostileStoredWords : public ::testing::TestWithParam<ContractRow> {};

TEST_P(HostileStoredWords, AreReadIntoTheirRangesAndKeepTheOutputBounded) {
    const ContractRow& row = GetParam();
    const Bytes defaults = constructedBlock(row);
    for (float rate : {44100.0f, 96000.0f}) {
        ProductRowsEngine engine;
        engine.setSampleRate(rate);
        qwxModuleCore* module = row.create(&engine);
        engine.insertModule(module);
        const auto* owner = dynamic_cast<const PresetLayoutOwner*>(module);
        ASSERT_NE(owner, nullptr);
        std::set<Bytes> played;  // blocks already rendered at this rate: most hostile values read as a range's end
        for (const StoredWord& word : storedWords(owner->presetLayout(), engine.rowLookup())) {
            const double span = word.limited ? word.range.maximum - word.range.minimum : kUnrangedSpan;
            for (double value : hostileValues(span)) {
                const std::string what = row.name + " at " + std::to_string(static_cast<int>(rate)) + " Hz, offset " +
                                         std::to_string(word.offset) + " = " + std::to_string(value);
                Bytes block = defaults;
                writeWord(block, word, value);
                module->OnSetPreset(block.data(), static_cast<int>(block.size()));
                const Bytes stored = storedBlockOf(*module);
                const double read = readWord(stored, word);
                if (word.limited && !std::isinf(read)) {
                    const double low = wordPrecision(word, word.range.minimum);
                    const double high = wordPrecision(word, word.range.maximum);
                    EXPECT_TRUE(read >= low && read <= high) << what << " read " << read;
                }
                if (!played.insert(stored).second) {
                    continue;
                }
                module->unprepare();
                module->prepare();
                const float peak = silenceThenSinePeak(*module, rate);
                EXPECT_TRUE(withinOutputBound(peak)) << what << ": peak " << peak;
            }
        }
    }
}

std::string hostileRowName(const ::testing::TestParamInfo<ContractRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Registry, HostileStoredWords, ::testing::ValuesIn(contractRows()), hostileRowName);

}  // namespace
}  // namespace tmn::test
