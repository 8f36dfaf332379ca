#pragma once

#include <algorithm>

#include "dsp/valve/tube_parameters.h"
#include "dsp/valve/tube_word_limits.h"
#include "modules/family/preset_layout.h"

namespace tmn::test {

// What a finite float word at the offset of a stored block holds once read: a ranged word of a valve record limited
// to its range, any other word as stored.
inline float readBackWord(PresetLayout layout, int offset, float stored) {
    for (const LayoutField& field : layout) {
        const int inside = offset - field.offset;
        if (field.type != FieldType::Tube || inside < 0 || inside >= static_cast<int>(sizeof(TubeParameters))) {
            continue;
        }
        for (const TubeWordRange& range : tubeWordRanges()) {
            if (4 * range.word == inside) {
                return std::clamp(stored, range.minimum, range.maximum);
            }
        }
    }
    return stored;
}

}  // namespace tmn::test
