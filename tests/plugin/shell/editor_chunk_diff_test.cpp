// The editor process sends parameter edits instead of the whole chunk only when the chunks differ nowhere but where
// those edits write: the level words and the edited modules' blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "engine/state/preset_chunk_layout.h"
#include "plugin/editor_chunk_diff.h"

namespace tmn::test {
namespace {

using namespace tmn::chunk;

// Copies the word's four bytes in host byte order at byte offset at, so at plus four must not pass
// the chunk's end.
void putWord(std::vector<std::uint8_t>& chunk, std::size_t at, std::int32_t word) {
    std::memcpy(chunk.data() + at, &word, sizeof word);
}

// A chunk laid out as the engine writes it: the header, one MIDI map entry, then two module records of 16 and 24
// block bytes.
struct SampleChunk {
    static constexpr std::size_t kMapAt = kHeaderSize;
    // The single map entry sits between the header and the first record, because the map count
    // word is set to 1 below.
    static constexpr std::size_t kFirstRecord = kHeaderSize + kMapEntrySize;
    static constexpr std::size_t kFirstBlock = kFirstRecord + kRecordHeadSize;
    // The first block is 16 bytes long, so the second record starts 16 bytes past the first
    // block's start.
    static constexpr std::size_t kSecondRecord = kFirstBlock + 16;
    static constexpr std::size_t kSecondBlock = kSecondRecord + kRecordHeadSize;

    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kSecondBlock + 24, 0);

    SampleChunk() {
        std::memcpy(bytes.data(), "TMN2", 4);
        putWord(bytes, 4, kFormatVersion);
        putWord(bytes, kMapCountOffset, 1);
        putWord(bytes, kMapAt, 0);
        // Each byte from the first block to the end holds its own offset, truncated to 8 bits.
        // This range covers the second record's head too, so the two record() calls must come
        // after this loop or the loop would overwrite their names and sizes.
        for (std::size_t k = kFirstBlock; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k);
        record(kFirstRecord, "amp_01", 16);
        record(kSecondRecord, "speaker_01", 24);
    }

    // Zeroes the name field, copies the name into it, and writes the block size in both words
    // after it. The second word is the one the "stored size past the end" case overwrites with
    // 2^30.
    void record(std::size_t at, const char* name, std::int32_t blockBytes) {
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kNameFieldSize, 0);
        std::memcpy(bytes.data() + at, name, std::strlen(name));
        putWord(bytes, at + kNameFieldSize, blockBytes);
        putWord(bytes, at + kNameFieldSize + 4, blockBytes);
    }
};

struct DiffCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> change;  // applied to a copy of the sample
    // Module positions in record order: 0 is the first record, 1 is the second.
    std::set<int> editedPositions;
    bool levelsEdited;
    bool onlyEdits;  // the answer
};

TEST(EditorChunkDiff, OnlyTheEditedPartsMayDiffer) {
    using S = SampleChunk;
    // Example: "mono word beside the levels" changes byte kInputLevelOffset + 8, past the two
    // level words at +0 and +4. So even with every module and the levels edited, the answer stays
    // false.
    const DiffCase cases[] = {
        {"unchanged", [](auto&) {}, {}, false, true},
        {"first module's block, first edited", [](auto& c) { c[S::kFirstBlock + 8] ^= 1; }, {0}, false, true},
        {"second module's last byte, second edited", [](auto& c) { c.back() ^= 1; }, {1}, false, true},
        {"first module's block, only the second edited", [](auto& c) { c[S::kFirstBlock] ^= 1; }, {1}, false, false},
        {"output level, levels edited", [](auto& c) { putWord(c, kInputLevelOffset + 4, 0x3f800000); }, {}, true, true},
        {"output level, a module edited",
         [](auto& c) { putWord(c, kInputLevelOffset + 4, 0x3f800000); },
         {0},
         false,
         false},
        {"mono word beside the levels", [](auto& c) { c[kInputLevelOffset + 8] = 1; }, {0, 1}, true, false},
        {"MIDI map entry", [](auto& c) { c[S::kMapAt + 4] = 7; }, {0, 1}, true, false},
        {"module replaced by another name", [](auto& c) { c[S::kSecondRecord] = 'x'; }, {0, 1}, true, false},
        {"one byte longer", [](auto& c) { c.push_back(0); }, {0, 1}, true, false},
        {"a record's stored size past the end",
         [](auto& c) { putWord(c, S::kSecondRecord + kNameFieldSize + 4, 1 << 30); },
         {0, 1},
         true,
         false},
    };
    const SampleChunk sample;
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case changes a fresh copy, so no case's change carries into the next.
        std::vector<std::uint8_t> now = sample.bytes;
        c.change(now);
        EXPECT_EQ(chunkDiffersOnlyInEdits(sample.bytes, now, c.editedPositions, c.levelsEdited), c.onlyEdits);
    }
}

TEST(EditorChunkDiff, ChunksThatDoNotParseAreNeverOnlyEdits) {
    const SampleChunk sample;
    // Both chunks are identical and everything counts as edited, so only parsing can make these
    // answers false.
    const std::vector<std::uint8_t> shortChunk(sample.bytes.begin(), sample.bytes.begin() + 40);
    EXPECT_FALSE(chunkDiffersOnlyInEdits(shortChunk, shortChunk, {}, true));
    std::vector<std::uint8_t> badMap = sample.bytes;
    // A map count of 2^28 entries, and below it -1, cannot describe this chunk's bytes.
    putWord(badMap, kMapCountOffset, 1 << 28);
    EXPECT_FALSE(chunkDiffersOnlyInEdits(badMap, badMap, {0, 1}, true));
    putWord(badMap, kMapCountOffset, -1);
    EXPECT_FALSE(chunkDiffersOnlyInEdits(badMap, badMap, {0, 1}, true));
    EXPECT_FALSE(chunkDiffersOnlyInEdits({}, {}, {}, false));
}

}  // namespace
}  // namespace tmn::test
