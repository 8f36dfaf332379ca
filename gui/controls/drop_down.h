#pragma once

#include <memory>
#include <string>

#include <wx/timer.h>

#include "gui/controls/control.h"
#include "gui/models/drop_down_drawing.h"
#include "gui/models/drop_down_model.h"

// The skinned item selector: a field showing the selected item's text, an "All items" button that opens the list
// dialog, and previous/next arrows. Editable, it shows the item's value in a square at its left and edits the
// item's text in place with a blinking caret, a mouse selection and the editing keys. A user's choice posts
// wxEVT_COMBOBOX with the control's id (nothing else) to the parent; the panel's own calls post nothing, and edits
// post nothing. Just before the list dialog opens, the parent gets wxEVT_COMBOBOX_DROPDOWN with the control's id, at
// once, so that it may fill the items afresh. Item texts are wx strings (engine texts converted from UTF-8 by the
// caller); tips show them literally. GUI thread only.
class qwxDropDown : public qwxControl {
public:
    // Id of the timer that blinks the caret.
    static constexpr int kCaretTimerId = 8762;
    static constexpr int kCaretPeriodMs = 250;
    // How long a pressed button shows pressed; at the ends of the list the press ends sooner.
    static constexpr int kPressMs = 250;
    static constexpr int kEndPressMs = 25;

    qwxDropDown();
    ~qwxDropDown() override;

    // Items; the selection and the display do not change.
    void addItem(const wxString& text, int value);
    // Callers then select(-1, false) and refresh.
    void clearItems();
    // Selects an item (-1 for none) and resets the editing; an index outside -1..count-1 selects nothing, with a
    // warning line. The tip becomes empty with clearTip, else describes the selection. Redraws and posts nothing.
    void select(int index, bool clearTip);
    // Selects the first item with the value (or exactly the text), then redraws; answers whether one is selected.
    bool selectByValue(int value);
    bool selectByText(const wxString& text);
    // What the field shows while no item is selected ("-" for an empty text); the next selection forgets it. Redraws.
    void showUnselectedText(const wxString& text);
    // The selected item's text as edited, or empty.
    wxString getSelectedText() const;
    int selectedIndex() const { return model_.selected(); }
    int itemCount() const { return model_.count(); }
    wxString itemText(int index) const;
    int itemValue(int index) const { return model_.item(index).value; }
    // Queues wxEVT_COMBOBOX with the control's id on the parent.
    void postSelection();

    void setEditable(bool editable);
    bool editable() const { return model_.editable(); }
    // The list dialog shows each item's value in a "#" column.
    void setExtra(bool extra);
    bool extra() const { return extra_; }

    // What the field of a control that is not editable shows: the selected item's text, or "-", elided to the text
    // area as "..." and its longest ending that fits.
    wxString fieldText();
    const tmn::DropDownModel& model() const { return model_; }
    tmn::DropDownPresses presses() const { return presses_; }
    // The caret shows in the next render; it flips on each timer tick.
    bool caretShown() const { return caretShown_; }
    bool caretBlinking() const { return caretTimer_ != nullptr; }

protected:
    virtual void onKillFocus(wxFocusEvent& event);
    virtual void onSetFocus(wxFocusEvent& event);
    virtual void onChar(wxKeyEvent& event);
    virtual void onKeyDown(wxKeyEvent& event);
    void onLeftDown(wxMouseEvent& event) override;
    void onLeftUp(wxMouseEvent& event) override;
    void onMouseMove(wxMouseEvent& event) override;
    bool applyHslModifiers() override;
    bool loadBitmaps() override;
    bool render() override;

private:
    // Takes the "O" extent of the 12-pixel font once, on the first paint or press.
    void measureCharacters();
    void setTip(const wxString& text);
    void drawTexts(qwxBitmap& buffer);
    wxString elidedText(wxDC& dc) const;
    std::u32string unselectedText() const { return unselectedText_.empty() ? U"-" : unselectedText_; }
    // Opens the list dialog and selects what the user chose there.
    void showList();
    // Stops the caret; then, for an editable control with an item and no button pressed, starts it at the cursor.
    void restartCaret();
    void stopCaret();
    void onCaretTimer(wxTimerEvent& event);

    tmn::DropDownModel model_;             // items, selection, editing and layout
    tmn::DropDownImages images_;           // skin images
    tmn::DropDownPresses presses_;         // buttons shown pressed
    bool imagesLoaded_ = false;            // the skin files were read
    bool extra_ = false;                   // the list dialog shows the values
    std::u32string unselectedText_;        // the field's text while no item is selected; "-" when empty
    bool selecting_ = false;               // a press in the text area is being dragged
    bool tipsEnabled_ = true;              // false while the list dialog is open
    bool caretShown_ = false;              // render draws the caret
    std::unique_ptr<wxTimer> caretTimer_;  // blinks the caret; null while there is none

    wxDECLARE_DYNAMIC_CLASS(qwxDropDown);
    wxDECLARE_EVENT_TABLE();
};
