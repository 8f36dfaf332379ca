/*
 * Tests DropDownModel, which holds an editable drop-down's items and selection, its measured
 * layout, the caret and text selection within the selected item, and its hit zones. The drawing
 * functions that paint it into a qwxBitmap are tested too. Most editing cases start from
 * editing(), which measures the model so that presses take effect, and give pixel x positions that
 * cell converts from character cells. Each case checks the edited text, cursor, selection length
 * and scroll start together. The drawing tests compare every pixel of a grey buffer with the
 * grey's inverse.
 */
#include <climits>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "gui/models/drop_down_drawing.h"
#include "gui/models/drop_down_model.h"

namespace tmn::test {
namespace {

// An editable 240 x 22 drop-down with 8 x 14 characters: number square 22, text x 30, 170 pixels, 21 cells.
DropDownModel editing(const std::u32string& text) {
    // Item 0 stays fixed beside the edited item, so each case can check that only the selected
    // item's text changes.
    DropDownModel model;
    model.addItem(U"Clean", 1);
    model.addItem(text, 7);
    model.setEditable(true);
    // Presses and drags are ignored until measure has run, so it comes before any case's steps.
    model.measure(240, 22, 8, 14);
    model.select(1);
    return model;
}

// The x of character cell c's left edge.
int cell(int c) { return 30 + 8 * c; }

// cursor is the left edge of the selection and selection is a positive length to its right,
// whichever way the drag went. scroll is the first visible cell, and 21 cells are visible.
TEST(DropDownModel, EditingCases) {
    struct Case {
        const char* name;
        std::u32string text;
        std::function<void(DropDownModel&)> steps;
        std::u32string edited;
        int cursor;
        int selection;
        int scroll;
    };
    const std::u32string thirty = U"abcdefghijklmnopqrstuvwxyz0123";
    const Case cases[] = {
        {"typing at 0 inserts before the text", U"Lead", [](auto& m) { m.insert(U'a'); }, U"aLead", 1, 0, 0},
        {"a non-ASCII character is one character", U"Lead",
         [](auto& m) {
             m.end();
             m.insert(U'\u00E9');
         },
         U"Lead\u00E9", 5, 0, 0},
        {"Backspace at 0 does nothing", U"Lead", [](auto& m) { m.deleteBackward(); }, U"Lead", 0, 0, 0},
        {"Backspace at the end removes the last", U"Lead",
         [](auto& m) {
             m.end();
             m.deleteBackward();
         },
         U"Lea", 3, 0, 0},
        {"Delete at 0 removes the first", U"Lead", [](auto& m) { m.deleteForward(); }, U"ead", 0, 0, 0},
        {"Delete at the end removes nothing", U"Lead",
         [](auto& m) {
             m.end();
             m.deleteForward();
         },
         U"Lead", 4, 0, 0},
        {"Delete on an empty text", U"", [](auto& m) { m.deleteForward(); }, U"", 0, 0, 0},
        {"a drag to the right selects from the press", U"Crunch",
         [](auto& m) {
             m.pressText(cell(1));
             m.dragText(cell(4));
         },
         U"Crunch", 1, 3, 0},
        {"a drag to the left grows the selection leftward", U"Crunch",
         [](auto& m) {
             m.pressText(cell(4));
             m.dragText(cell(1));
         },
         U"Crunch", 1, 3, 0},
        {"typing replaces the selection", U"Crunch",
         [](auto& m) {
             m.pressText(cell(1));
             m.dragText(cell(4));
             // Replaces "run", cells 1..3, with X and leaves the cursor after it, at 2.
             m.insert(U'X');
         },
         U"CXch", 2, 0, 0},
        {"Backspace removes the selection", U"Crunch",
         [](auto& m) {
             m.pressText(cell(1));
             m.dragText(cell(4));
             m.deleteBackward();
         },
         U"Cch", 1, 0, 0},
        {"Delete removes the selection", U"Crunch",
         [](auto& m) {
             m.pressText(cell(1));
             m.dragText(cell(4));
             m.deleteForward();
         },
         U"Cch", 1, 0, 0},
        {"Home keeps the selection length", U"Crunch",
         [](auto& m) {
             m.pressText(cell(1));
             m.dragText(cell(4));
             // Moves the cursor to 0 but keeps the length of 3, which now covers cells 0..2.
             m.home();
         },
         U"Crunch", 0, 3, 0},
        {"End then Delete with a selection past the end removes nothing", U"Crunch",
         [](auto& m) {
             m.pressText(cell(1));
             m.dragText(cell(4));
             // From cursor 6, the kept length of 3 would reach past the text. Delete then removes
             // nothing, and the selection drops to 0.
             m.end();
             m.deleteForward();
         },
         U"Crunch", 6, 0, 0},
        {"Left ends the selection", U"Crunch",
         [](auto& m) {
             m.pressText(cell(1));
             m.dragText(cell(4));
             // Left from a selection starting at 1 moves the cursor to 0 and clears the selection.
             m.left();
         },
         U"Crunch", 0, 0, 0},
        {"Right stops at the end", U"ab",
         [](auto& m) {
             m.end();
             m.right();
         },
         U"ab", 2, 0, 0},
        {"a press past the text puts the caret at its end", U"ab", [](auto& m) { m.pressText(cell(15)); }, U"ab", 2, 0,
         0},
        {"a press at the extremes stays in the text", U"ab",
         [](auto& m) {
             // Extreme x values clamp to the text: INT_MIN to 0, and INT_MAX to the end at 2.
             m.pressText(INT_MIN);
             m.dragText(INT_MAX);
         },
         U"ab", 0, 2, 0},
        {"the edit window scrolls to the cursor", thirty,
         [](auto& m) {
             m.end();
             // With thirty characters and 21 visible, a cursor at 30 scrolls the window to start
             // at 30 - 21 = 9.
             m.scrollToCursor();
         },
         thirty, 30, 0, 9},
        {"and back at Home", thirty,
         [](auto& m) {
             m.end();
             m.scrollToCursor();
             m.home();
             m.scrollToCursor();
         },
         thirty, 0, 0, 0},
        {"a drag past the window scrolls with it", thirty,
         [](auto& m) {
             m.pressText(cell(2));
             // Selects 23 cells from 2 and scrolls to 25 - 21 = 4, so that the drag end is
             // visible.
             m.dragText(cell(25));
         },
         thirty, 2, 23, 4},
    };
    for (const Case& c : cases) {
        DropDownModel model = editing(c.text);
        c.steps(model);
        EXPECT_EQ(model.selectedText(), c.edited) << c.name;
        EXPECT_EQ(model.cursor(), c.cursor) << c.name;
        EXPECT_EQ(model.selectionLength(), c.selection) << c.name;
        EXPECT_EQ(model.scrollStart(), c.scroll) << c.name;
        EXPECT_EQ(model.item(0).text, U"Clean") << c.name << ": only the selected item is edited";
    }
}

// Editing needs an editable control and a selected item. Both the non-editable model and the
// editable one with nothing selected ignore every press, drag, key and insert, and their texts
// stay as added.
TEST(DropDownModel, NothingIsEditedWithoutAnEditableSelectedItem) {
    DropDownModel plain;
    plain.addItem(U"Lead", 1);
    plain.measure(200, 22, 8, 14);
    plain.select(0);
    DropDownModel none = editing(U"Lead");
    none.select(-1);
    for (DropDownModel* model : {&plain, &none}) {
        model->pressText(100);
        model->dragText(0);
        model->insert(U'x');
        model->deleteForward();
        model->end();
        EXPECT_EQ(model->cursor(), 0);
        EXPECT_EQ(model->selectionLength(), 0);
    }
    EXPECT_EQ(plain.selectedText(), U"Lead");
    EXPECT_EQ(none.item(1).text, U"Lead");
}

// Before measure, a press at 100 and a drag to INT_MAX leave the cursor and selection at 0. Once
// measured, a press on cell 2 puts the cursor there.
TEST(DropDownModel, APressBeforeAnyMetricsChangesNothing) {
    DropDownModel model;
    model.addItem(U"Lead", 1);
    model.setEditable(true);
    model.select(0);
    model.pressText(100);
    model.dragText(INT_MAX);
    EXPECT_EQ(model.cursor(), 0);
    EXPECT_EQ(model.selectionLength(), 0);
    model.measure(240, 22, 8, 14);
    model.pressText(cell(2));
    EXPECT_EQ(model.cursor(), 2);
}

// Only the first measure counts; the later 1000 x 100 call is ignored. The expected layout follows
// textWidth = width - 48 - square, floored at 0. square is the height when editable and 0
// otherwise, textX = 8 + square, and visible = textWidth / charWidth: 240 - 48 - 22 = 170 and 170
// / 8 = 21. Negative sizes give no square, and a zero character width still leaves charWidth at
// least 1. A width of INT_MAX yields 65488, which is 65536 - 48.
TEST(DropDownModel, LayoutIsMeasuredOnceAndNeverNegative) {
    struct Case {
        int width, height;
        bool editable;
        int charWidth, charHeight;
        int square, textWidth, visible, textX;
    };
    for (const Case& c :
         {Case{240, 22, true, 8, 14, 22, 170, 21, 30}, Case{200, 22, false, 8, 14, 0, 152, 19, 8},
          Case{40, 22, true, 8, 14, 22, 0, 0, 30}, Case{30, 22, false, 0, 0, 0, 0, 0, 8},
          Case{INT_MIN, INT_MIN, true, -3, -3, 0, 0, 0, 8}, Case{INT_MAX, 20, false, INT_MAX, 9, 0, 65488, 0, 8}}) {
        DropDownModel model;
        model.setEditable(c.editable);
        EXPECT_EQ(model.visibleChars(), DropDownModel::kUnmeasuredVisible);
        model.measure(c.width, c.height, c.charWidth, c.charHeight);
        model.measure(1000, 100, 20, 20);
        EXPECT_EQ(model.numberSquareWidth(), c.square) << c.width;
        EXPECT_EQ(model.textWidth(), c.textWidth) << c.width;
        EXPECT_EQ(model.visibleChars(), c.visible) << c.width;
        EXPECT_EQ(model.textX(), c.textX) << c.width;
        EXPECT_GE(model.charWidth(), 1);
    }
}

// At width 200 with a 22-pixel number square, Border lies between neighbouring zones, such as x 22
// before the text and x 168 after it. x -5, 200 and INT_MAX are Border too.
TEST(DropDownModel, ZonesOfTheControl) {
    DropDownModel model;
    model.setEditable(true);
    model.measure(200, 22, 8, 14);
    struct Case {
        int x;
        DropDownZone zone;
    };
    for (const Case& c :
         {Case{-5, DropDownZone::Border}, Case{10, DropDownZone::NumberSquare}, Case{22, DropDownZone::Border},
          Case{23, DropDownZone::Text}, Case{167, DropDownZone::Text}, Case{168, DropDownZone::Border},
          Case{176, DropDownZone::AllItems}, Case{184, DropDownZone::Border}, Case{190, DropDownZone::Arrows},
          Case{200, DropDownZone::Border}, Case{INT_MAX, DropDownZone::Border}})
        EXPECT_EQ(model.zoneAt(c.x, 200), c.zone) << c.x;
}

TEST(DropDownModel, ItemIndexRules) {
    DropDownModel model;
    // Item values come from count() + 10 at each add, so they are 10, 11 and 12.
    for (const char32_t* text : {U"Clean", U"Crunch Lead", U"Solo"}) model.addItem(text, model.count() + 10);
    struct Select {
        int index;
        bool valid;
        int selected;
    };
    for (const Select& c : {Select{-2, false, -1}, Select{3, false, -1}, Select{INT_MAX, false, -1},
                            Select{INT_MIN, false, -1}, Select{-1, true, -1}, Select{0, true, 0}, Select{2, true, 2}}) {
        // Each check starts from item 1. An index outside -1..2 returns false and leaves nothing
        // selected, while -1 is a valid way to clear the selection.
        model.select(1);
        EXPECT_EQ(model.select(c.index), c.valid) << c.index;
        EXPECT_EQ(model.selected(), c.selected) << c.index;
        EXPECT_EQ(model.selectedText().empty(), c.selected < 0) << c.index;
    }
    EXPECT_EQ(model.findText(U"Crunch Lead"), 1);
    EXPECT_EQ(model.findText(U"crunch lead"), -1) << "case-sensitive";
    EXPECT_EQ(model.findValue(12), 2);
    EXPECT_EQ(model.findValue(99), -1);

    struct Arrow {
        int selected;
        int y;
        int target;
    };
    for (const Arrow& c : {Arrow{1, 5, 0}, Arrow{1, 11, 0}, Arrow{1, 12, 2}, Arrow{0, 5, -1}, Arrow{2, 16, -1},
                           Arrow{-1, 16, 0}, Arrow{-1, 5, -1}}) {
        // arrowTarget splits the 22-pixel height: y up to 11 asks for the previous item, and y 12
        // and more for the next. Past either end it gives -1. With nothing selected, a press on
        // the lower half picks item 0 and one on the upper half gives -1.
        model.select(c.selected);
        EXPECT_EQ(model.arrowTarget(c.y, 22), c.target) << c.selected << " at y " << c.y;
    }
    // Clearing the items clears the selection too, so no arrow target remains.
    model.clearItems();
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(model.selected(), -1);
    EXPECT_EQ(model.arrowTarget(16, 22), -1);
}

// Each character measures 7 pixels, so 70 pixels hold 10 characters. A longer text becomes "..."
// plus its longest ending that fits in the rest: 70 - 21 = 49 pixels hold 7 characters, "am name".
// When even the dots do not fit, as at 14 or 0 pixels, "..." is still returned. An empty text
// stays empty.
TEST(DropDownModel, ElisionKeepsTheLongestEndingThatFits) {
    const auto sevenEach = [](const std::u32string& text) { return 7 * static_cast<int>(text.size()); };
    struct Case {
        const char32_t* text;
        int maxWidth;
        const char32_t* shown;
    };
    for (const Case& c : {Case{U"Short", 70, U"Short"}, Case{U"Exactly 10", 70, U"Exactly 10"},
                          Case{U"A very long program name", 70, U"...am name"}, Case{U"Lead", 14, U"..."},
                          Case{U"Lead", 0, U"..."}, Case{U"", 0, U""}})
        EXPECT_EQ(DropDownModel::elide(c.text, c.maxWidth, sevenEach), c.shown) << c.maxWidth;
}

// Drawing: a 240 x 22 buffer of one grey, the selected item "Crunch" with cells 1..3 selected.
class DropDownDrawing : public ::testing::Test {
protected:
    // kInverted is each colour channel of kGrey subtracted from 255 (100 becomes 155), with alpha
    // left at 255.
    static constexpr Pixel kGrey{100, 110, 120, 255};
    static constexpr Pixel kInverted{155, 145, 135, 255};

