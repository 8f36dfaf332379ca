#pragma once

#include <string>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "modules/hosting/vst_plugin_list.h"

class EngineGuiBridge;
class wxListBox;

// The plug-in list dialog: the user keeps the folders searched for VST 2 plug-ins, scans them and chooses a plug-in.
// The lists, the scans and the files are those of a tmn::VstPluginList; the dialog only shows them and passes the
// user's choices on. The list file is opened, and the first scan offered, shortly after the dialog first appears.
// Both files are written when the dialog closes or a plug-in is chosen. GUI thread.
class VSTpluginsgui : public wxDialog {
public:
    static constexpr int kDialogId = 10000;
    static constexpr int kPathsListId = 10001;
    static constexpr int kAddId = 10002;
    static constexpr int kDeleteId = 10003;
    static constexpr int kPluginsListId = 10004;
    static constexpr int kRescanId = 10005;
    static constexpr int kQuickRescanId = 10006;
    // Delay between the first appearance and opening the list.
    static constexpr int kStartupDelayMs = 250;
    // The end code of a modal run that ends with a choice.
    static constexpr int kChosen = 1;

    VSTpluginsgui();
    // busyCursor: the bridge that shows the busy cursor during a scan, or null.
    VSTpluginsgui(wxWindow* parent, const wxString& title, const wxSize& size, EngineGuiBridge* busyCursor);
    bool Create(wxWindow* parent, const wxString& title, const wxSize& size);

    // The library the user chose, empty unless a plug-in was chosen.
    const std::string& chosenPath() const { return chosen; }
    // Whether the delayed start (search paths read, list opened and filled) has run.
    bool hasStarted() const { return started; }
    const tmn::VstPluginList& pluginList() const { return list; }
    wxListBox* pathsList() const { return paths; }
    wxListBox* pluginsList() const { return plugins; }

private:
    void createControls();
    void fillPathsList();
    void fillPluginList();
    void scan(bool quick);
    // The folder dialog starting at the folder; empty when cancelled.
    std::string chooseFolder(const std::string& start);
    void startOnce();
    void writeFiles();

    void OnClose(wxCloseEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnShow(wxShowEvent& event);
    void OnStartupTimer(wxTimerEvent& event);
    void OnQuickRescan(wxCommandEvent& event);
    void OnRescan(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnEditPath(wxCommandEvent& event);
    void OnSelectPlugin(wxCommandEvent& event);

    tmn::VstPluginList list;          // search paths and plug-in list, and their files
    EngineGuiBridge* busy = nullptr;  // shows the busy cursor during scans, or null
    std::string chosen;               // the chosen library, empty until a plug-in is chosen
    wxTimer startupTimer;             // one-shot, started at the first appearance
    bool firstAppearance = true;      // the startup timer has not been started
    bool started = false;             // the delayed start has run
    wxListBox* paths = nullptr;       // the search paths (10001), a child window
    wxListBox* plugins = nullptr;     // the plug-in names (10004), a child window

    wxDECLARE_DYNAMIC_CLASS(VSTpluginsgui);
};
