#include "modules/tools/note_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tmn::test {
namespace {

// Entries at reference 440: frequency and name.
TEST(NoteTable, EntriesAtReference440) {
    NoteTable table(false);
    table.rebuild(440.0);
    const struct {
        int index;
        double frequency;
        const char* name;
    } rows[] = {
        {0, 27.5, "A 0"},    {3, 32.703, "C 0"}, {11, 51.913, "G# 0"}, {12, 55.0, "A 1"},
        {19, 82.407, "E 1"}, {24, 110.0, "A 2"}, {48, 440.0, "A 4"},   {95, 6644.875, "G# 7"},
    };
    for (const auto& row : rows) {
        EXPECT_NEAR(table.frequency(row.index), row.frequency, 1e-3) << row.index;
        EXPECT_STREQ(table.name(row.index), row.name) << row.index;
    }
    EXPECT_EQ(table.entries(), 96);
}

// Indexes outside the table read frequency 0 and the table's outside name; the multi tuner's entry 96 is "-" at 0 Hz.
TEST(NoteTable, IndexesOutsideTheTableReadNoNote) {
    NoteTable tuner(false);
    NoteTable multi(true);
    tuner.rebuild(440.0);
    multi.rebuild(440.0);
    EXPECT_EQ(multi.entries(), 97);
    for (int index : {-1, 96, 97, 1 << 30}) {
        EXPECT_STREQ(tuner.name(index), "") << index;
        EXPECT_STREQ(multi.name(index), "-") << index;
        EXPECT_EQ(tuner.frequency(index), 0.0) << index;
        EXPECT_EQ(multi.frequency(index), 0.0) << index;
    }
    EXPECT_STREQ(multi.name(95), "G# 7");
}

// Nearest note: below the first note is note 0, an exact middle goes to the lower note, above the last is none.
TEST(NoteTable, NearestNoteAndCents) {
    NoteTable table(false);
    table.rebuild(440.0);
    const double middle = 0.5 * (table.frequency(24) + table.frequency(25));
    const struct {
        double f;
        int note;
    } rows[] = {
        {10.0, 0},
        {27.5, 0},
        {110.0, 24},
        {middle, 24},
        {std::nextafter(middle, 1000.0), 25},
        {table.frequency(95), 95},
        {7000.0, -1},
        {NAN, -1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(table.nearestNote(row.f), row.note) << row.f;
    }
    EXPECT_NEAR(NoteTable::cents(440.0, 442.0), -7.851, 1e-3);
    EXPECT_NEAR(NoteTable::cents(440.0 * std::pow(2.0, 15.0 / 1200.0), 440.0), 15.0, 1e-9);
    EXPECT_EQ(NoteTable::cents(110.0, 110.0), 0.0);
}

// Frequencies follow the reference; names stay.
TEST(NoteTable, RebuildChangesFrequenciesOnly) {
    NoteTable table(false);
    table.rebuild(440.0);
    const std::string before = table.name(48);
    table.rebuild(442.0);
    EXPECT_NEAR(table.frequency(48), 442.0, 1e-9);
    EXPECT_EQ(table.name(48), before);
}

}  // namespace
}  // namespace tmn::test
