#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "modules/family/preset_layout.h"
#include "plugin/editor_parameter_edits.h"
#include "tests/modules/contract/contract_cases.h"
#include "tests/modules/contract/contract_rows.h"
#include "tests/support/non_finite.h"
#include "tests/support/output_bound.h"
#include "tests/support/render_measure.h"

// Every parameter a module answers, with a table row or without, arrives from the editor process through the link's
// apply step at its range's ends, ten spans beyond both, at +-1e30 and at non-finite values: the module's output stays
// finite and below the output bound, on silence and on a loud sine, at 44.1 and 96 kHz. The engine's own levels
// likewise keep a playing chain finite.
namespace tmn::test {
namespace {

using editor_link::ParameterEdit;

// The range swept for a parameter that has neither a continuous row nor a stored range.
constexpr WordRange kUnrangedSweep{0.0, 10.0};

// The range a parameter's sweep is built around: its continuous row's, else its stored word's, else a knob's.
WordRange sweptRange(const LayoutField& field, const mappableParameter& row, const std::vector<StoredWord>& words) {
    if (row.kind == kParameterContinuous && row.minimum <= row.maximum) return {row.minimum, row.maximum};
    for (const StoredWord& word : words) {
        if (word.offset == field.offset && word.limited) return word.range;
    }
    return kUnrangedSweep;
}

// A value as a frame's float carries it: beyond the float range, an infinity.
float frameFloat(double value) {
    if (value > std::numeric_limits<float>::max()) return kInf;
    if (value < -std::numeric_limits<float>::max()) return -kInf;
    return static_cast<float>(value);
}

// A value as a frame's integer carries it: saturated at the int32 ends.
std::int32_t frameInteger(double value) {
    return static_cast<std::int32_t>(std::clamp(value, double{INT_MIN}, double{INT_MAX}));
}

// The frames of one parameter at chain position 0: its range's ends, ten spans beyond both, +-1e30 and (for a float)
// the non-finite values; a switch on, off and at integers other than 0 and 1.
std::vector<ParameterEdit> sweptEdits(const LayoutField& field, WordRange range) {
    const int id = field.parameterId;
    if (field.type == FieldType::Switch) {
        std::vector<ParameterEdit> edits;
        for (std::int32_t on : {0, 1, -1, INT_MAX}) edits.push_back({0, id, ParameterEdit::switched, 0.0f, on});
        return edits;
    }
    const double span = std::max(range.maximum - range.minimum, 1.0);
    std::vector<double> values{range.minimum, range.maximum, range.minimum - 10.0 * span, range.maximum + 10.0 * span,
                               -1e30,         1e30};
    std::vector<ParameterEdit> edits;
    if (field.type == FieldType::Int32) {
        for (double value : values) edits.push_back({0, id, ParameterEdit::integer, 0.0f, frameInteger(value)});
        return edits;
    }
    values.insert(values.end(), {kNaNDouble, kInfDouble, -kInfDouble});
    for (double value : values) edits.push_back({0, id, ParameterEdit::real, frameFloat(value), 0});
    return edits;
}

bool isPlainParameter(const LayoutField& field) {
    return field.parameterId >= 0 && (isUnstoredValue(field) || field.type == FieldType::Float64);
}

std::string describeEdit(const ContractRow& row, float rate, const ParameterEdit& edit) {
    const bool real = edit.type == ParameterEdit::real;
    return row.name + " at " + std::to_string(static_cast<int>(rate)) + " Hz, id " + std::to_string(edit.id) + " = " +
           (real ? std::to_string(edit.realValue) : std::to_string(edit.intValue));
}

class LinkParameterEdits : public ::testing::TestWithParam<ContractRow> {};

TEST_P(LinkParameterEdits, KeepTheOutputFiniteAndBounded) {
    const ContractRow& row = GetParam();
    const Bytes defaults = constructedBlock(row);
    for (float rate : {44100.0f, 96000.0f}) {
        ProductRowsEngine engine;
        engine.setSampleRate(rate);
        qwxModuleCore* module = row.create(&engine);
        engine.insertModule(module);
        const auto* owner = dynamic_cast<const PresetLayoutOwner*>(module);
        ASSERT_NE(owner, nullptr);
        const std::vector<StoredWord> words = storedWords(owner->presetLayout(), engine.rowLookup());
        for (const LayoutField& field : owner->presetLayout()) {
            if (!isPlainParameter(field)) continue;
            const WordRange range = sweptRange(field, engine.getParameterRow(field.parameterId), words);
            for (const ParameterEdit& edit : sweptEdits(field, range)) {
                applyParameterEdit(engine, edit);
                const float peak = silenceThenSinePeak(*module, rate);
                EXPECT_TRUE(withinOutputBound(peak)) << describeEdit(row, rate, edit) << ": peak " << peak;
            }
            // The next parameter starts from the defaults.
            module->OnSetPreset(defaults.data(), static_cast<int>(defaults.size()));
            module->unprepare();
            module->prepare();
        }
    }
}

std::string linkEditRowName(const ::testing::TestParamInfo<ContractRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Registry, LinkParameterEdits, ::testing::ValuesIn(contractRows()), linkEditRowName);

const ContractRow& contractRowNamed(const std::string& name) {
    static const std::vector<ContractRow> rows = contractRows();
    return *std::find_if(rows.begin(), rows.end(), [&name](const ContractRow& row) { return row.name == name; });
}

struct EngineLevelEdit {
    const char* name;
    ParameterEdit edit;
};

// The chain amp_01 -> speaker_01 plays on after each edit; the engine's levels stay inside their rows.
TEST(LinkEngineLevelEdits, KeepAPlayingChainFinite) {
    const EngineLevelEdit edits[] = {
        {"the amplifier's level far above its row", {0, 28, ParameterEdit::real, 1e6f, 0}},
        {"the output level far above its row", {-1, 28, ParameterEdit::real, 1e6f, 0}},
        {"the output level at NaN", {-1, 28, ParameterEdit::real, kNaN, 0}},
        {"the output level at infinity", {-1, 28, ParameterEdit::real, kInf, 0}},
        {"the input level far above its row", {-1, 202, ParameterEdit::real, 1e30f, 0}},
        {"the input level at NaN", {-1, 202, ParameterEdit::real, kNaN, 0}},
        {"the input level far below its row", {-1, 202, ParameterEdit::real, -1e30f, 0}},
    };
    for (float rate : {44100.0f, 96000.0f}) {
        ProductRowsEngine engine;
        engine.setSampleRate(rate);
        engine.insertModule(contractRowNamed("amp_01").create(&engine));
        engine.insertModule(contractRowNamed("speaker_01").create(&engine));
        const Channels loud(2, sine(220.0f, rate, 4096, 1.0f));
        for (const EngineLevelEdit& c : edits) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(static_cast<int>(rate)) + " Hz");
            applyParameterEdit(engine, c.edit);
            EXPECT_TRUE(allWithinOutputBound(renderEngine(engine, loud, 256)));
            for (int id : {kOutputLevelId, kInputLevelId}) {
                float level = kNaN;
                ASSERT_TRUE(engine.getParameter(id, &level));
                EXPECT_TRUE(level >= kLowestLevelDb && level <= kHighestLevelDb) << "id " << id << ": " << level;
            }
        }
    }
}

}  // namespace
}  // namespace tmn::test
