/*
 * Edits the records of a preferences store through a PreferenceSelection. Picking a category
 * refills the record list; picking a record rebuilds the editor area with its label, description,
 * hint and one editor chosen by its kind. Each editor event first syncs the selection with the
 * list box and then writes through the selection, so the change lands on the record the list
 * shows. The editor area's windows are deleted and rebuilt each time, and the text field and Apply
 * pointers are nulled with them.
 */
#include "live/preferences_dialog.h"

#include <cstdint>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

#include "engine/log/trace_log.h"
#include "gui/controls/color_control.h"
#include "live/core/preference_record.h"

// Registration lets the toolkit create the dialog by class name with the default constructor,
// before Create is called.
wxIMPLEMENT_DYNAMIC_CLASS(qwxPrefDialog, wxDialog);

namespace {
constexpr int kPrefBorder = 5;
// The editor panel is this wrap width plus a border each side: 360 + 2 × 5 = 370 pixels.
constexpr int kPrefDescriptionWrap = 360;

// List entries carry their record's store position, category entries their number.
void* asPrefClientData(intptr_t value) { return reinterpret_cast<void*>(value); }

intptr_t prefClientValue(void* data) { return reinterpret_cast<intptr_t>(data); }

}  // namespace

bool qwxPrefDialog::Create(wxWindow* parent, qwxPref& store) {
    // The selection is made before the window so fillCategories and refillList can read it; it is
    // rebuilt on every Create.
    records = std::make_unique<tmn::PreferenceSelection>(store);
    if (!wxDialog::Create(parent, wxID_ANY, "Preferences", wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER))
        return false;
    CreateControls();
    // Categories must be filled first: refillList lists the records of the category fillCategories
    // selects.
    fillCategories();
    refillList();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void qwxPrefDialog::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);
    // The category choice, record list and close button share id 10001; the event table tells them
    // apart by event type.
    categoryChoice = new wxChoice(this, kBaseControlId);
    column->Add(categoryChoice, 0, wxALL, kPrefBorder);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    column->Add(row, 1, wxGROW);
    recordListBox = new wxListBox(this, kBaseControlId, wxDefaultPosition, wxSize(180, 240), 0, nullptr, wxLB_SINGLE);
    row->Add(recordListBox, 0, wxGROW | wxALL, kPrefBorder);
    editorArea = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(kPrefDescriptionWrap + 2 * kPrefBorder, -1));
    editorSizer = new wxBoxSizer(wxVERTICAL);
    editorArea->SetSizer(editorSizer);
    row->Add(editorArea, 1, wxGROW | wxALL, kPrefBorder);

    closeButton_ = new wxButton(this, kBaseControlId, "Close");
    column->Add(closeButton_, 0, wxALIGN_RIGHT | wxALL, kPrefBorder);
}

void qwxPrefDialog::fillCategories() {
    categoryChoice->Clear();
    for (const int32_t number : records->categories())
        categoryChoice->Append(wxString::Format("Category %d", static_cast<int>(number)), asPrefClientData(number));
    // With no categories the choice stays empty and category keeps its value, 0 on a fresh dialog.
    if (categoryChoice->IsEmpty()) return;
    categoryChoice->SetSelection(0);
    category = static_cast<int32_t>(prefClientValue(categoryChoice->GetClientData(0)));
}

void qwxPrefDialog::refillList() {
    recordListBox->Clear();
    // The old selection's position may not be in the new list, so it is dropped with the entries
    // and the editor area is emptied.
    records->clearSelection();
    for (const tmn::PreferenceListEntry& entry : records->recordsOf(category))
        recordListBox->Append(wxString::FromUTF8(entry.label), asPrefClientData(static_cast<intptr_t>(entry.index)));
    {
        // The update lock holds painting until the editor area is cleared and the dialog refitted,
        // then the parent is repainted.
        wxWindowUpdateLocker frozen(this);
        clearEditorArea();
        editorSizer->Layout();
        GetSizer()->Fit(this);
    }
    repaintParent();
}

