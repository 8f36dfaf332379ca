#pragma once

#include <span>

#include "modules/family/preset_layout.h"

namespace tmn {

// A word of a building block's stored record and the range a read limits it to.
struct RecordWordRange {
    int offset;       // bytes from the start of the record
    WordRange range;  // what the building block runs with
};

// The ranges of the words of a record kind that its building block reads, by ascending offset; empty for a kind
// without records. Every coded default, every value a dialog writes and every template lies inside them. Any thread.
std::span<const RecordWordRange> recordWordRanges(FieldType kind);

// Limits each finite float word of a genfilter record to its range (a non-finite word is left to the filter, which
// takes its default for it). Any thread.
void limitGenfilterRecord(GenfilterSettings& record) noexcept;

}  // namespace tmn
