#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/modules/contract/contract_rows.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/product/test_product_engine.h"

// The product engine holding one registry module at its defaults: its chunk, led by the byte that chooses a chunk,
// is a seed of the audio_after_load fuzz corpus (TMN_FUZZ_SEED_DIR=fuzz/corpus writes them as module_<name>), and a
// fresh engine reads it back to the same chunk.
namespace tmn::test {
namespace {

TEST(OneModuleChunkSeeds, EveryModuleAloneRoundTrips) {
    for (const ContractRow& row : contractRows()) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
        engine->placeModule(row.create(engine.get()), 0);
        std::vector<std::uint8_t> chunk;
        ASSERT_TRUE(engine->getChunk(chunk));
        const std::unique_ptr<TestProductEngine> reader = TestProductEngine::make();
        ASSERT_TRUE(reader->setChunk(chunk.data(), static_cast<int>(chunk.size()), false));
        ASSERT_EQ(reader->chainModules().size(), 1u);
        std::vector<std::uint8_t> again;
        ASSERT_TRUE(reader->getChunk(again));
        EXPECT_EQ(again, chunk);
        std::vector<std::uint8_t> seed{0};  // 0 chooses a preset chunk
        seed.insert(seed.end(), chunk.begin(), chunk.end());
        storeFuzzSeed("audio_after_load", "module_" + row.name, seed);
    }
}

}  // namespace
}  // namespace tmn::test
