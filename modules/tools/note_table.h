#pragma once

#include <array>

namespace tmn {

// The chromatic notes the tuners measure against: 96 notes from the A of octave 0 (reference / 16) upwards, named
// "A 0", "A# 0", "B 0", "C 0", ... "G# 7" with the octave number changing at every A. The multi tuner's table has a
// 97th entry, "-" at frequency 0, for a string without a note.
// The names are built once at construction and never change, so a panel may read them from the GUI thread at any
// time without the lock. The frequencies change only in rebuild (GUI thread under engineLock) and are read by the
// audio thread under the same lock.
class NoteTable {
public:
    static constexpr int kNotes = 96;
    static constexpr int kNameBytes = 16;
    // The reference pitches of A a stored block may hold: an octave below and above 440 Hz.
    static constexpr double kLowestReference = 220.0;
    static constexpr double kHighestReference = 880.0;

    // withNoNoteEntry: the 97th entry "-" exists, and indexes outside the table are named "-" instead of "".
    explicit NoteTable(bool withNoNoteEntry) noexcept;

    // Frequency of note i = reference / 16 x (2^(1/12))^i. Never allocates.
    void rebuild(double reference) noexcept;

    // The entries: 96, or 97 with the no-note entry.
    int entries() const noexcept { return entryCount; }
    // A note's frequency in Hz: 0 for the no-note entry and for any index outside the table.
    double frequency(int index) const noexcept;
    // A zero-terminated name: "" (or "-" with the no-note entry) for any index outside the table.
    const char* name(int index) const noexcept;

    // The note nearest to f among the 96 notes: the first i with f <= frequency(i), or the one below it when that one
    // is at least as near (an exact middle goes to the lower note); -1 when f lies above the last note or is NaN.
    int nearestNote(double f) const noexcept;
    // 1200 x log2(f / noteFrequency): above 0 when f lies above the note.
    static double cents(double f, double noteFrequency) noexcept;

private:
    using Name = std::array<char, kNameBytes>;

    std::array<double, kNotes + 1> frequencies{};  // Hz, by note index; the no-note entry stays 0
    std::array<Name, kNotes + 1> names{};          // zero-terminated, by note index
    int entryCount;                                // 96 or 97
    const char* outsideName;                       // the name of an index outside the table
};

}  // namespace tmn
