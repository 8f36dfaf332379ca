#pragma once

#include <cstdint>
#include <set>
#include <span>

namespace tmn {

// Whether the chunk now differs from the chunk before only where parameter edits write: the level words when the
// levels were edited, and the preset blocks of the modules at the edited chain positions. Both chunks must have the
// same layout (size, MIDI map, every module record's head); a chunk that does not parse answers false.
bool chunkDiffersOnlyInEdits(std::span<const std::uint8_t> before, std::span<const std::uint8_t> now,
                             const std::set<int>& editedPositions, bool levelsEdited);

// The input and the output level a chunk holds; false for bytes shorter than a chunk's header.
struct ChunkLevels {
    float input;
    float output;
};
bool chunkLevels(std::span<const std::uint8_t> chunk, ChunkLevels& levels);

}  // namespace tmn
