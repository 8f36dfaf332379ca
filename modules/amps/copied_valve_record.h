#pragma once

#include <initializer_list>

#include "modules/family/preset_layout.h"

namespace tmn {

// The coded defaults of a valve record that starts as a copy of another finished record: the source's type and words,
// then the copy's own words. A word the source already writes takes the copy's value in place, which writes the same
// bytes as writing it twice and keeps the list within its bound.
constexpr TubeDefaults copiedValveRecord(const TubeDefaults& source, std::initializer_list<TubeWord> own) {
    TubeDefaults copy = source;
    for (const TubeWord& word : own) {
        int k = 0;
        while (k < copy.wordCount && copy.words[k].word != word.word) {
            ++k;
        }
        copy.words[k] = word;
        if (k == copy.wordCount) {
            ++copy.wordCount;
        }
    }
    return copy;
}

}  // namespace tmn
