/*
 * Exercises the qwxDropDown controls of the second test panel with simulated mouse and keyboard
 * input. It covers the step arrows, the All items list dialog, elision of long names, in-place
 * editing, the blinking caret, tips, the selection rules, the disabled look and presses on
 * controls that have never painted. DropDownPanel gives both drop-downs the same three programs,
 * selects the second and records every combo-box event the panel gets. A test can then tell user
 * choices, which post events, from its own select calls, which post none. Modal dialogs are
 * answered through ExpectModal callbacks.
 */
#include <climits>
#include <string>
#include <vector>

#include <wx/listctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "gui/controls/compose.h"
#include "gui/controls/drop_down.h"
#include "gui/controls/drop_down_expanded.h"
#include "gui/controls/tip_window.h"
#include "gui/pixels/copy_region.h"
#include "tests/gui/controls2/controls2_panel.h"
#include "tests/gui/controls2/spare_keycode.h"
#include "tests/support/shell_command.h"

namespace tmn::test {
namespace {

// The second test panel's drop-downs with three programs, recording the selection events the panel gets.
class DropDownPanel : public Controls2PanelTest {
protected:
    DropDownPanel() {
        window->panel->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) { selections.push_back(event.GetId()); });
        editable = find<qwxDropDown>("IDS_TEST_DROPDOWN_EDIT");
        plain = find<qwxDropDown>("IDS_TEST_DROPDOWN_PLAIN");
        for (qwxDropDown* dropDown : {editable, plain}) {
            dropDown->addItem("Clean", 3);
            dropDown->addItem("Crunch Lead", 14);
            dropDown->addItem("Solo", 27);
            dropDown->select(1, false);
            dropDown->markDirty(true);
            waitForPaint(*dropDown);
        }
        // The pointer is parked off the frame, so each test starts with no hover state.
        mouseMoveTo(wxPoint(1200, 1000));
    }

    static wxPoint at(qwxDropDown& dropDown, int x, int y) { return dropDown.ClientToScreen(wxPoint(x, y)); }
    static int width(qwxDropDown& dropDown) { return dropDown.GetClientSize().x; }
    static int height(qwxDropDown& dropDown) { return dropDown.GetClientSize().y; }
    // The x of the middle of character cell c of the edit window.
    static int cellCentre(qwxDropDown& dropDown, int c) {
        return dropDown.model().cellX(c) + dropDown.model().charWidth() / 2;
    }

    qwxDropDown* editable = nullptr;
    qwxDropDown* plain = nullptr;
    std::vector<int> selections;
};

TEST_F(DropDownPanel, ArrowsStepThroughTheListAndShowPressedUntilTheTimer) {
    struct Case {
        int selected;
        bool upper;
        int after;
        size_t events;
    };
    // Each case gives the starting index, the arrow, the expected index and the event count.
    // Stepping back from 1 gives 0 and stepping on from 1 gives 2, one event each; at either end
    // of the list the index stays and nothing is posted.
    for (const Case& c : {Case{1, true, 0, 1}, Case{1, false, 2, 1}, Case{0, true, 0, 0}, Case{2, false, 2, 0}}) {
        SCOPED_TRACE(std::to_string(c.selected) + (c.upper ? " previous" : " next"));
        selections.clear();
        plain->select(c.selected, false);
        // The upper arrow is near the top edge and the lower arrow near the bottom, both in the
        // column 8 pixels in from the right.
        const int y = c.upper ? 3 : height(*plain) - 4;
        mouseMoveTo(at(*plain, width(*plain) - 8, y));
        mouseDown();
        // The step happens on the press itself, before any release.
        EXPECT_EQ(plain->selectedIndex(), c.after);
        const bool pressed = c.upper ? plain->presses().previous : plain->presses().next;
        // The pressed look shows only when a step was made; a timer clears it, and the wait below
        // covers that before the release.
        EXPECT_EQ(pressed, c.events == 1) << "pressed while the button is held";
        pumpUntil([&] { return !plain->presses().previous && !plain->presses().next; });
        mouseUp();
        EXPECT_EQ(selections, std::vector<int>(c.events, plain->GetId()));
        EXPECT_EQ(plain->selectedIndex(), c.after);
    }
}

