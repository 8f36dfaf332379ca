/*
 * Compares two preset chunks region by region: the header without its level words, the MIDI map,
 * then each module record's head and block in chain order. Every byte must match except the levels
 * when levelsEdited is set and the blocks at the edited positions. chunkLevels reads the two level
 * floats out of a chunk's header.
 */
#include "plugin/editor_chunk_diff.h"

#include <cstring>

#include "engine/state/preset_chunk_layout.h"

namespace tmn {
namespace {

using namespace tmn::chunk;

constexpr std::size_t kLevelBytes = 8;                        // the input and the output level, one float each
constexpr std::size_t kBlockSizeOffset = kNameFieldSize + 4;  // a record head's stored size

bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t from, std::size_t count) {
    return std::memcmp(a.data() + from, b.data() + from, count) == 0;
}

std::int32_t wordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::int32_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return word;
}

}  // namespace

bool chunkDiffersOnlyInEdits(std::span<const std::uint8_t> before, std::span<const std::uint8_t> now,
                             const std::set<int>& editedPositions, bool levelsEdited) {
    const std::size_t size = now.size();
    if (before.size() != size || size < kHeaderSize) return false;
    // The header is compared in the pieces before and after the levels, so that only the level
    // bytes can be skipped.
    if (!sameBytes(before, now, 0, kInputLevelOffset)) return false;
    if (!levelsEdited && !sameBytes(before, now, kInputLevelOffset, kLevelBytes)) return false;
    const std::size_t afterLevels = kInputLevelOffset + kLevelBytes;
    if (!sameBytes(before, now, afterLevels, kHeaderSize - afterLevels)) return false;
    const std::int32_t mapCount = wordAt(now, kMapCountOffset);
    // A negative count, or one whose map would run past the chunk, makes the chunk unparseable.
    if (mapCount < 0 || static_cast<std::size_t>(mapCount) > (size - kHeaderSize) / kMapEntrySize) return false;
    std::size_t at = kHeaderSize + kMapEntrySize * static_cast<std::size_t>(mapCount);
    if (!sameBytes(before, now, kHeaderSize, at - kHeaderSize)) return false;
    for (int position = 0; at < size; ++position) {
        // Because the record heads must match, the stored sizes match too, so walking by now's
        // sizes steps through the same records in before.
        if (size - at < kRecordHeadSize || !sameBytes(before, now, at, kRecordHeadSize)) return false;
        const std::int32_t stored = wordAt(now, at + kBlockSizeOffset);
        at += kRecordHeadSize;
        // A block longer than the bytes left, or a trailing head shorter than kRecordHeadSize,
        // ends the walk with false.
        if (stored < 0 || static_cast<std::size_t>(stored) > size - at) return false;
        if (!editedPositions.contains(position) && !sameBytes(before, now, at, static_cast<std::size_t>(stored)))
            return false;
        at += static_cast<std::size_t>(stored);
    }
    return true;
}

bool chunkLevels(std::span<const std::uint8_t> chunk, ChunkLevels& levels) {
    if (chunk.size() < kHeaderSize) return false;
    std::memcpy(&levels.input, chunk.data() + kInputLevelOffset, sizeof levels.input);
    std::memcpy(&levels.output, chunk.data() + kOutputLevelOffset, sizeof levels.output);
    return true;
}

}  // namespace tmn
