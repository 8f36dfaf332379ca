/*
 * Drives PreferenceSelection over a qwxPref holding five records of mixed types and categories. It
 * checks how records are grouped by category, how the selected one reads out as a
 * PreferenceRecordView, and how switch, text and colour writes reach the stored bytes. Selections
 * are store indices and writes pass through to the store, so each check reads the record back with
 * withRecord. Refused writes are checked against a full byte snapshot of the store.
 */
#include "live/core/preference_selection.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/live/core/preference_record_builder.h"

namespace tmn::test {
namespace {

// Only its address matters: it is compared with the view's panelFactory.
void* selectionTestPanel(void*) { return nullptr; }

std::vector<uint8_t> storedBytes(qwxPref& store, std::size_t index) {
    std::vector<uint8_t> bytes;
    // The callback gets a span into the stored record; copying it out keeps the bytes after the
    // callback returns.
    store.withRecord(index, [&bytes](std::span<uint8_t> record, qwxPref::PanelFactory) {
        bytes.assign(record.begin(), record.end());
    });
    return bytes;
}

std::vector<std::string> entryLabels(const std::vector<PreferenceListEntry>& entries) {
    std::vector<std::string> labels;
    for (const PreferenceListEntry& entry : entries) labels.push_back(entry.label);
    return labels;
}

std::vector<std::size_t> entryIndices(const std::vector<PreferenceListEntry>& entries) {
    std::vector<std::size_t> indices;
    for (const PreferenceListEntry& entry : entries) indices.push_back(entry.index);
    return indices;
}

// Records 0..4: an integer made by the store (category 0), then a switch (category 3), a colour record of exactly
// 1683 bytes (category 3, editor kind 5), a text (category 0) and a kind-6 record with a panel function (category -2).
class PreferenceSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Goes through the store's own integer path, unlike the four records below, which are
        // appended as raw bytes.
        store.addInt("midi channel", "MIDI channel", "Channel of the pedal", 5, "1 to 16");
        ASSERT_TRUE(store.appendRecord(preferenceRecordBytes(
            {.valueType = PreferenceType::Switch, .editorKind = 4, .label = "Bypass", .category = 3, .hint = "On"})));
        ASSERT_TRUE(store.appendRecord(preferenceRecordBytes(
            {.valueType = PreferenceType::Colour, .editorKind = 5, .label = "Colour", .category = 3}, 0x40)));
        ASSERT_TRUE(store.appendRecord(
            preferenceRecordBytes({.valueType = PreferenceType::Text, .editorKind = 2, .label = "Name"})));
        ASSERT_TRUE(store.appendRecord(
            preferenceRecordBytes(
                {.valueType = PreferenceType::Integer, .editorKind = 6, .label = "Panel", .category = -2}),
            selectionTestPanel));
    }

    // A snapshot of every record in store order, compared whole to prove a refused write touched
    // nothing.
    std::vector<std::vector<uint8_t>> allBytes() {
        std::vector<std::vector<uint8_t>> all;
        for (std::size_t i = 0; i < store.recordCount(); ++i) all.push_back(storedBytes(store, i));
        return all;
    }

    qwxPref store;
    // Declared after store, so the store exists before the selection binds to it.
    PreferenceSelection selection{store};
};

