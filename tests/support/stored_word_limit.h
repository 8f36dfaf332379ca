#pragma once

#include <algorithm>

#include "modules/family/preset_layout.h"

namespace tmn::test {

// What a finite float word at the offset of a stored block holds once read: limited to its range where a read
// limits it, as stored otherwise.
inline float readBackWord(PresetLayout layout, int offset, float stored, const ParameterRowLookup& rowOf) {
    for (const StoredWord& word : storedWords(layout, rowOf)) {
        if (word.offset == offset && word.limited) {
            return static_cast<float>(std::clamp(static_cast<double>(stored), word.range.minimum, word.range.maximum));
        }
    }
    return stored;
}

}  // namespace tmn::test
