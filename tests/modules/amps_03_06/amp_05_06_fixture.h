#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <vector>

#include "dsp/valve/tube.h"
#include "dsp/valve/tube_parameters.h"
#include "modules/family/layout_module.h"
#include "modules/family/preset_layout.h"

// Checks shared by the amp_05 and amp_06 tests: records at their offsets and valve records built from their type
// defaults and listed words. Test thread only.
namespace tmn::test {

// A word of a valve record as the module's table lists it.
struct ListedWord {
    int word;
    float value;
    bool isInt = false;
};

inline void putWord(TubeParameters& record, const ListedWord& listed) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(&record) + 4 * listed.word;
    if (listed.isInt) {
        const auto value = static_cast<std::int32_t>(listed.value);
        std::memcpy(bytes, &value, 4);
    } else {
        std::memcpy(bytes, &listed.value, 4);
    }
}

// The type's defaults, then the listed words in order.
inline TubeParameters tubeRecordOf(std::int32_t type, std::initializer_list<ListedWord> words) {
    TubeParameters record{};
    qwxTube::loadTypeDefaults(&record, type);
    for (const ListedWord& word : words) {
        putWord(record, word);
    }
    return record;
}

inline void expectStoredTube(LayoutModule& module, int offset, const TubeParameters& expected) {
    const auto* stored = module.record<TubeParameters>(offset);
    ASSERT_NE(stored, nullptr) << offset;
    EXPECT_EQ(std::memcmp(stored, &expected, sizeof expected), 0) << "valve record at " << offset;
}

struct RecordAt {
    int offset;
    FieldType type;
};

// Each record answers at its offset, and the valve records' live stages are the module's stages in record order.
inline void expectRecordAccess(LayoutModule& module, std::span<const RecordAt> records,
                               std::span<const int> tubeOffsets, const qwxTube* firstStage) {
    for (const RecordAt& record : records) {
        EXPECT_NE(findRecord(module.presetLayout(), record.offset, record.type), nullptr) << record.offset;
    }
    for (std::size_t k = 0; k < tubeOffsets.size(); ++k) {
        EXPECT_EQ(module.liveTube(tubeOffsets[k]), firstStage + k) << "stage at " << tubeOffsets[k];
        EXPECT_EQ(module.liveObjects(tubeOffsets[k]).tubeCount, 1) << tubeOffsets[k];
    }
    EXPECT_EQ(module.liveTube(tubeOffsets[0] + 4), nullptr) << "an offset inside a record";
}

}  // namespace tmn::test
