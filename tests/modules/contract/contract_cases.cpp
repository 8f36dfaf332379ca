/*
 * Builds module instances inside test engines and runs the contract cases on them. Each case makes
 * a fresh Instance, reads the preset layout the module declares, and drives the module through its
 * parameter get and set, its preset get and set and OnProcess, comparing the stored byte blocks
 * with the defaults of a newly constructed module. processGuarded is the single path for
 * processing, so allocation during OnProcess is counted wherever audio runs. Results are reported
 * through gtest assertions, not return values.
 */
#include "tests/modules/contract/contract_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "modules/family/layout_module.h"
#include "modules/product/tmn_native.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/output_bound.h"

namespace tmn::test {

// The rate is set before the module is created and inserted, and the engine owns the module once
// it is inserted.
Instance::Instance(const ContractRow& row, float rate) {
    engine.setSampleRate(rate);
    module = row.create(&engine);
    engine.insertModule(module);
}

PresetLayout Instance::layout() const {
    // A module that is not a PresetLayoutOwner gives an empty layout, so layout-driven cases find
    // no declared fields for it.
    const auto* owner = dynamic_cast<const PresetLayoutOwner*>(module);
    return owner ? owner->presetLayout() : PresetLayout{};
}

ProductRowsEngine::ProductRowsEngine() {
    const TMNNative product;
    for (int id = 0; id < kParameterTableSize; ++id) {
        parameterTable[static_cast<std::size_t>(id)] = product.getParameterRow(id);
    }
}

ParameterRowLookup ProductRowsEngine::rowLookup() const {
    // The lambda captures this, so the lookup is valid only while this engine lives.
    return [this](int id) -> const mappableParameter& { return getParameterRow(id); };
}

Bytes storedBlockOf(qwxModuleCore& module) {
    // The qualified call bypasses virtual dispatch, so any override's refresh before the read is
    // skipped.
    if (auto* family = dynamic_cast<LayoutModule*>(&module)) return family->LayoutModule::OnGetPreset();
    return module.OnGetPreset();
}

std::size_t processGuarded(qwxModuleCore& module, Channels& block) {
    // A slot past the block's channel count stays null; with one channel only the first pointer is
    // set.
    std::array<float*, 2> pointers{};
    for (std::size_t c = 0; c < block.size(); ++c) {
        pointers[c] = block[c].data();
    }
    // The guard is made after the pointers are set up, so only allocations inside OnProcess count.
    AllocationGuard guard;
    // The frame count comes from channel 0, so every channel must be at least that long.
    module.OnProcess(pointers.data(), static_cast<int>(block[0].size()), static_cast<int>(block.size()));
    return guard.violations();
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

bool allWithinOutputBound(const Channels& block) {
    for (const auto& channel : block) {
        for (float v : channel) {
            if (!withinOutputBound(v)) {
                return false;
            }
        }
    }
    return true;
}

float silenceThenSinePeak(qwxModuleCore& module, float rate) {
    constexpr int kFrames = 64;
    // 128 samples of sine: block 0 is silent, and blocks 1 and 2 take samples 0 to 63 and 64 to
    // 127 on both channels.
    const std::vector<float> loud = sine(220.0f, rate, 2 * kFrames, 1.0f);
    float peak = 0.0f;
    for (int block = 0; block < 3; ++block) {
        // A new zeroed block each time, since processing overwrites the block in place.
        Channels audio(2, std::vector<float>(kFrames, 0.0f));
        if (block > 0) {
            for (auto& channel : audio) {
                std::copy_n(loud.begin() + (block - 1) * kFrames, kFrames, channel.begin());
            }
        }
        processGuarded(module, audio);
        for (const auto& channel : audio) {
            for (float y : channel) {
                // Returns at the first non-finite sample, without processing the remaining blocks.
                if (!std::isfinite(y)) return std::numeric_limits<float>::infinity();
                peak = std::max(peak, std::fabs(y));
            }
        }
    }
    return peak;
}

Bytes constructedBlock(const ContractRow& row) {
    // The module is never inserted or prepared, and unique_ptr destroys it on return, so the block
    // is purely what the constructor set.
    TestEngine engine;
    std::unique_ptr<qwxModuleCore> module(row.create(&engine));
    return module->OnGetPreset();
}

void checkUnknownIdsAreRefused(const ContractRow& row) {
    Instance instance(row);
    const Bytes before = instance.module->OnGetPreset();
    // Every id below 512 that the layout does not declare must be refused.
    for (int id = 0; id < 512; ++id) {
        if (findParameter(instance.layout(), id)) {
            continue;
        }
        // Sentinel values: a refused get must leave all three untouched.
        float value = -7.0f;
        int intValue = -7;
        bool switchValue = true;
        EXPECT_FALSE(instance.module->OnSetParameter(id, 1.0f, 1, true)) << id;
        EXPECT_FALSE(instance.module->OnGetParameter(id, &value, &intValue, &switchValue)) << id;
        EXPECT_EQ(value, -7.0f);
        EXPECT_EQ(intValue, -7);
        EXPECT_TRUE(switchValue);
    }
    EXPECT_EQ(instance.module->OnGetPreset(), before);
}

void checkNonFiniteFloatsTakeTheirDefaults(const ContractRow& row) {
    Instance instance(row);
    const Bytes defaults = constructedBlock(row);
    for (const CheckedWord& word : checkedWords(instance.layout())) {
        const int offset = word.offset;
        // NaN, +infinity and -infinity as doubles; a 4-byte word gets the float narrowing, which
        // keeps each value non-finite.
        for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            // Each bad value starts from the defaults, so only the word under test differs.
            Bytes block = defaults;
            const float narrow = static_cast<float>(bad);
            std::memcpy(block.data() + offset, word.bytes == 8 ? static_cast<const void*>(&bad) : &narrow,
                        static_cast<std::size_t>(word.bytes));
            instance.module->OnSetPreset(block.data(), static_cast<int>(block.size()));
            const Bytes applied = instance.module->OnGetPreset();
            // Only -infinity in a field that accepts it is kept; every other case must read back
            // the default bytes.
            const bool kept = word.acceptsNegativeInfinity && bad < 0.0;
            const Bytes& expected = kept ? block : defaults;
            ASSERT_EQ(
                std::memcmp(applied.data() + offset, expected.data() + offset, static_cast<std::size_t>(word.bytes)), 0)
                << "offset " << offset << " value " << bad;
        }
        // Re-preparing after the last load, which is -infinity, checks a 64-frame 440 Hz sine at
        // 44.1 kHz through the module as loaded.
        instance.module->unprepare();
        instance.module->prepare();
        Channels block(2, sine(440.0f, 44100.0f, 64, 0.5f));
        processGuarded(*instance.module, block);
        ASSERT_TRUE(allWithinOutputBound(block)) << "offset " << offset;
    }
}

void checkCodedDefaultsWriteOnlyTheirFields(const ContractRow& row) {
    Instance instance(row);
    const Bytes defaults = constructedBlock(row);
    const Bytes pattern(defaults.size(), 0x41);
    // Every byte is 0x41; the block read back is that pattern after the module has limited each
    // word to its range.
    instance.module->OnSetPreset(pattern.data(), static_cast<int>(pattern.size()));
    const Bytes loaded = instance.module->OnGetPreset();  // the pattern, its words limited to their ranges
    // A null, empty load asks the module to apply its coded defaults.
    instance.module->OnSetPreset(nullptr, 0);
    const Bytes after = instance.module->OnGetPreset();
    std::vector<bool> named(defaults.size(), false);
    for (const auto& range : codedDefaultRanges(instance.layout())) {
        // range[0] is the first byte and range[1] the count; a range {8, 4} marks bytes 8 to 11.
        for (int i = range[0]; i < range[0] + range[1]; ++i) {
            named[static_cast<std::size_t>(i)] = true;
        }
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Named bytes must revert to the constructed defaults, and every other byte must keep the
        // loaded pattern.
        ASSERT_EQ(after[i], named[i] ? defaults[i] : loaded[i]) << "byte " << i;
    }
}

namespace {

template <class Value>
Value storedValueAt(const Bytes& block, int offset) {
    // memcpy reads the value whatever the offset's alignment, without aliasing the byte buffer.
    Value value;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

// A get of a stored plain field writes the stored value, whatever it answers.
void expectGetWritesTheStoredValue(const LayoutField& field, const Bytes& block, float value, int intValue, bool on) {
    const int id = field.parameterId;
    switch (field.type) {
    case FieldType::Switch:
        EXPECT_EQ(on, storedValueAt<std::int32_t>(block, field.offset) == kSwitchOn) << "get of id " << id;
        break;
    case FieldType::Int32:
        EXPECT_EQ(intValue, storedValueAt<std::int32_t>(block, field.offset)) << "get of id " << id;
        break;
    case FieldType::Float64:
        // A stored double is compared after narrowing to float, the type the get writes.
        EXPECT_EQ(value, static_cast<float>(storedValueAt<double>(block, field.offset))) << "get of id " << id;
        break;
    default:
        // A field that converts its stored word is not compared, since the value the get writes
        // need not equal the stored bits.
        if (!field.convertsStoredWord) {
            EXPECT_EQ(value, storedValueAt<float>(block, field.offset)) << "get of id " << id;
        }
        break;
    }
}

}  // namespace

void checkDeclaredAnswers(const ContractRow& row) {
    Instance instance(row);
    qwxModuleCore& module = *instance.module;
    for (const LayoutField& field : instance.layout()) {
        // Only entries with a parameter id that are either unstored values or Float64 fields are
        // checked.
        const bool plain = isUnstoredValue(field) || field.type == FieldType::Float64;
        if (field.parameterId < 0 || !plain) {
            continue;
        }
        const int id = field.parameterId;
        const bool stored = field.offset != kNoBytes;
        const Bytes before = module.OnGetPreset();
        float value = std::nanf("");
        int intValue = -7;
        // on starts as the opposite of the stored switch state: if the switch is stored as on, on
        // starts false, so a get that writes it shows a change.
        bool on = !(stored && storedValueAt<std::int32_t>(before, field.offset) == kSwitchOn);
        EXPECT_EQ(module.OnGetParameter(id, &value, &intValue, &on), field.getAnswers) << "get of id " << id;
        // A field without bytes can only have its answers checked; the set reuses what the get
        // wrote.
        if (!stored) {
            EXPECT_EQ(module.OnSetParameter(id, value, intValue, on), field.setAnswers) << "set of id " << id;
            continue;
        }
        expectGetWritesTheStoredValue(field, before, value, intValue, on);
        // Value, integer and switch are all changed at once, so the stored word differs whichever
        // of the three the field uses.
        EXPECT_EQ(module.OnSetParameter(id, value + 1.0f, intValue + 1, !on), field.setAnswers) << "set of id " << id;
        const Bytes after = module.OnGetPreset();
        // The stored bytes must change even when the set answers false.
        EXPECT_NE(std::memcmp(after.data() + field.offset, before.data() + field.offset,
                              static_cast<std::size_t>(fieldBytes(field))),
                  0)
            << "a set of id " << id << " stores, whatever it answers";
    }
}

}  // namespace tmn::test