// Deletes the editor's windows; the text field and the Apply button go with them.
void qwxPrefDialog::clearEditorArea() {
    // Clear(true) deletes the windows in the sizer, not just detaches them; the pointers are
    // nulled so OnApply and OnTextChanged see no stale controls.
    editorSizer->Clear(true);
    textField = nullptr;
    applyButton = nullptr;
}

void qwxPrefDialog::showEditor(const tmn::PreferenceRecordView& record) {
    {
        wxWindowUpdateLocker frozen(this);
        clearEditorArea();
        addTexts(record);
        addEditor(record);
        editorSizer->Layout();
        GetSizer()->Fit(this);
    }
    repaintParent();
}

// The label in bold, the description and, unless the check box shows it, the hint.
void qwxPrefDialog::addTexts(const tmn::PreferenceRecordView& record) {
    auto* label = new wxStaticText(editorArea, wxID_STATIC, wxString::FromUTF8(record.label));
    label->SetFont(GetFont().Bold());
    editorSizer->Add(label, 0, wxALL, kPrefBorder);
    auto* description = new wxStaticText(editorArea, wxID_STATIC, wxString::FromUTF8(record.description));
    description->Wrap(kPrefDescriptionWrap);
    editorSizer->Add(description, 0, wxALL, kPrefBorder);
    if (record.hint.empty() || record.editorKind == tmn::PreferenceEditor::CheckBox) return;
    editorSizer->Add(new wxStaticText(editorArea, wxID_STATIC, wxString::FromUTF8(record.hint)), 0, wxALL, kPrefBorder);
}

void qwxPrefDialog::addEditor(const tmn::PreferenceRecordView& record) {
    switch (record.editorKind) {
    case tmn::PreferenceEditor::Text:
    case tmn::PreferenceEditor::ShortText:
        addTextEditor(record);
        break;
    case tmn::PreferenceEditor::CheckBox: {
        auto* box = new wxCheckBox(editorArea, kCheckBoxId, wxString::FromUTF8(record.hint));
        box->SetValue(record.switchOn);
        editorSizer->Add(box, 0, wxALL, kPrefBorder);
        break;
    }
    case tmn::PreferenceEditor::Colour:
        addColourEditor(record);
        break;
    case tmn::PreferenceEditor::PanelFactory:
        addCallbackPanel(record);
        break;
    default:
        wxLogError("Preference %s has no gui controls", wxString::FromUTF8(record.label));
        break;
    }
}

void qwxPrefDialog::addTextEditor(const tmn::PreferenceRecordView& record) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    editorSizer->Add(row, 0, wxALL, kPrefBorder);
    // Text gets a 200-pixel field, ShortText an 80-pixel one.
    const int width = record.editorKind == tmn::PreferenceEditor::Text ? 200 : 80;
    textField = new wxTextCtrl(editorArea, kTextFieldId, wxEmptyString, wxDefaultPosition, wxSize(width, -1));
    row->Add(textField, 0, wxALIGN_CENTER_VERTICAL);
    applyButton = new wxButton(editorArea, kApplyId, "*Apply");
    row->Add(applyButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kPrefBorder);
    // ChangeValue sets the value without a text event, so Apply stays disabled until the user
    // edits the field.
    textField->ChangeValue(wxString::FromUTF8(record.valueText));
    applyButton->Disable();
}

// A colour record shows its own colour, any other record the empty colour.
void qwxPrefDialog::addColourEditor(const tmn::PreferenceRecordView& record) {
    const wxColour colour =
        record.colour ? wxColour(record.colour->red, record.colour->green, record.colour->blue) : wxColour();
    editorSizer->Add(new qwxColorControl(editorArea, colour), 0, wxALL, kPrefBorder);
}

// The record's function makes the panel with the dialog as parent; it moves into the editor area, so clearing the
// area deletes it.
void qwxPrefDialog::addCallbackPanel(const tmn::PreferenceRecordView& record) {
    wxWindow* panel = nullptr;
    if (record.panelFactory)
        panel = static_cast<wxWindow*>(record.panelFactory(static_cast<void*>(static_cast<wxWindow*>(this))));
    if (!panel) {
        pbLog(tmn::LogLevel::Warning, "Callback did not create a panel.");
        return;
    }
    // Reparent only when the factory put the panel somewhere other than the editor area, which
    // includes this dialog.
    if (panel->GetParent() != editorArea) panel->Reparent(editorArea);
    editorSizer->Add(panel, 0, wxALL, kPrefBorder);
}

