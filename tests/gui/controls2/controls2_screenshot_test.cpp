/*
 * Takes screenshots of the second control panel at rest, with changed values and disabled, plus
 * one of an editable drop-down in the middle of an edit. Before anything is drawn, the fixture
 * moves the pointer off the frame and gives both drop-downs three programs. The plain drop-down's
 * second program is a long name. paintAll waits until every child has painted before each shot is
 * compared.
 */
#include <wx/uiaction.h>

#include "gui/controls/drop_down.h"
#include "gui/controls/simple_progress.h"
#include "gui/controls/slider.h"
#include "gui/controls/text_display.h"
#include "tests/gui/controls2/controls2_panel.h"

namespace tmn::test {
namespace {

class Controls2Screenshot : public Controls2PanelTest {
protected:
    Controls2Screenshot() {
        // Far off the frame, so no hover look or tip appears in the shots.
        mouseMoveTo(wxPoint(1200, 1000));
        // Programs of the editable one; the plain one's second item is too long for its field.
        const wxString longName =
            wxString::FromUTF8("Bank 2 \xE2\x80\x93 Solo with the mid boost and the long delay tail");
        for (const char* name : {"IDS_TEST_DROPDOWN_EDIT", "IDS_TEST_DROPDOWN_PLAIN"}) {
            qwxDropDown* dropDown = find<qwxDropDown>(name);
            dropDown->addItem("Clean Jangle", 3);
            dropDown->addItem(dropDown->editable() ? wxString("Crunch Lead") : longName, 14);
            dropDown->addItem("Solo", 27);
            dropDown->select(0, false);
            dropDown->markDirty(false);
        }
    }

    void paintAll() {
        for (wxWindow* child : window->panel->GetChildren()) waitForPaint(*child);
        pumpUntilIdle();
    }
};

TEST_F(Controls2Screenshot, RestChangedAndDisabled) {
    paintAll();
    EXPECT_TRUE(expectScreenshot("controls2_panel_rest", *window->panel));

    for (wxWindow* child : window->panel->GetChildren())
        if (auto* slider = dynamic_cast<qwxSlider*>(child)) {
            const ControlValue& model = slider->valueModel().model();
            // 0.8 of the slider's travel, turned into a value through the slider's own model.
            slider->setValue(model.valueFromPosition(0.8));
        } else if (auto* meter = dynamic_cast<qwxSimpleProgress*>(child)) {
            meter->setValue(-6.0);
        } else if (auto* dropDown = dynamic_cast<qwxDropDown*>(child)) {
            // On the plain drop-down, item 1 is the long name.
            dropDown->select(1, false);
            dropDown->markDirty(false);
        } else if (auto* display = dynamic_cast<qwxTextDisplay*>(child)) {
            display->setRow(0, "Crunch Lead");
            display->setRow(1, "Bank 2, program 14");
            display->setRow(2, "48 kHz, 128 frames");
        }
    paintAll();
    EXPECT_TRUE(expectScreenshot("controls2_panel_changed", *window->panel));

    for (wxWindow* child : window->panel->GetChildren()) child->Disable();
    paintAll();
    EXPECT_TRUE(expectScreenshot("controls2_panel_disabled", *window->panel));
}

TEST_F(Controls2Screenshot, DropDownEditing) {
    qwxDropDown* dropDown = find<qwxDropDown>("IDS_TEST_DROPDOWN_EDIT");
    dropDown->select(1, false);
    paintAll();
    const int middle = dropDown->GetClientSize().y / 2;
    const auto cellCentre = [dropDown](int c) {
        return dropDown->model().cellX(c) + dropDown->model().charWidth() / 2;
    };
    // Cell 11 lies just past the 11 characters of "Crunch Lead", so the typed text is appended,
    // giving "Crunch Lead 2".
    mouseClickAt(dropDown->ClientToScreen(wxPoint(cellCentre(11), middle)));
    wxUIActionSimulator keys;
    keys.Text(" 2");
    pumpUntilIdle();
    // Drags from just left of cell 7's centre across four character widths, selecting the four
    // characters starting at 7, "Lead".
    drag(dropDown->ClientToScreen(wxPoint(cellCentre(7) - 2, middle)), 1,
         wxPoint(4 * dropDown->model().charWidth(), 0));
    // Home is pressed after the selection; the asserts below show the text and the 4-character
    // selection still hold.
    keys.Char(WXK_HOME);
    pumpUntilIdle();
    ASSERT_EQ(dropDown->getSelectedText(), "Crunch Lead 2");
    ASSERT_EQ(dropDown->model().selectionLength(), 4);
    // Off the controls but over the frame: without a window manager the keyboard focus follows the pointer.
    mouseMoveTo(window->panel->ClientToScreen(wxPoint(380, 150)));
    // Waits for the blink phase that draws the caret, so the shot includes it.
    pumpUntil([dropDown] { return dropDown->caretShown(); });
    waitForPaint(*dropDown);
    ASSERT_TRUE(dropDown->caretShown());
    EXPECT_TRUE(expectScreenshot("controls2_dropdown_editing", *window->panel));
}

}  // namespace
}  // namespace tmn::test
