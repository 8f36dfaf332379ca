/*
 * Table tests for pure panel command rules. They cover which x positions count as a panel's face
 * and where a dragged panel lands for each kind of drop target. They also cover how many chooser
 * columns a width gives, which registry entries the chooser lists, and the text shown for a MIDI
 * event.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gui/models/panel_command_rules.h"

namespace tmn {
namespace {

TEST(PanelCommandRules, FaceAreaOnOrdinaryAndSplitterPanels) {
    struct FaceCase {
        int x;
        bool splitterPart;
        bool face;
    };
    // On an ordinary panel the face is x 32 to 718 inclusive, so 31 and 719 fall outside; on a
    // splitter part every tested x, edges included, counts as face.
    for (const FaceCase& c : {FaceCase{31, false, false}, FaceCase{32, false, true}, FaceCase{718, false, true},
                              FaceCase{719, false, false}, FaceCase{31, true, true}, FaceCase{32, true, true},
                              FaceCase{718, true, true}, FaceCase{719, true, true}}) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << (c.splitterPart ? " splitter" : ""));
        EXPECT_EQ(isFaceArea(c.x, c.splitterPart), c.face);
    }
}

TEST(PanelCommandRules, DropDestination) {
    using Kind = DropTarget::Kind;
    struct DropCase {
        const char* label;
        int from;
        DropTarget target;
        std::optional<int> to;
    };
    // The chain has 7 panels (the last argument). A header drop lands at 0 and an empty panel at
    // 6, while dropping on itself or on nothing gives no move. On a module panel at 2, parts 1 and
    // 2 land below it at 3 when coming from below, and part 1 lands at 2 when coming from above;
    // parts 0 and 3 from below land at 2.
    const std::vector<DropCase> cases = {
        {"header", 4, {Kind::chainHeader}, 0},
        {"empty panel", 1, {Kind::emptyPanel}, 6},
        {"itself", 3, {Kind::itself, 3}, std::nullopt},
        {"nothing", 3, {Kind::none}, std::nullopt},
        {"ordinary module from below", 5, {Kind::modulePanel, 2, 0}, 2},
        {"splitter A from below", 5, {Kind::modulePanel, 2, 1}, 3},
        {"splitter A from above", 1, {Kind::modulePanel, 2, 1}, 2},
        {"splitter B from below", 5, {Kind::modulePanel, 2, 2}, 3},
        {"splitter merge from below", 5, {Kind::modulePanel, 2, 3}, 2},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(dropDestination(c.from, c.target, 7), c.to);
    }
}

TEST(PanelCommandRules, ChooserColumnsAndEntries) {
    // Widths up to 809 give one column and 810 gives two. A width of 0 still gives one column.
    EXPECT_EQ(chooserColumnCount(809), 1);
    EXPECT_EQ(chooserColumnCount(810), 2);
    EXPECT_EQ(chooserColumnCount(0), 1);

    // Only entries whose second field matches the asked value and whose last field is true are
    // listed, so "b" (value 1) and "c" (false) are left out.
    std::vector<moduleCoreEntry> registry = {
        {"a", 5, nullptr, true},  {"b", 1, nullptr, true}, {"utl_splitter_merge", 5, nullptr, true},
        {"c", 5, nullptr, false}, {"d", 5, nullptr, true},
    };
    EXPECT_EQ(chooserEntries(registry, 5), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(chooserEntries(registry, 9), std::vector<int>{});
    EXPECT_TRUE(withholdSplitterMerge(registry));
    // withholdSplitterMerge changes what the chooser lists: after it answers true, index 2 is no
    // longer listed. Once that entry is erased, there is nothing to withhold and it answers false.
    EXPECT_EQ(chooserEntries(registry, 5), (std::vector<int>{0, 4}));
    registry.erase(registry.begin() + 2);
    EXPECT_FALSE(withholdSplitterMerge(registry));
}

TEST(PanelCommandRules, MidiEventText) {
    struct MidiTextCase {
        int status;
        int data1;
        const char* text;
    };
    // The named statuses show their first data byte in brackets. Any status of -1 gives empty text
    // whatever the data. Other statuses print both bytes in decimal: 0xB1 shows as 177.
    for (const MidiTextCase& c :
         {MidiTextCase{0x90, 60, "Note On (60)"}, MidiTextCase{0xB0, 7, "CC (7)"},
          MidiTextCase{0xC0, 3, "Program Change (3)"}, MidiTextCase{0xE0, 0, "Pitch Bend (0)"},
          MidiTextCase{-1, -1, ""}, MidiTextCase{-1, 7, ""}, MidiTextCase{0xB1, 7, "Status=177 (ByteA=7)"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(midiEventText(c.status, c.data1), c.text);
    }
}

}  // namespace
}  // namespace tmn
