/*
 * Builds the modal list dialog that a drop-down opens. It makes a single-selection report list,
 * with a value column only when showValues is set, and fills one row per item in order. It
 * preselects and scrolls to the given row, then ends the modal loop with 1 as soon as the user
 * selects a row. ready_ is set last, so a selection event that arrives before the dialog is filled
 * is ignored.
 */
#include "gui/controls/drop_down_expanded.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "engine/log/trace_log.h"

wxIMPLEMENT_CLASS(qwxDropDownExpanded, wxDialog);

namespace {

constexpr int kListWidth = 512;
constexpr int kListHeight = 300;

}  // namespace

qwxDropDownExpanded::qwxDropDownExpanded(wxWindow* parent, const std::vector<Item>& items, bool showValues,
                                         int selected)
    : wxDialog(parent, wxID_ANY, "Items", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    TRACE_SCOPE("qwxDropDownExpanded ctor");
    // wxWS_EX_BLOCK_EVENTS keeps command events from the list from travelling past the dialog to
    // the drop-down and its parent.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    const int count = static_cast<int>(items.size());
    pbLog(tmn::LogLevel::Verbose, "qwxDropDown has %d items in the list", count);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    list_ = new wxListCtrl(this, XRCID("IDS_SELECT_ITEM"), wxDefaultPosition, wxSize(kListWidth, kListHeight),
                           wxLC_REPORT | wxLC_SINGLE_SEL);
    sizer->Add(list_, 1, wxEXPAND | wxALL, 5);
    if (showValues) {
        // With values, the 32 and 400 pixel columns add up to the same width as the single
        // 432-pixel column.
        list_->AppendColumn(wxGetTranslation("#"), wxLIST_FORMAT_LEFT, 32);
        list_->AppendColumn(wxGetTranslation("Item"), wxLIST_FORMAT_LEFT, 400);
    } else {
        list_->AppendColumn(wxGetTranslation("Item"), wxLIST_FORMAT_LEFT, 432);
    }
    for (int i = 0; i < count; ++i) {
        const Item& item = items[static_cast<size_t>(i)];
        if (showValues) {
            // In value mode column 0 holds the value text and column 1 the item text; either way
            // the row index equals the item index.
            list_->InsertItem(i, wxString::Format("%d", item.value));
            list_->SetItem(i, 1, item.text);
        } else {
            list_->InsertItem(i, item.text);
        }
    }
    // A selected value outside the rows, such as -1 or count, leaves no row preselected.
    if (selected >= 0 && selected < count) {
        list_->SetItemState(selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list_->EnsureVisible(selected);
    }
    Bind(wxEVT_LIST_ITEM_SELECTED, &qwxDropDownExpanded::onItemSelected, this, list_->GetId());
    SetSizerAndFit(sizer);
    Centre(wxBOTH);
    ready_ = true;
}

qwxDropDownExpanded::~qwxDropDownExpanded() { TRACE_SCOPE("qwxDropDownExpanded dtor"); }

void qwxDropDownExpanded::onItemSelected(wxListEvent& event) {
    // Once ready, the selected row's index becomes chosenIndex and the modal loop returns 1.
    if (!ready_) return;
    chosen_ = static_cast<int>(event.GetIndex());
    EndModal(1);
}
