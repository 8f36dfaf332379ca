#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/family/preset_layout.h"
#include "tests/modules/contract/contract_cases.h"
#include "tests/modules/contract/contract_rows.h"
#include "tests/support/non_finite.h"
#include "tests/support/output_bound.h"
#include "tests/support/render_measure.h"

// A module recovers: whatever drove its state to non-finite values, a preparation clears its whole state, so that it
// then plays as a freshly prepared module does, to the bit.
namespace tmn::test {
namespace {

constexpr int kRecoveryFrames = 64;

// Silence, then a full-scale sine, in blocks of 64 frames on both channels.
Channels recoveryRender(qwxModuleCore& module) {
    const std::vector<float> loud = sine(330.0f, 44100.0f, 4 * kRecoveryFrames, 1.0f);
    Channels out(2);
    for (int block = 0; block < 6; ++block) {
        Channels audio(2, std::vector<float>(kRecoveryFrames, 0.0f));
        if (block >= 2) {
            for (auto& channel : audio) {
                std::copy_n(loud.begin() + (block - 2) * kRecoveryFrames, kRecoveryFrames, channel.begin());
            }
        }
        processGuarded(module, audio);
        for (std::size_t c = 0; c < 2; ++c) {
            out[c].insert(out[c].end(), audio[c].begin(), audio[c].end());
        }
    }
    return out;
}

// One block of the value on both channels.
void playConstant(qwxModuleCore& module, float value) {
    Channels audio(2, std::vector<float>(kRecoveryFrames, value));
    processGuarded(module, audio);
}

// Every stored float parameter of the layout set directly to the value, with a loud block after each.
void setEveryFloatDirectly(qwxModuleCore& module, PresetLayout layout, float value) {
    for (const LayoutField& field : layout) {
        if (field.type == FieldType::Float && field.offset != kNoBytes && field.parameterId >= 0) {
            module.setParameter(field.parameterId, value);
            playConstant(module, 1.0f);
        }
    }
}

class ModuleRecovery : public ::testing::TestWithParam<ContractRow> {};

TEST_P(ModuleRecovery, APreparationAfterAFaultStartsFromSilence) {
    const ContractRow& row = GetParam();
    Instance fresh(row);
    const Channels expected = recoveryRender(*fresh.module);
    ASSERT_TRUE(allWithinOutputBound(expected));

    Instance instance(row);
    const Bytes stored = instance.module->OnGetPreset();
    const struct {
        const char* what;
        void (*fault)(Instance& instance);
    } faults[] = {
        {"a NaN input", [](Instance& i) { playConstant(*i.module, kNaN); }},
        {"an infinite input", [](Instance& i) { playConstant(*i.module, -kInf); }},
        {"an input of 1e30", [](Instance& i) { playConstant(*i.module, 1e30f); }},
        {"every float set to 1e30", [](Instance& i) { setEveryFloatDirectly(*i.module, i.layout(), 1e30f); }},
        {"every float set to -1e30", [](Instance& i) { setEveryFloatDirectly(*i.module, i.layout(), -1e30f); }},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.what);
        fault.fault(instance);
        instance.module->OnSetPreset(stored.data(), static_cast<int>(stored.size()));
        instance.module->unprepare();
        instance.module->prepare();
        const Channels recovered = recoveryRender(*instance.module);
        EXPECT_TRUE(allWithinOutputBound(recovered));
        EXPECT_EQ(recovered, expected);
    }
}

std::string recoveryRowName(const ::testing::TestParamInfo<ContractRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Registry, ModuleRecovery, ::testing::ValuesIn(contractRows()), recoveryRowName);

}  // namespace
}  // namespace tmn::test
