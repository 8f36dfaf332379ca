#pragma once

#include <span>
#include <string>

namespace tmn {

// One entry of an analyser's drop-down list: its text and the value it sets.
struct AnalyserListEntry {
    const char* label;
    int value;
};

// The analysers' lists, in order.
std::span<const AnalyserListEntry> scopeFrequencyEntries();
std::span<const AnalyserListEntry> scopeLevelEntries();
std::span<const AnalyserListEntry> scopePeriodEntries();
std::span<const AnalyserListEntry> thdFrequencyEntries();
std::span<const AnalyserListEntry> thdLevelEntries();
std::span<const AnalyserListEntry> thdHarmonicEntries();

// The first entry whose value equals the integer part of the setting, or -1 when none does (also for a setting that
// is not finite or lies beyond the int range). Any thread.
int analyserListSelection(std::span<const AnalyserListEntry> entries, double setting);

}  // namespace tmn
