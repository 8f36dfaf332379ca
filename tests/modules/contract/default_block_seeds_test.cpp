#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/stored_switch.h"
#include "tests/modules/contract/contract_rows.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/test_engine.h"

// Each registry module's default module preset block, the seeds of the module_preset fuzz corpus
// (TMN_FUZZ_SEED_DIR=fuzz/corpus writes them as default_<name>.bin, after the byte that chooses the module: its
// index among the registry's classes).
namespace tmn::test {
namespace {

std::int32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::int32_t word = 0;
    std::memcpy(&word, bytes.data() + offset, sizeof word);
    return word;
}

TEST(DefaultModulePresetBlocks, HeadThenTheModulesDefaultBlock) {
    const std::vector<ContractRow> rows = contractRows();
    ASSERT_LE(rows.size(), 256u) << "one byte chooses the module";
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const ContractRow& row = rows[index];
        SCOPED_TRACE(row.name);
        TestEngine engine;
        std::unique_ptr<qwxModuleCore> module(row.create(&engine));
        module->resetChannelMode();
        const std::vector<std::uint8_t> block = module->buildPresetBlock();
        ASSERT_EQ(static_cast<int>(block.size()), 8 + module->OnGetPresetSize());
        EXPECT_EQ(wordAt(block, 0), kSwitchOn) << "enabled";
        EXPECT_EQ(wordAt(block, 4), module->OnGetDefaultChannels() == 1 ? kSwitchOn : 0) << "mono";
        EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 8, block.end()), module->OnGetPreset());
        std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(index)};
        seed.insert(seed.end(), block.begin(), block.end());
        storeFuzzSeed("module_preset", "default_" + row.name + ".bin", seed);
    }
}

}  // namespace
}  // namespace tmn::test
