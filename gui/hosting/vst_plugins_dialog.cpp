/*
 * Builds and runs the dialog in which the user keeps the plug-in search folders, scans them and
 * picks a plug-in. All lists and files belong to the tmn::VstPluginList member. Construction lays
 * out two list boxes and four buttons and binds every handler, but nothing is read until the first
 * show or activation starts a one-shot timer. That timer's handler reads the paths, opens the
 * plug-in list and may offer a first scan. After a handler edits list.searchPaths or rescans, it
 * refills the matching list box from the member, so each box mirrors it.
 */
#include "gui/hosting/vst_plugins_dialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "engine/bridge/message.h"
#include "engine/setup/process_folders.h"
#include "gui/controls/chooser.h"
#include "gui/hosting/hosted_text.h"

namespace {

constexpr int kStartupTimerId = 1;
constexpr int kPathsListWidth = 400;
constexpr int kPluginsListHeight = 200;
constexpr int kGap = 5;

constexpr const char* kNoPathsText =
    "There are no VST plug-in folders specified.\n\nPlease continue to specify a folder which either contains "
    "plug-ins\nor where you intend to install plug-ins at a later time.";
constexpr const char* kFirstScanQuestion =
    "Do you wish to scan for plug-ins now?\n(Press no if you wish to perform a \"quick\" scan.)";

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(VSTpluginsgui, wxDialog);

// The default constructor serves wx's dynamic class creation; Create must follow before the dialog
// is used.
VSTpluginsgui::VSTpluginsgui() : list(installationFolder()), startupTimer(this, kStartupTimerId) {}

VSTpluginsgui::VSTpluginsgui(wxWindow* parent, const wxString& title, const wxSize& size, EngineGuiBridge* busyCursor)
    : list(installationFolder()), busy(busyCursor), startupTimer(this, kStartupTimerId) {
    Create(parent, title, size);
}

bool VSTpluginsgui::Create(wxWindow* parent, const wxString& title, const wxSize& size) {
    // Set before wxDialog::Create so that events from the dialog's controls are not propagated
    // beyond the dialog to its parent.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, kDialogId, title, wxDefaultPosition, size, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX))
        return false;
    createControls();
    Bind(wxEVT_CLOSE_WINDOW, &VSTpluginsgui::OnClose, this);
    Bind(wxEVT_ACTIVATE, &VSTpluginsgui::OnActivate, this);
    Bind(wxEVT_SHOW, &VSTpluginsgui::OnShow, this);
    Bind(wxEVT_TIMER, &VSTpluginsgui::OnStartupTimer, this, kStartupTimerId);
    Bind(wxEVT_BUTTON, &VSTpluginsgui::OnQuickRescan, this, kQuickRescanId);
    Bind(wxEVT_BUTTON, &VSTpluginsgui::OnRescan, this, kRescanId);
    Bind(wxEVT_BUTTON, &VSTpluginsgui::OnAdd, this, kAddId);
    Bind(wxEVT_BUTTON, &VSTpluginsgui::OnDelete, this, kDeleteId);
    Bind(wxEVT_LISTBOX_DCLICK, &VSTpluginsgui::OnEditPath, this, kPathsListId);
    Bind(wxEVT_LISTBOX, &VSTpluginsgui::OnSelectPlugin, this, kPluginsListId);
    // Both a single click and a double click on a plug-in row choose it at once.
    Bind(wxEVT_LISTBOX_DCLICK, &VSTpluginsgui::OnSelectPlugin, this, kPluginsListId);
    return true;
}

void VSTpluginsgui::createControls() {
    auto* searchBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Search paths"));
    // Each box's controls are made as children of its static box, not of the dialog.
    wxWindow* searchFrame = searchBox->GetStaticBox();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* quick = new wxButton(searchFrame, kQuickRescanId, _("Quick rescan"));
    quick->SetToolTip(
        _("Scan plug-in paths through file names only.\nQuick and safe. Does not ask plug-in about\n"
          "name or features."));
    auto* deep = new wxButton(searchFrame, kRescanId, _("Rescan"));
    deep->SetToolTip(_("Deep scan. Asks plug-in for name and features."));
    buttons->Add(quick, 0, wxRIGHT, kGap);
    buttons->Add(deep, 0, wxRIGHT, kGap);
    buttons->Add(new wxButton(searchFrame, kAddId, _("Add")), 0, wxRIGHT, kGap);
    buttons->Add(new wxButton(searchFrame, kDeleteId, _("Delete")));
    searchBox->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kGap);
    paths = new wxListBox(searchFrame, kPathsListId, wxDefaultPosition, wxSize(kPathsListWidth, -1), 0, nullptr,
                          wxLB_SINGLE);
    searchBox->Add(paths, 0, wxEXPAND | wxALL, kGap);

    auto* pluginsBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Available VST plug-ins"));
    plugins = new wxListBox(pluginsBox->GetStaticBox(), kPluginsListId, wxDefaultPosition,
                            wxSize(kPathsListWidth, kPluginsListHeight), 0, nullptr, wxLB_SINGLE);
    pluginsBox->Add(plugins, 1, wxEXPAND | wxALL, kGap);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(searchBox, 0, wxEXPAND | wxALL, kGap);
    column->Add(pluginsBox, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGap);
    // Resizes the dialog to what the two boxes need, replacing the size passed to Create.
    SetSizerAndFit(column);
    Centre();
}

