#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "modules/family/preset_layout.h"

namespace tmn::test {

// What the float word at the offset of a block with finite words holds once the block is read: every word limited to
// its range, a valve record's words to what its stage runs with.
inline float readBackWord(PresetLayout layout, std::vector<std::uint8_t> block, int offset,
                          const ParameterRowLookup& rowOf) {
    limitStoredWords(layout, block, rowOf);
    limitTubeRecords(layout, block);
    float value;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

}  // namespace tmn::test
