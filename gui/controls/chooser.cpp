/*
 * Implements the chooser seam. WxChooser answers each request with a parentless modal toolkit
 * dialog run through showOwnModal, converting between UTF-8 strings and wxString. chooser()
 * returns whatever installChooser last put in place, or a single static WxChooser when nothing is
 * installed. The installed pointer is a function-local static, so an installation holds for the
 * whole process until it is replaced.
 */
#include "gui/controls/chooser.h"
#include "gui/controls/modal_guard.h"

#include <wx/choicdlg.h>
#include <wx/colordlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>

namespace tmn {
namespace {

// Returned by reference so installChooser can assign through it; null means nothing is installed.
Chooser*& installedChooser() {
    static Chooser* current = nullptr;
    return current;
}

wxString fromUtf8(const std::string& text) { return wxString::FromUTF8(text); }

// The list of entries of a single-choice dialog, or null.
wxListBox* entryList(wxDialog& dialog) {
    for (wxWindow* child : dialog.GetChildren())
        if (auto* list = dynamic_cast<wxListBox*>(child)) return list;
    return nullptr;
}

}  // namespace

std::optional<std::string> WxChooser::chooseFile(const FileRequest& request) {
    wxFileDialog dialog(nullptr, fromUtf8(request.message), fromUtf8(request.folder), fromUtf8(request.fileName),
                        fromUtf8(request.wildcard), request.style);
    // Any answer but OK, such as cancel or closing the window, gives an empty optional.
    if (showOwnModal(dialog) != wxID_OK) return {};
    return std::string(dialog.GetPath().utf8_str());
}

std::optional<std::string> WxChooser::chooseFolder(const FolderRequest& request) {
    wxDirDialog dialog(nullptr, fromUtf8(request.message), fromUtf8(request.folder), wxDD_DEFAULT_STYLE);
    if (showOwnModal(dialog) != wxID_OK) return {};
    return std::string(dialog.GetPath().utf8_str());
}

std::optional<Rgb> WxChooser::chooseColour(Rgb initial) {
    wxColourData data;
    data.SetColour(wxColour(initial.red, initial.green, initial.blue));
    wxColourDialog dialog(nullptr, &data);
    if (showOwnModal(dialog) != wxID_OK) return {};
    const wxColour colour = dialog.GetColourData().GetColour();
    return Rgb{colour.Red(), colour.Green(), colour.Blue()};
}

std::optional<int> WxChooser::chooseOne(const ChoiceRequest& request) {
    wxArrayString choices;
    for (const std::string& choice : request.choices) choices.Add(fromUtf8(choice));
    wxSingleChoiceDialog dialog(nullptr, fromUtf8(request.message), fromUtf8(request.caption), choices);
    // The list is looked up because an out-of-range selection (-1, or 5 with three choices) is
    // cleared on the list itself, so the dialog opens with nothing selected.
    wxListBox* list = entryList(dialog);
    if (request.selection >= 0 && request.selection < static_cast<int>(choices.size()))
        dialog.SetSelection(request.selection);
    else if (list)
        list->SetSelection(wxNOT_FOUND);
    if (showOwnModal(dialog) != wxID_OK) return {};
    // Reading the list returns wxNOT_FOUND (-1) when the user confirmed with no entry selected.
    return list ? list->GetSelection() : dialog.GetSelection();
}

Chooser& chooser() {
    static WxChooser wxChooser;
    Chooser* current = installedChooser();
    return current ? *current : wxChooser;
}

Chooser* installChooser(Chooser* replacement) {
    Chooser* previous = installedChooser();
    installedChooser() = replacement;
    return previous;
}

}  // namespace tmn