void VSTpluginsgui::fillPathsList() {
    paths->Clear();
    for (const std::string& path : list.searchPaths) paths->Append(wxString::FromUTF8(path));
}

void VSTpluginsgui::fillPluginList() {
    plugins->Clear();
    // Rows follow entry order, so a row index is also the entry index that OnSelectPlugin passes
    // to choosePlugin.
    for (int entry = 0; entry < list.entryCount(); ++entry)
        plugins->Append(tmn::hostedText(list.entryValue(entry, "name")));
}

void VSTpluginsgui::scan(bool quick) {
    list.scanPaths(quick, busy);
    fillPluginList();
}

std::string VSTpluginsgui::chooseFolder(const std::string& start) {
    // A cancelled chooser yields no value, which becomes the empty string that every caller checks
    // for.
    return tmn::chooser().chooseFolder({std::string(_("Choose VST path").utf8_str()), start}).value_or("");
}

void VSTpluginsgui::writeFiles() {
    list.writePaths();
    list.writePluginList();
}

void VSTpluginsgui::OnClose(wxCloseEvent&) {
    // Writes the paths and the plug-in list even when nothing changed. The event is not skipped,
    // so closing ends a modal run with wxID_CANCEL or hides the dialog instead of destroying it.
    writeFiles();
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

void VSTpluginsgui::OnShow(wxShowEvent& event) {
    // Skipped so wx's own show handling still runs; only a show, not a hide, may start the timer.
    event.Skip();
    if (event.IsShown()) startOnce();
}

void VSTpluginsgui::OnActivate(wxActivateEvent& event) {
    event.Skip();
    if (event.GetActive()) startOnce();
}

// The first appearance, shown or activated (a display without a window manager activates nothing).
void VSTpluginsgui::startOnce() {
    // Show and activation can both arrive, so this flag lets only the first of them start the
    // timer.
    if (!firstAppearance) return;
    firstAppearance = false;
    startupTimer.StartOnce(kStartupDelayMs);
}

void VSTpluginsgui::OnStartupTimer(wxTimerEvent&) {
    startupTimer.Stop();
    list.readPaths();
    // With no saved folders, the user is told and offered a chooser starting at the installation
    // folder. Cancelling leaves the list empty, which later skips the scan question.
    if (list.searchPaths.empty()) {
        qwxMessageText(tmn::msg::kOk, std::string(_(kNoPathsText).utf8_str()));
        const std::string folder = chooseFolder(installationFolder());
        if (!folder.empty()) list.searchPaths.push_back(folder);
    }
    fillPathsList();
    list.openPluginList();
    // Repaints now, so that the filled paths show before the scan question's message box and a
    // scan that may take long.
    Refresh();
    Update();
    // The question is asked only for an empty plug-in list with at least one folder. Yes gives a
    // deep scan; any other answer gives a quick one.
    if (list.lineCount() == 0 && !list.searchPaths.empty()) {
        const int answer =
            qwxMessageText(tmn::msg::kYesNo | tmn::msg::kIconQuestion, std::string(_(kFirstScanQuestion).utf8_str()));
        Refresh();
        Update();
        list.scanPaths(answer != tmn::msg::kYes, busy);
    }
    fillPluginList();
    started = true;
}

void VSTpluginsgui::OnQuickRescan(wxCommandEvent&) { scan(true); }

void VSTpluginsgui::OnRescan(wxCommandEvent&) { scan(false); }

void VSTpluginsgui::OnAdd(wxCommandEvent&) {
    const std::string folder = chooseFolder("");
    if (folder.empty()) return;
    list.searchPaths.push_back(folder);
    fillPathsList();
}

void VSTpluginsgui::OnDelete(wxCommandEvent&) {
    const int row = paths->GetSelection();
    // The row is checked against the vector as well, so a box and list.searchPaths of different
    // lengths cannot index past the end.
    if (row == wxNOT_FOUND || row >= static_cast<int>(list.searchPaths.size())) return;
    list.searchPaths.erase(list.searchPaths.begin() + row);
    fillPathsList();
}

void VSTpluginsgui::OnEditPath(wxCommandEvent&) {
    const int row = paths->GetSelection();
    if (row == wxNOT_FOUND || row >= static_cast<int>(list.searchPaths.size())) return;
    // The chooser starts at the folder being edited; cancelling keeps that folder.
    const std::string folder = chooseFolder(list.searchPaths[static_cast<std::size_t>(row)]);
    if (folder.empty()) return;
    list.searchPaths[static_cast<std::size_t>(row)] = folder;
    fillPathsList();
}

void VSTpluginsgui::OnSelectPlugin(wxCommandEvent&) {
    const int row = plugins->GetSelection();
    // With no row selected, nothing is chosen and the dialog stays open.
    if (row == wxNOT_FOUND) return;
    // The row is used as the entry index, which relies on fillPluginList's order. kChosen tells a
    // modal caller that the run ended with a choice.
    chosen = list.choosePlugin(row);
    if (IsModal())
        EndModal(kChosen);
    else
        Hide();
}
