/*
 * Checks that analyserListSelection maps a numeric setting to an index in one of the analyser
 * lists, and returns -1 where no entry matches.
 */
#include "gui/models/analyser_lists.h"

#include <cmath>

#include <gtest/gtest.h>

namespace tmn {
namespace {

// A setting and the list entry it selects.
struct ListSelectionCase {
    std::span<const AnalyserListEntry> entries;
    double setting;
    int index;
};

TEST(AnalyserLists, SettingsSelectTheFirstEntryOfTheirIntegerPart) {
    // -1 is expected for 151.0 even though 150.9 still selects entry 2. It is also expected for
    // the most negative float, NaN, infinity and 4294967300, which is above the 32-bit unsigned
    // range.
    const ListSelectionCase cases[] = {
        {thdFrequencyEntries(), 150.0, 2},    {thdFrequencyEntries(), 150.9, 2},
        {thdFrequencyEntries(), 151.0, -1},   {thdLevelEntries(), -3.7, 4},
        {thdLevelEntries(), -0.5, 5},         {thdLevelEntries(), -3.4028235e38, -1},
        {thdHarmonicEntries(), 6.0, 5},       {thdHarmonicEntries(), 0.0, -1},
        {scopeFrequencyEntries(), 300.0, 3},  {scopeLevelEntries(), 0.0, 5},
        {scopeLevelEntries(), 50.2, 18},      {scopePeriodEntries(), 4.0, 3},
        {scopePeriodEntries(), 10.99, 9},     {scopePeriodEntries(), std::nan(""), -1},
        {scopePeriodEntries(), INFINITY, -1}, {scopePeriodEntries(), 4294967300.0, -1},
    };
    for (const ListSelectionCase& c : cases) {
        EXPECT_EQ(analyserListSelection(c.entries, c.setting), c.index) << c.setting;
    }
}

}  // namespace
}  // namespace tmn