    DropDownDrawing() : buffer(240, 22) { qwxBitmap::fill(buffer, {100, 110, 120}, true); }

    qwxBitmap buffer;
};

// Cells 1..3 invert x 38..61 over a 16-row band from y 3 to 18, one row above and one below the
// 14-pixel character. The caret after the sixth character is 2 pixels wide and covers exactly the
// 14 character rows.
TEST_F(DropDownDrawing, SelectedCellsAndTheCaretAreInvertedInTheBuffer) {
    DropDownModel model = editing(U"Crunch");
    model.pressText(cell(1));
    model.dragText(cell(4));
    invertSelectedCells(buffer, model);
    // Text top 11 - 7 = 4: cells from y 3 to 18.
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 240; ++x) {
            const bool inCells = x >= cell(1) && x < cell(4) && y >= 3 && y < 19;
            ASSERT_EQ(buffer.at(x, y), inCells ? kInverted : kGrey) << x << "," << y;
        }

    // Refilled so that the caret check starts from plain grey rather than from the selection's
    // inversion.
    qwxBitmap::fill(buffer, {100, 110, 120}, true);
    model.end();
    drawCaret(buffer, model);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 240; ++x) {
            const bool inCaret = x >= cell(6) && x < cell(6) + 2 && y >= 4 && y < 18;
            ASSERT_EQ(buffer.at(x, y), inCaret ? kInverted : kGrey) << x << "," << y;
        }
}

