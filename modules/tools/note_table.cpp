/*
 * Builds the fixed note names once and recomputes the 96 equal-tempered frequencies from a
 * reference A on each rebuild. Lookups map out-of-range indexes to 0 Hz or to the outside name,
 * and nearestNote scans the ascending frequencies.
 */
#include "modules/tools/note_table.h"

#include <cmath>
#include <cstdio>

namespace tmn {

namespace {

constexpr const char* kPitchNames[12] = {"A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"};

}  // namespace

NoteTable::NoteTable(bool withNoNoteEntry) noexcept
    : entryCount(withNoNoteEntry ? kNotes + 1 : kNotes), outsideName(withNoNoteEntry ? "-" : "") {
    for (int i = 0; i < kNotes; ++i) {
        // i % 12 picks the pitch starting at A and i / 12 gives the octave, so index 3 is "C 0"
        // and index 12 is "A 1".
        std::snprintf(names[std::size_t(i)].data(), kNameBytes, "%s %d", kPitchNames[i % 12], i / 12);
    }
    std::snprintf(names[kNotes].data(), kNameBytes, "%s", outsideName);
}

void NoteTable::rebuild(double reference) noexcept {
    const double semitone = std::pow(2.0, 1.0 / 12.0);
    for (int i = 0; i < kNotes; ++i) {
        // With reference 440, note 0 is 27.5 Hz and note 48 is 27.5 x 2^4 = 440 Hz.
        frequencies[std::size_t(i)] = reference / 16.0 * std::pow(semitone, i);
    }
}

double NoteTable::frequency(int index) const noexcept {
    return index >= 0 && index < entryCount ? frequencies[std::size_t(index)] : 0.0;
}

const char* NoteTable::name(int index) const noexcept {
    return index >= 0 && index < entryCount ? names[std::size_t(index)].data() : outsideName;
}

int NoteTable::nearestNote(double f) const noexcept {
    for (int i = 0; i < kNotes; ++i) {
        if (f <= frequencies[std::size_t(i)]) {
            if (i == 0) {
                return 0;
            }
            const double below = std::fabs(frequencies[std::size_t(i - 1)] - f);
            const double above = std::fabs(frequencies[std::size_t(i)] - f);
            // With reference 440, f = 450 stops at note 49 (466.16 Hz); below = 10 is not greater
            // than above = 16.16, so note 48 is returned.
            return below > above ? i : i - 1;
        }
    }
    return -1;
}

double NoteTable::cents(double f, double noteFrequency) noexcept { return 1200.0 * std::log2(f / noteFrequency); }

}  // namespace tmn
