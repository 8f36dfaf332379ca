#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/listctrl.h>

// The list of all of a drop-down's items ("Items"): one row per item, with the value in a "#" column when the
// drop-down asks for it, the selected item's row selected. Choosing a row ends the modal loop with 1; closing it any
// other way leaves no choice. Command events stay inside the dialog. GUI thread.
class qwxDropDownExpanded : public wxDialog {
public:
    // One row: the item's text and its value.
    struct Item {
        wxString text;
        int value = 0;
    };
    // The dialog over the drop-down (its parent) with its items; selected is the row to select, -1 for none.
    qwxDropDownExpanded(wxWindow* parent, const std::vector<Item>& items, bool showValues, int selected);
    ~qwxDropDownExpanded() override;

    // The row chosen, or -1.
    int chosenIndex() const { return chosen_; }
    wxListCtrl& list() { return *list_; }

private:
    void onItemSelected(wxListEvent& event);

    wxListCtrl* list_ = nullptr;  // the rows; owned by the dialog
    int chosen_ = -1;             // the row chosen; -1 until one is
    bool ready_ = false;          // filled; selections before this are the dialog's own

    wxDECLARE_CLASS(qwxDropDownExpanded);
};
