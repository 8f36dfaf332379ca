/*
 * Tests a module's preset block: two 32-bit status words, for enabled and mono, followed by the
 * module's own data. buildPresetBlock writes the block from the module's state. applyPresetBlock
 * reads one back, applying defaults first whenever the data is not exactly the module's size and
 * passing OnSetPreset at most the module's own length. SizeRecordingModule logs each length handed
 * to OnSetPreset, so the table of cases can check both the calls and the state they leave. Each
 * block is also handed to storeFuzzSeed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/byte_writer.h"
#include "modules/splitters/utl_splitter_merge.h"
#include "tests/engine/state/state_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_engine.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

// The two status words add 8 bytes to the module's data.
constexpr int kBlockSize = PresetBlockModule::kPresetBytes + 8;

// The recognisable-block module, recording the length each OnSetPreset call was given.
class SizeRecordingModule : public PresetBlockModule {
public:
    SizeRecordingModule(tmn::ModuleHost* engine, bool acceptsOlder)
        : PresetBlockModule(engine), acceptsOlder(acceptsOlder) {}
    // Records -1 when data is null, which is how the defaults call arrives, then lets the base
    // class apply the call.
    void OnSetPreset(const void* data, int size) override {
        sizes.push_back(data ? size : -1);
        PresetBlockModule::OnSetPreset(data, size);
    }
    bool OnAcceptsOlderPresets() override { return acceptsOlder; }

    bool acceptsOlder;
    std::vector<int> sizes;  // each call's length; -1 for the defaults
};

// Assembles a block by hand in the order the module reads it: enabled word, mono word, data.
std::vector<uint8_t> presetBlock(int32_t enabledWord, int32_t monoWord, const std::vector<uint8_t>& data) {
    ByteWriter writer;
    writer.writeI32(enabledWord);
    writer.writeI32(monoWord);
    writer.writeBytes(data);
    return writer.take();
}

std::vector<uint8_t> defaultData() {
    return patternBytes(PresetBlockModule::kPresetBytes, PresetBlockModule::kFirstByte);
}

// An enabled module that is not mono writes 2006 and then 0 ahead of its data.
TEST(ModulePresetBlockTest, BuildWritesStatusWordsAndData) {
    TestEngine engine;
    auto* module = new PresetBlockModule(&engine);
    engine.insertModule(module);
    module->block[0] = 0x11;
    std::vector<uint8_t> expectedData = defaultData();
    expectedData[0] = 0x11;
    EXPECT_EQ(module->buildPresetBlock(), presetBlock(2006, 0, expectedData));

    // Switching off first shows that the words in the rebuilt block come from the block applied,
    // not from the earlier state.
    module->setSwitchParameter(114, false);
    ASSERT_TRUE(module->applyPresetBlock(presetBlock(0, 2006, expectedData).data(), kBlockSize));
    EXPECT_EQ(module->buildPresetBlock(), presetBlock(0, 2006, expectedData));
}

struct ApplyCase {
    const char* label;
    std::optional<std::vector<uint8_t>> block;  // none: a null block
    bool acceptsOlder;
    bool enabled;
    // 1 when the mono word is 2006, otherwise 2.
    int channelMode;
    std::vector<int> sizesPassed;  // -1 for the defaults
    std::vector<uint8_t> data;     // the module's data afterwards
    const char* logText;           // a status line expected, or null
};

// Overlays head on the start of tail; head must be no longer than tail.
std::vector<uint8_t> withHead(const std::vector<uint8_t>& head, const std::vector<uint8_t>& tail) {
    std::vector<uint8_t> out = head;
    out.insert(out.end(), tail.begin() + static_cast<std::ptrdiff_t>(head.size()), tail.end());
    return out;
}

TEST(ModulePresetBlockTest, ApplyFollowsTheLengthRules) {
    const std::vector<uint8_t> own = patternBytes(PresetBlockModule::kPresetBytes, 0x10);
    const std::vector<uint8_t> shorter = patternBytes(10, 0x40);
    const std::vector<uint8_t> longer = patternBytes(PresetBlockModule::kPresetBytes + 100, 0x60);
    const char* differs =
        "Module preset size differs from current version, probably an old version. Applying default values first.";
    // A block under the 8 status bytes gets the defaults only, and a status word counts as set
    // only at 2006, not at 1. Data of the module's own size is passed alone. Shorter data is
    // refused unless the module accepts older presets, with the status words still applied. Longer
    // data comes after the defaults and is cut to 24 bytes.
    const std::vector<ApplyCase> cases = {
        {"null block", std::nullopt, false, true, 2, {-1}, defaultData(), nullptr},
        {"seven bytes", std::vector<uint8_t>(7, 0), false, true, 2, {-1}, defaultData(), nullptr},
        {"own size", presetBlock(2006, 2006, own), false, true, 1, {24}, own, nullptr},
        {"enabled word 1, mono word 1", presetBlock(1, 1, own), false, false, 2, {24}, own, nullptr},
        {"shorter, refused",
         presetBlock(2006, 2006, shorter),
         false,
         true,
         1,
         {-1},
         defaultData(),
         "Module does not accept older version presets"},
        {"shorter, accepted",
         presetBlock(0, 0, shorter),
         true,
         false,
         2,
         {-1, 10},
         withHead(shorter, defaultData()),
         differs},
        {"longer: the module gets its own size only",
         presetBlock(2006, 0, longer),
         false,
         true,
         2,
         {-1, 24},
         std::vector<uint8_t>(longer.begin(), longer.begin() + 24),
         differs},
        {"status words only", presetBlock(2006, 0, {}), true, true, 2, {-1, 0}, defaultData(), differs},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.label);
        TestEngine engine;
        auto* module = new SizeRecordingModule(&engine, c.acceptsOlder);
        engine.insertModule(module);
        // The switch is set opposite to what the case expects, so the check on isEnabled proves
        // the block set it.
        module->setSwitchParameter(114, !c.enabled);
        // Only lengths from the apply below are compared.
        module->sizes.clear();
        LogCapture log;
        const uint8_t* bytes = c.block ? c.block->data() : nullptr;
        const int size = c.block ? static_cast<int>(c.block->size()) : 0;
        EXPECT_TRUE(module->applyPresetBlock(bytes, size));
        EXPECT_EQ(module->isEnabled(), c.enabled);
        EXPECT_EQ(module->getChannelMode(), c.channelMode);
        EXPECT_EQ(module->sizes, c.sizesPassed);
        EXPECT_EQ(std::vector<uint8_t>(module->block.begin(), module->block.end()), c.data);
        if (c.logText) {
            EXPECT_TRUE(log.containsText(c.logText));
        }
        // The case's index in the table names each seed; a null block has no bytes to store.
        if (c.block)
            storeFuzzSeed("module_preset_block", std::string("case_") + std::to_string(&c - cases.data()), *c.block);
    }
}

// The merger's own block is 88 bytes; 4096 extra bytes must be ignored, so building again gives
// the same block.
TEST(ModulePresetBlockTest, MergerTakesItsBlockAndNoMore) {
    TestEngine engine;
    auto* merger = new utl_splitter_merge(&engine);
    engine.insertModule(merger);
    const std::vector<uint8_t> block = merger->buildPresetBlock();
    ASSERT_EQ(block.size(), 88u);
    std::vector<uint8_t> oversized = block;
    oversized.resize(block.size() + 4096, 0xEE);
    EXPECT_TRUE(merger->applyPresetBlock(oversized.data(), static_cast<int>(oversized.size())));
    EXPECT_EQ(merger->buildPresetBlock(), block);
    storeFuzzSeed("module_preset_block", "merger", block);
}

}  // namespace
}  // namespace tmn::test
