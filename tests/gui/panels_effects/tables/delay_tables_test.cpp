#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/panels/tables/delay_taps.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/effects/delay2.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

std::vector<std::string> namesOf(std::span<const char* const> names) { return {names.begin(), names.end()}; }

// What a panel removes and registers for each tap count: the taps from the last one down, each knob before its
// label, and two filters per existing tap, one column each; counts beyond the face's are limited to it.
TEST(DelayTables, TapLayoutFollowsTheTapCount) {
    struct TapLayoutCase {
        int taps;
        std::vector<std::string> removed;
        std::size_t filterRows;
        int endColumn;
    };
    const TapLayoutCase cases[] = {
        {4, {}, 8, 5},
        {3, {"IDS_TAP3", "ID_QWXSTATICTEXT4"}, 6, 4},
        {2, {"IDS_TAP3", "ID_QWXSTATICTEXT4", "IDS_TAP2", "ID_QWXSTATICTEXT3"}, 4, 3},
        {1, {"IDS_TAP3", "ID_QWXSTATICTEXT4", "IDS_TAP2", "ID_QWXSTATICTEXT3", "IDS_TAP1", "ID_QWXSTATICTEXT2"}, 2, 2},
        {0,
         {"IDS_TAP3", "ID_QWXSTATICTEXT4", "IDS_TAP2", "ID_QWXSTATICTEXT3", "IDS_TAP1", "ID_QWXSTATICTEXT2",
          "IDS_TAP_DIRECT", "ID_QWXSTATICTEXT1"},
         0,
         0},
        {-3,
         {"IDS_TAP3", "ID_QWXSTATICTEXT4", "IDS_TAP2", "ID_QWXSTATICTEXT3", "IDS_TAP1", "ID_QWXSTATICTEXT2",
          "IDS_TAP_DIRECT", "ID_QWXSTATICTEXT1"},
         0,
         0},
        {9, {}, 8, 5},
    };
    for (const TapLayoutCase& c : cases) {
        SCOPED_TRACE(c.taps);
        EXPECT_EQ(namesOf(panels::removedTapControls(c.taps)), c.removed);
        const std::span<const panels::TweakRow> rows = panels::tapFilterRows(c.taps);
        ASSERT_EQ(rows.size(), c.filterRows);
        for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].column, static_cast<int>(k / 2) + 1) << k;
        EXPECT_EQ(panels::tapEndColumn(c.taps), c.endColumn);
    }
}

// Each tap's filters are its low pass and its high pass at the offsets of the block, and the labels follow the taps.
TEST(DelayTables, TapFiltersAreEachTapsLowAndHighPass) {
    const int offsets[] = {28, 208, 64, 244, 100, 280, 136, 316};
    const char* labels[] = {"Direct tap filter (1st)", "Direct tap filter (2nd)", "Tap 1 filter (1st)",
                            "Tap 1 filter (2nd)",      "Tap 2 filter (1st)",      "Tap 2 filter (2nd)",
                            "Tap 3 filter (1st)",      "Tap 3 filter (2nd)"};
    const std::span<const panels::TweakRow> rows = panels::tapFilterRows(4);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].kind, panels::TweakKind::Filter);
        EXPECT_EQ(rows[k].recordOffset, offsets[k]);
        EXPECT_STREQ(rows[k].label, labels[k]);
        EXPECT_EQ(rows[k].live, 1);
        EXPECT_EQ(rows[k].options, 0);
    }
}

// delay and delay2 share one resource and their rows; delay offers 8 filters, delay2 4, as their modules' tap counts
// say; delay2's face leaves out what its panel removes. The labels of the tap knobs are the skin texts the panel
// removes with them; the tap button is momentary and sends the tap.
TEST(DelayTables, BothDelayFacesShareOneResource) {
    const panels::PanelSpec& four = panels::delayGuiSpec();
    const panels::PanelSpec& two = panels::delay2GuiSpec();
    EXPECT_EQ(four.resource, "IDS_DELAY_GUI");
    EXPECT_EQ(two.resource, "IDS_DELAY_GUI");
    EXPECT_EQ(four.background, "delay_background.jpg");
    EXPECT_EQ(two.background, "delay2_background.jpg");
    EXPECT_EQ(four.controls.data(), two.controls.data());
    EXPECT_EQ(four.tweaks.size(), 8u);
    EXPECT_EQ(two.tweaks.size(), 4u);
    TestEngine engine;
    delay echo(&engine);
    delay2 shortEcho(&engine);
    EXPECT_EQ(namesOf(four.removedControls), namesOf(panels::removedTapControls(echo.tapCount())));
    EXPECT_EQ(namesOf(two.removedControls), namesOf(panels::removedTapControls(shortEcho.tapCount())));
    EXPECT_EQ(four.tweaks.size(), panels::tapFilterRows(echo.tapCount()).size());
    EXPECT_EQ(two.tweaks.size(), panels::tapFilterRows(shortEcho.tapCount()).size());

    const int ids[] = {190, 191, 192, 193, 194, 142, 144, 141, 196, 197};
    ASSERT_EQ(four.controls.size(), std::size(ids));
    for (std::size_t k = 0; k < std::size(ids); ++k) EXPECT_EQ(four.controls[k].parameterId, ids[k]) << k;
    for (std::size_t tap = 0; tap < panels::kDelayTapControls.size(); ++tap) {
        const panels::ControlRow& knob = four.controls[tap + 1];
        EXPECT_STREQ(knob.resource, panels::kDelayTapControls[tap].knob);
        EXPECT_STREQ(knob.captionResource, panels::kDelayTapControls[tap].label);
    }
    const panels::ControlRow& tap = four.controls.back();
    EXPECT_STREQ(tap.resource, "IDS_TAP");
    EXPECT_EQ(tap.binding, panels::Binding::Action);
    EXPECT_EQ(four.controls[8].binding, panels::Binding::Switch);
}

}  // namespace
}  // namespace tmn::test