void qwxPrefDialog::repaintParent() {
    if (wxWindow* parent = GetParent()) parent->Refresh();
}

void qwxPrefDialog::syncSelection() {
    const int entry = recordListBox->GetSelection();
    if (entry == wxNOT_FOUND) {
        records->clearSelection();
        return;
    }
    // Client data holds the record's store position, not its place in the list.
    records->select(
        static_cast<std::size_t>(prefClientValue(recordListBox->GetClientData(static_cast<unsigned>(entry)))));
}

void qwxPrefDialog::OnCategoryChoice(wxCommandEvent& event) {
    event.Skip();
    const int entry = categoryChoice->GetSelection();
    if (entry == wxNOT_FOUND) return;
    category = static_cast<int32_t>(prefClientValue(categoryChoice->GetClientData(static_cast<unsigned>(entry))));
    refillList();
}

void qwxPrefDialog::OnRecordSelected(wxCommandEvent& event) {
    event.Skip();
    syncSelection();
    if (const std::optional<tmn::PreferenceRecordView> record = records->selected()) showEditor(*record);
}

void qwxPrefDialog::OnClose(wxCommandEvent& event) {
    event.Skip();
    // A modal run ends with code 0; a modeless one gets the same code and is only hidden, not
    // destroyed.
    if (IsModal()) {
        EndModal(0);
        return;
    }
    SetReturnCode(0);
    Hide();
}

void qwxPrefDialog::OnApply(wxCommandEvent& event) {
    event.Skip();
    // The guard covers an Apply event arriving after the editor area was cleared.
    if (!textField || !applyButton) return;
    const wxString text = textField->GetValue();
    // The button is disabled before the write, so it turns on again only on the next edit.
    applyButton->Disable();
    syncSelection();
    records->apply(text.utf8_string());
    editorArea->SetFocus();
}

void qwxPrefDialog::OnTextChanged(wxCommandEvent& event) {
    event.Skip();
    if (applyButton) applyButton->Enable();
}

void qwxPrefDialog::OnCheckBox(wxCommandEvent& event) {
    event.Skip();
    syncSelection();
    // The check box's new state goes straight into the selected record; there is no Apply step.
    records->setSwitch(event.IsChecked());
    editorArea->SetFocus();
}

void qwxPrefDialog::OnColour(wxCommandEvent& event) {
    event.Skip();
    // Any colour control with the shared window id reaches here; events from other objects are
    // ignored.
    const auto* swatch = wxDynamicCast(event.GetEventObject(), qwxColorControl);
    if (!swatch) return;
    const wxColour colour = swatch->getColour();
    syncSelection();
    // An invalid colour writes nothing, but focus still moves to the editor area.
    if (colour.IsOk()) records->setColour({colour.Red(), colour.Green(), colour.Blue()});
    editorArea->SetFocus();
}

// The rows in this order; the formatter would fold them into one statement.
// clang-format off
wxBEGIN_EVENT_TABLE(qwxPrefDialog, wxDialog)
    EVT_CHOICE(qwxPrefDialog::kBaseControlId, qwxPrefDialog::OnCategoryChoice)
    EVT_LISTBOX(qwxPrefDialog::kBaseControlId, qwxPrefDialog::OnRecordSelected)
    EVT_BUTTON(qwxPrefDialog::kBaseControlId, qwxPrefDialog::OnClose)
    EVT_BUTTON(qwxPrefDialog::kApplyId, qwxPrefDialog::OnApply)
    EVT_TEXT(qwxPrefDialog::kTextFieldId, qwxPrefDialog::OnTextChanged)
    EVT_CHECKBOX(qwxPrefDialog::kCheckBoxId, qwxPrefDialog::OnCheckBox)
    EVT_BUTTON(qwxColorControl::kWindowId, qwxPrefDialog::OnColour)
wxEND_EVENT_TABLE()
