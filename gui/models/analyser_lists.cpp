/*
 * Holds the fixed entries of the analysers' drop-down lists and maps a setting back to the row
 * that shows it.
 */
#include "gui/models/analyser_lists.h"

#include <cmath>
#include <limits>

namespace tmn {

namespace {

constexpr AnalyserListEntry kScopeFrequencies[] = {
    {"50 Hz", 50},     {"100 Hz", 100},   {"150 Hz", 150},   {"300 Hz", 300},   {"600 Hz", 600},
    {"1000 Hz", 1000}, {"1500 Hz", 1500}, {"2000 Hz", 2000}, {"5000 Hz", 5000},
};
constexpr AnalyserListEntry kScopeLevels[] = {
    {"-24 dB", -24}, {"-12 dB", -12}, {"-9 dB", -9}, {"-6 dB", -6}, {"-3 dB", -3}, {"0 dB", 0},   {"3 dB", 3},
    {"6 dB", 6},     {"9 dB", 9},     {"12 dB", 12}, {"15 dB", 15}, {"18 dB", 18}, {"21 dB", 21}, {"24 dB", 24},
    {"32 dB", 32},   {"35 dB", 35},   {"38 dB", 38}, {"44 dB", 44}, {"50 dB", 50},
};
constexpr AnalyserListEntry kScopePeriods[] = {
    {"1 period", 1},  {"2 periods", 2}, {"3 periods", 3}, {"4 periods", 4}, {"5 periods", 5},
    {"6 periods", 6}, {"7 periods", 7}, {"8 periods", 8}, {"9 periods", 9}, {"10 periods", 10},
};
constexpr AnalyserListEntry kThdLevels[] = {
    {"-64 dB", -64}, {"-48 dB", -48}, {"-16 dB", -16}, {"-8 dB", -8}, {"-3 dB", -3}, {"0 dB", 0},
    {"3 dB", 3},     {"8 dB", 8},     {"16 dB", 16},   {"48 dB", 48}, {"64 dB", 64},
};
constexpr AnalyserListEntry kThdHarmonics[] = {
    {"1 harmonic", 1},  {"2 harmonics", 2},   {"3 harmonics", 3},   {"4 harmonics", 4},
    {"5 harmonics", 5}, {"6 harmonics", 6},   {"7 harmonics", 7},   {"8 harmonics", 8},
    {"9 harmonics", 9}, {"10 harmonics", 10}, {"11 harmonics", 11}, {"12 harmonics", 12},
};

}  // namespace

std::span<const AnalyserListEntry> scopeFrequencyEntries() { return kScopeFrequencies; }
std::span<const AnalyserListEntry> scopeLevelEntries() { return kScopeLevels; }
std::span<const AnalyserListEntry> scopePeriodEntries() { return kScopePeriods; }
// The THD frequency list shares the scope frequency table.
std::span<const AnalyserListEntry> thdFrequencyEntries() { return kScopeFrequencies; }
std::span<const AnalyserListEntry> thdLevelEntries() { return kThdLevels; }
std::span<const AnalyserListEntry> thdHarmonicEntries() { return kThdHarmonics; }

int analyserListSelection(std::span<const AnalyserListEntry> entries, double setting) {
    // Truncates toward zero, so 3.9 selects "3 dB" (row 6 of the scope levels) and -3.5 selects
    // "-3 dB" (row 4).
    const double whole = std::trunc(setting);
    // NaN fails both comparisons, and infinities or values such as 1e10 fall outside the range, so
    // each gives -1. Checking first keeps the int cast below defined.
    if (!(whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())) return -1;
    // A linear search that answers the first match, so equal values later in a table are never
    // selected.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].value == static_cast<int>(whole)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace tmn