// 40 characters without scrollToCursor put the end caret at x 30 + 8 * 40 = 350, past the buffer's
// 240 pixels, so nothing is drawn.
TEST_F(DropDownDrawing, ACaretOutsideTheTextAreaIsNotDrawn) {
    DropDownModel model = editing(std::u32string(40, U'a'));
    model.end();
    drawCaret(buffer, model);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 240; ++x) ASSERT_EQ(buffer.at(x, y), kGrey);
}

// Solid red, green and blue fills show which of the three icons lands at each centre. All items
// shows whenever there are items. The previous arrow needs a selection above index 0 and the next
// arrow a selection below the last index, so with nothing selected neither arrow shows.
TEST_F(DropDownDrawing, ArrowIconsShowOnlyWhereThereIsAnItemToGoTo) {
    DropDownImages images;
    images.icon = qwxBitmap(16, 16);
    images.iconB = qwxBitmap(16, 8);
    images.iconC = qwxBitmap(16, 8);
    qwxBitmap::fill(images.icon, {255, 0, 0}, true);
    qwxBitmap::fill(images.iconB, {0, 255, 0}, true);
    qwxBitmap::fill(images.iconC, {0, 0, 255}, true);
    struct Case {
        int items;
        int selected;
        bool all, previous, next;
    };
    for (const Case& c : {Case{0, -1, false, false, false}, Case{3, -1, true, false, false},
                          Case{3, 0, true, false, true}, Case{3, 1, true, true, true}, Case{3, 2, true, true, false}}) {
        DropDownModel model;
        for (int i = 0; i < c.items; ++i) model.addItem(U"item", i);
        model.select(c.selected);
        qwxBitmap::fill(buffer, {100, 110, 120}, true);
        drawDropDownButtons(buffer, model, images, {});
        // Centres: "All items" at (216, 11), previous at (232, 5), next at (232, 16).
        EXPECT_EQ(buffer.at(216, 11) == (Pixel{255, 0, 0, 255}), c.all) << c.items << " " << c.selected;
        EXPECT_EQ(buffer.at(232, 5) == (Pixel{0, 255, 0, 255}), c.previous) << c.items << " " << c.selected;
        EXPECT_EQ(buffer.at(232, 16) == (Pixel{0, 0, 255, 255}), c.next) << c.items << " " << c.selected;
    }
}