TEST_F(PreferenceSelectionTest, CategoriesAndTheirRecordsInStoreOrder) {
    // Categories come out ascending with duplicates merged: records 1 and 2 share category 3, and
    // records 0 and 3 share category 0.
    EXPECT_EQ(selection.categories(), (std::vector<int32_t>{-2, 0, 3}));
    EXPECT_EQ(entryLabels(selection.recordsOf(0)), (std::vector<std::string>{"MIDI channel", "Name"}));
    EXPECT_EQ(entryIndices(selection.recordsOf(0)), (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(entryIndices(selection.recordsOf(3)), (std::vector<std::size_t>{1, 2}));
    EXPECT_TRUE(selection.recordsOf(7).empty());
    qwxPref empty;
    EXPECT_TRUE(PreferenceSelection(empty).categories().empty());
}

TEST_F(PreferenceSelectionTest, SelectedRecordReadsOut) {
    selection.select(0);
    std::optional<PreferenceRecordView> view = selection.selected();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->index, 0u);
    EXPECT_EQ(view->label, "MIDI channel");
    EXPECT_EQ(view->description, "Channel of the pedal");
    EXPECT_EQ(view->hint, "1 to 16");
    EXPECT_EQ(view->category, 0);
    EXPECT_EQ(view->valueType, PreferenceType::Integer);
    // The record made by addInt carries no editor, although it holds an integer.
    EXPECT_EQ(view->editorKind, PreferenceEditor::None);
    EXPECT_EQ(view->valueText, "5");
    EXPECT_FALSE(view->switchOn);
    EXPECT_FALSE(view->colour);
    EXPECT_EQ(view->panelFactory, nullptr);

    selection.select(2);
    view = selection.selected();
    // The record was filled with 0x40, so the colour's red byte reads 0x40; a colour has no value
    // text.
    ASSERT_TRUE(view && view->colour);
    EXPECT_EQ(view->colour->red, 0x40);
    EXPECT_EQ(view->valueText, "");

    selection.select(4);
    view = selection.selected();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->panelFactory, &selectionTestPanel);
}

TEST_F(PreferenceSelectionTest, WritesReachTheSelectedRecordOnly) {
    selection.select(0);
    // The text overflows int32 and saturates to INT32_MAX.
    EXPECT_TRUE(selection.apply("99999999999"));
    EXPECT_EQ(store.getInt("midi channel", 0), INT32_MAX);
    EXPECT_TRUE(selection.setSwitch(true));
    // A switch write is also accepted on an integer record, storing 2006 for on.
    EXPECT_EQ(store.getInt("midi channel", 0), 2006);

    selection.select(1);
    EXPECT_TRUE(selection.setSwitch(true));
    EXPECT_TRUE(selection.selected()->switchOn);
    EXPECT_TRUE(selection.apply("0"));
    // On a switch record, the text "0" writes 0.
    EXPECT_EQ(preferenceValueAs<int32_t>(storedBytes(store, 1)), 0);

    selection.select(2);
    // The colour is three bytes starting at offset 1680 of the 1683-byte record, so it fills the
    // record to its last byte.
    EXPECT_TRUE(selection.setColour({1, 2, 3}));
    const std::vector<uint8_t> colour = storedBytes(store, 2);
    ASSERT_EQ(colour.size(), 1683u);
    EXPECT_EQ(colour[1680], 1);
    EXPECT_EQ(colour[1682], 3);

    selection.select(3);
    EXPECT_TRUE(selection.apply("Foot switch"));
    EXPECT_EQ(selection.selected()->valueText, "Foot switch");
}

struct RefusedWriteCase {
    const char* name;
    std::optional<std::size_t> selected;
};

TEST_F(PreferenceSelectionTest, NoSelectionOrWrongTypeWritesNothing) {
    // The snapshot is taken once, and every case must leave it intact.
    const std::vector<std::vector<uint8_t>> before = allBytes();
    for (const RefusedWriteCase c :
         {RefusedWriteCase{"no selection", std::nullopt}, RefusedWriteCase{"position past the store", 5},
          RefusedWriteCase{"colour record: no switch, no text", 2}}) {
        SCOPED_TRACE(c.name);
        // Clearing first keeps the previous case's selection from leaking into this one.
        selection.clearSelection();
        if (c.selected) selection.select(*c.selected);
        EXPECT_FALSE(selection.setSwitch(true));
        EXPECT_FALSE(selection.apply("1"));
        // The colour record stays selected and still gives a view, so only its switch and text
        // writes are checked as refused. A position past the store gives no view at all.
        if (!c.selected || *c.selected != 2) {
            EXPECT_FALSE(selection.selected());
            EXPECT_FALSE(selection.setColour({9, 9, 9}));
        }
        EXPECT_TRUE(allBytes() == before);
    }
    // The switch record refuses a colour write.
    selection.select(1);
    EXPECT_FALSE(selection.setColour({9, 9, 9}));
    EXPECT_TRUE(allBytes() == before);
}

}  // namespace
}  // namespace tmn::test
