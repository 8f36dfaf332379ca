#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <wx/listbox.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "engine/setup/process_folders.h"
#include "gui/hosting/vst_editor_proxy.h"
#include "gui/hosting/vst_plugins_dialog.h"
#include "tests/gui/harness/gui_test.h"

// What the tests of the plug-in hosting windows share: the plug-in list files of the process's installation, the
// list dialog driven from inside its modal run, and the open editor windows. GUI thread.
namespace tmn::test {

// One entry of "vst_plugins.ini".
struct ListedPlugIn {
    std::string id;
    std::string name;
    std::string path;
};

inline std::string pluginListFile(const char* name) { return installationFolder() + "/" + name; }

// Removes both files of the plug-in list, so that each test starts with none.
inline void removePluginListFiles() {
    std::filesystem::remove(pluginListFile("vst_paths.ini"));
    std::filesystem::remove(pluginListFile("vst_plugins.ini"));
}

// Writes the search paths and the entries as the dialog would.
inline void writePluginListFiles(const std::vector<std::string>& folders, const std::vector<ListedPlugIn>& entries) {
    std::ofstream paths(pluginListFile("vst_paths.ini"), std::ios::binary);
    paths << "[Paths]\r\n";
    for (std::size_t k = 0; k < folders.size(); ++k) paths << k << " = " << folders[k] << "\r\n";
    std::ofstream list(pluginListFile("vst_plugins.ini"), std::ios::binary);
    for (std::size_t k = 0; k < entries.size(); ++k)
        list << k << "_id = " << entries[k].id << "\r\n"
             << k << "_name = " << entries[k].name << "\r\n"
             << k << "_path = " << entries[k].path << "\r\n";
}

inline std::string readPluginListFile(const char* name) {
    std::ifstream file(pluginListFile(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Shows the list dialog the handler gets and, once its delayed start has run, runs the action inside its modal run
// (a choice or a close ends it). Answers wxID_NONE, so the dialog is really shown; another dialog is cancelled.
inline int drivePluginList(wxDialog& dialog, const std::function<void(VSTpluginsgui&)>& action) {
    auto* list = dynamic_cast<VSTpluginsgui*>(&dialog);
    if (!list) return wxID_CANCEL;
    list->CallAfter([list, action] {
        EXPECT_TRUE(pumpUntil([list] { return list->hasStarted(); }));
        action(*list);
    });
    return wxID_NONE;
}

// Selects the row of the plug-in list as a click does.
inline void choosePluginRow(VSTpluginsgui& list, int row) {
    list.pluginsList()->SetSelection(row);
    wxCommandEvent selected(wxEVT_LISTBOX, VSTpluginsgui::kPluginsListId);
    selected.SetEventObject(list.pluginsList());
    selected.SetInt(row);
    list.pluginsList()->GetEventHandler()->ProcessEvent(selected);
}

// Presses a button of the dialog.
inline void pressListButton(VSTpluginsgui& list, int id) {
    wxCommandEvent pressed(wxEVT_BUTTON, id);
    list.ProcessWindowEvent(pressed);
}

// The open editor window of the effect, or null.
inline qwxVSTEditorProxy* openEditorOf(const AEffect* effect) {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* editor = dynamic_cast<qwxVSTEditorProxy*>(window);
        if (editor && effect && editor->effect() == effect) return editor;
    }
    return nullptr;
}

// How many colours the image shows; a blank window shows one or two.
inline std::size_t colourCountOf(const qwxBitmap& image) {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Pixel& p = image.at(x, y);
            colours.insert(static_cast<std::uint32_t>(p.red) << 16 | static_cast<std::uint32_t>(p.green) << 8 | p.blue);
            if (colours.size() > 64) return colours.size();
        }
    return colours.size();
}

// Grabs the window once it has painted and the plug-in has had some idle calls, writes it under the name, and
// checks that it is not blank.
inline void expectShownWindow(const std::string& name, wxWindow& window) {
    ASSERT_TRUE(waitForPaint(window));
    pumpUntilIdle();
    wxMilliSleep(500);
    pumpUntilIdle();
    const qwxBitmap image = grabFromServer(window);
    ASSERT_TRUE(image.hasPixelData()) << name;
    writeScreenshot(name, image);
    EXPECT_GT(colourCountOf(image), 8u) << name << " is blank";
}

}  // namespace tmn::test