// The same model and empty images are drawn twice, first raised and then with the first pressed
// flag set. Any change at (220, 0) therefore comes from the pressed state alone.
TEST_F(DropDownDrawing, APressedButtonIsSunken) {
    DropDownModel model;
    drawDropDownButtons(buffer, model, {}, {});
    const Pixel raisedTop = buffer.at(220, 0);
    qwxBitmap::fill(buffer, {100, 110, 120}, true);
    drawDropDownButtons(buffer, model, {}, {true, false, false});
    EXPECT_LT(buffer.at(220, 0).red, raisedTop.red) << "the lit top edge of a raised button turns dark when sunken";
}

// From INT_MIN, an extent of INT_MAX ends at -1. Zero and negative extents cover nothing, and an
// origin at INT_MAX lies off the buffer. Across the loop, only the call at (239, 21) with extent
// INT_MAX inverts anything, and it inverts the corner pixel once.
TEST_F(DropDownDrawing, InvertRectIsClippedToTheBuffer) {
    for (const int extent : {INT_MAX, INT_MIN, 0, -1}) {
        invertRect(buffer, INT_MIN, INT_MIN, extent, extent);
        invertRect(buffer, 239, 21, extent, extent);
        invertRect(buffer, INT_MAX, INT_MAX, extent, extent);
    }
    EXPECT_EQ(buffer.at(239, 21), kInverted);
    EXPECT_EQ(buffer.at(238, 21), kGrey);
}

}  // namespace
}  // namespace tmn::test