TEST_F(DropDownPanel, AllItemsOpensTheListWithTheCurrentRowSelected) {
    struct Case {
        qwxDropDown* dropDown;
        bool choose;
        int after;
        size_t events;
    };
    // Three cases: the plain list chosen, the plain list closed, and the editable list chosen.
    // Both chosen cases end on row 2 with one event; closing keeps row 1 and posts nothing.
    for (const Case& c : {Case{plain, true, 2, 1}, Case{plain, false, 1, 0}, Case{editable, true, 2, 1}}) {
        SCOPED_TRACE(std::string(c.dropDown->GetName().utf8_str()) + (c.choose ? " choose" : " close"));
        selections.clear();
        c.dropDown->select(1, false);
        ExpectModal expect([&](wxDialog& dialog) {
            auto* list = dynamic_cast<qwxDropDownExpanded*>(&dialog);
            EXPECT_TRUE(list);
            if (!list) return static_cast<int>(wxID_CANCEL);
            EXPECT_EQ(dialog.GetTitle(), "Items");
            EXPECT_TRUE(dialog.HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
            wxListCtrl& rows = list->list();
            EXPECT_EQ(rows.GetId(), XRCID("IDS_SELECT_ITEM"));
            EXPECT_EQ(rows.GetItemCount(), 3);
            // With extra(), the list gets a value column first, so the item text moves to column 1
            // and column 0 holds the value, 27 for Solo.
            EXPECT_EQ(rows.GetColumnCount(), c.dropDown->extra() ? 2 : 1);
            EXPECT_EQ(rows.GetItemText(2, c.dropDown->extra() ? 1 : 0), "Solo");
            if (c.dropDown->extra()) {
                EXPECT_EQ(rows.GetItemText(2, 0), "27");
            }
            EXPECT_EQ(rows.GetItemState(1, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
            // Runs once the dialog is up: it either closes the dialog or selects row 2, and the
            // later checks show that selection is taken as the choice.
            dialog.CallAfter([this, &dialog, &rows, &c] {
                pumpUntilIdle();
                if (!c.choose) {
                    dialog.Close();
                    return;
                }
                if (c.dropDown == plain) writeScreenshot("controls2_list_dialog", grabFromServer(dialog));
                rows.SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            });
            return static_cast<int>(wxID_NONE);
        });
        // 24 pixels in from the right edge at mid-height is the All items button.
        mouseClickAt(at(*c.dropDown, width(*c.dropDown) - 24, height(*c.dropDown) / 2));
        pumpUntil([&] { return expect.count() == 1; });
        pumpUntilIdle();
        EXPECT_EQ(c.dropDown->selectedIndex(), c.after);
        EXPECT_EQ(selections, std::vector<int>(c.events, c.dropDown->GetId()));
        // The button's pressed look is gone once the dialog has been handled.
        EXPECT_FALSE(c.dropDown->presses().all);
    }
}

TEST_F(DropDownPanel, AllItemsHeldOpensTheListAfterThePressTimer) {
    ExpectModal expect([](wxDialog&) { return wxID_CANCEL; });
    mouseMoveTo(at(*plain, width(*plain) - 24, height(*plain) / 2));
    mouseDown();
    // Holding the All items button shows it pressed; the press timer, not the release, opens the
    // list.
    EXPECT_TRUE(plain->presses().all);
    pumpUntil([&] { return expect.count() == 1; });
    EXPECT_FALSE(plain->presses().all);
    mouseUp();
    EXPECT_EQ(expect.count(), 1) << "the release after the timer opens nothing more";
    EXPECT_TRUE(selections.empty());
}

TEST_F(DropDownPanel, ALongNameShowsItsEnding) {
    const wxString longName = "Brightwater Crunch Lead with the mid boost and a long tail 6";
    // 60 characters is far more than the field shows.
    ASSERT_EQ(longName.length(), 60u);
    plain->clearItems();
    plain->addItem(longName, 1);
    plain->select(0, false);
    const wxString shown = plain->fieldText();
    // The field shows "..." followed by the end of the name, more than seven characters of it.
    ASSERT_TRUE(shown.StartsWith("..."));
    EXPECT_TRUE(longName.EndsWith(shown.Mid(3)));
    EXPECT_GT(shown.length(), 10u);
    waitForPaint(*plain);
    const qwxBitmap elided = *plain->pixelBuffer();

    // Adding the elided text back as the name must show it unchanged and paint the same pixels,
    // which shows the elided text fits the field.
    plain->clearItems();
    plain->addItem(shown, 1);
    plain->select(0, false);
    EXPECT_EQ(plain->fieldText(), shown) << "the elided text fits as it is";
    waitForPaint(*plain);
    EXPECT_TRUE(samePixels("dropdown_elided", *plain->pixelBuffer(), elided));
}

TEST_F(DropDownPanel, TypingEditsTheSelectedItemInPlace) {
    editable->SetFocus();
    // A click just inside the text's left edge puts the cursor at 0.
    mouseClickAt(at(*editable, editable->model().textX() + 1, height(*editable) / 2));
    EXPECT_EQ(editable->model().cursor(), 0);
    wxUIActionSimulator keys;
    keys.Text("x");
    pumpUntilIdle();
    EXPECT_EQ(editable->getSelectedText(), "xCrunch Lead");
    keys.Char(WXK_END);
    pumpUntilIdle();
    // The wx simulator keeps the keyboard map it read first; xdotool reads the map with the new key afresh.
    ASSERT_TRUE(mapToSpareKeycode(kEacuteKeysym));
    ASSERT_EQ(runCommand("xdotool key eacute").exitCode, 0);
    pumpUntilIdle();
    EXPECT_EQ(editable->getSelectedText(), wxString::FromUTF8("xCrunch Lead\xC3\xA9"));
    // Backspace removes the appended character, Home moves to the start and Delete removes the x,
    // leaving "Crunch Lead".
    keys.Char(WXK_BACK);
    keys.Char(WXK_HOME);
    keys.Char(WXK_DELETE);
    pumpUntilIdle();
    EXPECT_EQ(editable->getSelectedText(), "Crunch Lead");

    // A mouse selection of "run", replaced by typing.
    drag(at(*editable, cellCentre(*editable, 1) - 2, height(*editable) / 2), 1,
         wxPoint(cellCentre(*editable, 4) - cellCentre(*editable, 1), 0));
    // The drag from just left of cell 1's centre to just left of cell 4's centre selects cells 1
    // to 3, "run", giving cursor 1 and length 3; typing l replaces them, so "C" + "l" + "ch Lead"
    // gives "Clch Lead".
    EXPECT_EQ(editable->model().cursor(), 1);
    EXPECT_EQ(editable->model().selectionLength(), 3);
    keys.Text("l");
    pumpUntilIdle();
    EXPECT_EQ(editable->getSelectedText(), "Clch Lead");
    EXPECT_TRUE(selections.empty()) << "edits post nothing";
    // Item 0 is untouched by edits to the selected item 1.
    EXPECT_EQ(editable->itemText(0), "Clean");
}

TEST_F(DropDownPanel, TheCaretBlinksInTheComposedBuffer) {
    // A click inside the text starts the caret blinking.
    mouseClickAt(at(*editable, cellCentre(*editable, 3) - 2, height(*editable) / 2));
    ASSERT_TRUE(editable->caretBlinking());
    // Waits for the wanted blink phase and a paint, then cuts the drop-down's area out of the
    // composed panel image, so the caret is checked in the composed result.
    const auto composedWith = [&](bool shown) {
        pumpUntil([&] { return editable->caretShown() == shown; });
        waitForPaint(*editable);
        EXPECT_EQ(editable->caretShown(), shown);
        qwxBitmap control(width(*editable), height(*editable));
        copyRegion(control, composeFromBuffers(*window->panel), editable->GetPosition().x, editable->GetPosition().y);
        return control;
    };
    const qwxBitmap on = composedWith(true);
    const qwxBitmap off = composedWith(false);
    const qwxBitmap onAgain = composedWith(true);
    const int caretX = editable->model().caretX();
    const int top = height(*editable) / 2 - editable->model().charHeight() / 2;
    int inverted = 0;
    for (int y = 0; y < off.height(); ++y)
        for (int x = 0; x < off.width(); ++x) {
            const Pixel a = on.at(x, y);
            const Pixel b = off.at(x, y);
            // The caret is 2 pixels wide from caretX and one character tall, centred vertically
            // like the text.
            const bool inCaret = x >= caretX && x < caretX + 2 && y >= top && y < top + editable->model().charHeight();
            if (inCaret) {
                inverted += a.red == 255 - b.red && a.green == 255 - b.green && a.blue == 255 - b.blue;
            } else {
                // Outside the caret, the two blink phases must match pixel for pixel.
                ASSERT_EQ(a, b) << x << "," << y;
            }
        }
    // Every caret pixel must be inverted: with a character height of 14 that is 2 * 14 = 28
    // pixels.
    EXPECT_EQ(inverted, 2 * editable->model().charHeight());
    EXPECT_TRUE(samePixels("dropdown_caret_again", on, onAgain));
}

TEST_F(DropDownPanel, TipsShowItemTextsLiterally) {
    plain->addItem("Drive 100%", 4);
    plain->select(3, false);
    // Moves over the field, then to the arrow column at the top, then to the All items button,
    // checking the tip for each part.
    mouseMoveTo(at(*plain, 40, height(*plain) / 2));
    mouseMoveTo(at(*plain, 42, height(*plain) / 2));
    // The percent sign comes through as literal text, not as a format.
    EXPECT_EQ(plain->tipText(), "Drive 100%");
    EXPECT_TRUE(qwxControl::sharedTip());
    mouseMoveTo(at(*plain, width(*plain) - 8, 2));
    EXPECT_EQ(plain->tipText(), "Previous");
    mouseMoveTo(at(*plain, width(*plain) - 24, 10));
    EXPECT_EQ(plain->tipText(), "All items...");
    mouseMoveTo(wxPoint(1200, 1000));
}

TEST_F(DropDownPanel, SelectionRulesAndTheirTips) {
    struct Case {
        int index;
        int selected;
        const char* tip;
    };
    // An index below -1, past the end, or INT_MAX clears the selection just like -1, with empty
    // text and the generic tip; a valid index shows its item's text as the tip.
    for (const Case& c : {Case{-2, -1, "Available items"}, Case{3, -1, "Available items"},
                          Case{INT_MAX, -1, "Available items"}, Case{-1, -1, "Available items"}, Case{2, 2, "Solo"}}) {
        plain->select(c.index, false);
        EXPECT_EQ(plain->selectedIndex(), c.selected) << c.index;
        EXPECT_EQ(plain->getSelectedText(), c.selected < 0 ? wxString() : plain->itemText(c.selected));
        EXPECT_EQ(plain->tipText(), c.tip) << c.index;
    }
    plain->select(2, true);
    EXPECT_EQ(plain->tipText(), "");
    EXPECT_FALSE(plain->selectByText("crunch lead")) << "case-sensitive";
    // The failed search also leaves nothing selected.
    EXPECT_EQ(plain->selectedIndex(), -1);
    EXPECT_TRUE(plain->selectByText("Crunch Lead"));
    // Values are the numbers passed to addItem, so 27 selects Solo at index 2.
    EXPECT_TRUE(plain->selectByValue(27));
    EXPECT_EQ(plain->selectedIndex(), 2);
    EXPECT_FALSE(plain->selectByValue(99));
    // Emptying the list gives the tip for no items instead of the one for an empty selection.
    plain->clearItems();
    plain->select(-1, false);
    EXPECT_EQ(plain->tipText(), "No items");
    pumpUntilIdle();
    EXPECT_TRUE(selections.empty()) << "the panel's own calls post nothing";
}

TEST_F(DropDownPanel, DisabledShowsTheDrawingAtAThirdOverThePanel) {
    const qwxBitmap enabled = *plain->pixelBuffer();
    // The expected look is the enabled drawing blended at 1 - 0.33 = 0.67 with what lies beneath
    // the control: the panel colour, overlaid with the panel's own pixels at the control's
    // position.
    qwxBitmap expected = enabled;
    qwxBitmap background(width(*plain), height(*plain));
    const wxColour colour = plain->GetBackgroundColour();
    qwxBitmap::fill(background, {colour.Red(), colour.Green(), colour.Blue()}, true);
    copyRegion(background, *window->panel->pixelBuffer(), plain->GetPosition().x, plain->GetPosition().y);
    qwxBitmap::blend(expected, background, 0, 0, expected.width(), expected.height(), 0, 0, 1.0f - 0.33f);
    plain->Disable();
    waitForPaint(*plain);
    EXPECT_TRUE(samePixels("dropdown_disabled", expected, *plain->pixelBuffer()));
}

TEST_F(DropDownPanel, PressesBeforeTheFirstPaintAndOnANarrowControl) {
    // Cancels any list dialog that a press on these controls may open.
    ExpectModal list([](wxDialog&) { return static_cast<int>(wxID_CANCEL); });
    // A normal size, a narrow one and one smaller than a text cell, each created fresh so it has
    // never painted.
    for (const wxSize size : {wxSize(200, 22), wxSize(40, 22), wxSize(20, 8)}) {
        SCOPED_TRACE(size.x);
        auto* dropDown = new qwxDropDown;
        dropDown->Create(window->panel, wxID_ANY, wxPoint(400, 200), size, wxWANTS_CHARS);
        dropDown->setEditable(true);
        dropDown->addItem("Lead", 1);
        dropDown->select(0, false);
        EXPECT_EQ(dropDown->renderCount(), 0);
        // Press, move and release are sent straight to the control before any paint, as the zero
        // render count shows.
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_MOTION, wxEVT_LEFT_UP}) {
            wxMouseEvent press(type);
            press.SetPosition(wxPoint(size.x / 2, size.y / 2));
            press.SetLeftDown(type != wxEVT_LEFT_UP);
            dropDown->ProcessWindowEvent(press);
        }
        // Handling the press must have measured the text: no width or count below zero, and the
        // cursor within the four characters of "Lead".
        EXPECT_TRUE(dropDown->model().measured());
        EXPECT_GE(dropDown->model().textWidth(), 0);
        EXPECT_GE(dropDown->model().visibleChars(), 0);
        EXPECT_LE(dropDown->model().cursor(), 4);
        waitForPaint(*dropDown);
        dropDown->Destroy();
        pumpUntilIdle();
    }
}

}  // namespace
}  // namespace tmn::test
