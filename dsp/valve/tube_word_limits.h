#pragma once

#include <vector>

#include "dsp/valve/tube_parameters.h"

// The ranges of a valve stage's float words in which the stage runs with finite, bounded output: every type's
// defaults, the modules' settings and the tube dialog's slider ranges lie inside them. The stage itself takes any
// value; a record read from a stored block is limited to them first.
struct TubeWordRange {
    int word;       // word number in TubeParameters
    float minimum;  // lowest value the stage runs with
    float maximum;  // highest value the stage runs with
};

// Limits each ranged word of the record (finite values; non-finite words are the reader's to replace), the plate load
// further to its valve class's span (a triode's 20 to 500 kilohms, a pentode's 0.25 to 40), and gives a configuration
// word other than 0, 2 and 3 the type's default (0 for a triode, 2 for a pentode); answers the byte offsets inside
// the record of the words it changed, in ascending order. Any thread.
std::vector<int> limitTubeWords(TubeParameters& record);

// The ranged words, by ascending word number (the plate load's range spans both classes').
const std::vector<TubeWordRange>& tubeWordRanges();
