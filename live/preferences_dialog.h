#pragma once

#include <cstdint>
#include <memory>

#include <wx/dialog.h>

#include "live/core/preference_selection.h"

class qwxColorControl;
class qwxPref;
class wxBoxSizer;
class wxButton;
class wxChoice;
class wxListBox;
class wxPanel;
class wxTextCtrl;

// A generic dialog over the records of a preferences store: a category choice, the list of that category's records
// by label and, for the selected record, its texts and the editor its editor kind names. Every change is written
// straight into the record in memory (the store's next save writes the file). Registered with the toolkit's class
// information and created by class name, empty; Create then builds it over a store. Nothing in the live host opens
// it. GUI thread.
class qwxPrefDialog : public wxDialog {
public:
    static constexpr int kBaseControlId = 10001;  // category choice, record list and close button
    static constexpr int kApplyId = 20000;
    static constexpr int kTextFieldId = 20001;
    static constexpr int kCheckBoxId = 20002;

    qwxPrefDialog() = default;
    // Builds the layout over the store, which must outlive the dialog, and shows the first category.
    bool Create(wxWindow* parent, qwxPref& store);

    wxChoice* categoryList() const { return categoryChoice; }
    wxListBox* recordList() const { return recordListBox; }
    wxPanel* editorPanel() const { return editorArea; }
    wxButton* closeButton() const { return closeButton_; }
    int32_t currentCategory() const { return category; }

private:
    void CreateControls();
    void fillCategories();
    void refillList();
    void clearEditorArea();
    void showEditor(const tmn::PreferenceRecordView& record);
    void addTexts(const tmn::PreferenceRecordView& record);
    void addEditor(const tmn::PreferenceRecordView& record);
    void addTextEditor(const tmn::PreferenceRecordView& record);
    void addColourEditor(const tmn::PreferenceRecordView& record);
    void addCallbackPanel(const tmn::PreferenceRecordView& record);
    void repaintParent();
    // Follows the list box: its selected entry's record, or none.
    void syncSelection();

    void OnCategoryChoice(wxCommandEvent& event);
    void OnRecordSelected(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnTextChanged(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnColour(wxCommandEvent& event);

    std::unique_ptr<tmn::PreferenceSelection> records;  // the store's records and the selected one; set by Create
    int32_t category = 0;                               // the category the list shows
    wxChoice* categoryChoice = nullptr;                 // one entry per category present, id 10001
    wxListBox* recordListBox = nullptr;                 // the category's records by label, id 10001
    wxPanel* editorArea = nullptr;                      // the selected record's texts and editor
    wxBoxSizer* editorSizer = nullptr;                  // the editor area's column
    wxButton* closeButton_ = nullptr;                   // ends the dialog with 0, id 10001
    wxTextCtrl* textField = nullptr;                    // kinds 2 and 3, id 20001; gone with the editor area
    wxButton* applyButton = nullptr;                    // "*Apply", id 20000; gone with the editor area

    wxDECLARE_DYNAMIC_CLASS(qwxPrefDialog);
    wxDECLARE_EVENT_TABLE();
};
