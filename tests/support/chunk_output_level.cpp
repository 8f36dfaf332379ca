/*
 * Reads the output level float from a preset chunk's header, and checks that two chunks differ
 * only in that float.
 */
#include "tests/support/chunk_output_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/state/preset_chunk_layout.h"

namespace tmn::test {

using chunk::kOutputLevelOffset;

float chunkOutputLevel(const std::vector<uint8_t>& chunk) {
    float level = 0.0f;
    // memcpy avoids an unaligned float read; a chunk that is too short keeps the 0.
    if (chunk.size() >= chunk::kHeaderSize) std::memcpy(&level, chunk.data() + kOutputLevelOffset, sizeof level);
    return level;
}

void expectOnlyTheOutputLevelRose(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    ASSERT_GE(before.size(), chunk::kHeaderSize) << "the chunk before";
    ASSERT_EQ(after.size(), before.size()) << "the chunk after";
    EXPECT_GT(chunkOutputLevel(after), chunkOutputLevel(before));
    std::vector<uint8_t> afterOtherwise = after;
    // Copies the level bytes of before into a copy of after, so any remaining difference lies
    // outside the level.
    std::copy_n(before.begin() + kOutputLevelOffset, sizeof(float), afterOtherwise.begin() + kOutputLevelOffset);
    EXPECT_EQ(afterOtherwise, before) << "only the output level's word changes";
}

}  // namespace tmn::test
