// The plug-in list dialog over the list logic: its first start, the search paths, the scans with the busy cursor, the
// choices and the files it writes. Messages and folders are answered by MessageAnswers and ScriptedChooser.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/utils.h>

#include "engine/bridge/message.h"
#include "engine/log/trace_log.h"
#include "tests/gui/panels_bespoke_1/hosting_windows.h"
#include "tests/support/hosted_fixture_access.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/scratch_home.h"

namespace tmn::test {
namespace {

// The fixture library's folder, given as a search path so that scans find it.
const std::string kFixtureFolder = std::filesystem::path(kHostedFixturePath).parent_path().string();
constexpr const char* kLspFolder = "/usr/lib/vst/lsp-plugins";
// Written as an entry's id this makes a deep entry; quick entries carry id 0.
constexpr int kFixtureId = 0x466b7831;

// Runs a list dialog modally with the action inside its run (after its delayed start); answers its end code.
int runListDialog(const std::function<void(VSTpluginsgui&)>& action, EngineGuiBridge* busy = nullptr) {
    // The busy bridge reaches the dialog so that tests of the scan can see the busy cursor.
    VSTpluginsgui dialog(nullptr, "VST plug-ins", wxSize(400, 300), busy);
    // ExpectModal answers the one modal dialog through drivePluginList; a second or missing one
    // fails the count below.
    ExpectModal modal([&](wxDialog& shown) { return drivePluginList(shown, action); });
    // Returns when the action chooses a row or closes the dialog.
    const int result = dialog.ShowModal();
    EXPECT_EQ(modal.count(), 1);
    return result;
}

std::vector<std::string> rowsOf(wxListBox& list) {
    std::vector<std::string> rows;
    for (unsigned k = 0; k < list.GetCount(); ++k) rows.push_back(std::string(list.GetString(k).utf8_str()));
    return rows;
}

// Symlinks to libraries count too, since is_regular_file follows them; the LSP test builds its
// folder from such links.
int libraryCount(const std::string& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        count += entry.is_regular_file() && entry.path().extension() == ".so" ? 1 : 0;
    return count;
}

// Notes whether the busy cursor shows each time the scan logs a library.
class BusyCursorWatch : public LogTarget {
public:
    explicit BusyCursorWatch(std::vector<bool>& shown) : busyAtEachLibrary(shown) {}
    void DoLog(uint32_t, const std::string& text, std::time_t) override {
        // Matches the text the scan logs for each library it queries, so the vector gets one entry
        // per library.
        if (text.find("Quering plug-in with file name") != std::string::npos) busyAtEachLibrary.push_back(wxIsBusy());
    }

private:
    // A reference to the test's vector, so the log target must be removed before that vector goes
    // away.
    std::vector<bool>& busyAtEachLibrary;  // the test's record
};

class VstPluginsDialogTest : public ::testing::Test {
protected:
    // Both files are removed so the dialog starts with no search paths and no entries.
    void SetUp() override { removePluginListFiles(); }
    void TearDown() override { removePluginListFiles(); }
};

TEST_F(VstPluginsDialogTest, WithoutPathsTheUserIsToldThenAskedForAFolderAndACloseSavesBothFiles) {
    ScriptedChooser chooser;
    chooser.folders = {kFixtureFolder};
    // OK answers the notice that there are no folders, No answers the scan question and so asks
    // for a quick scan.
    MessageAnswers boxes({wxID_OK, wxID_NO});
    std::string chosenBefore = "unset";
    const int result = runListDialog([&](VSTpluginsgui& list) {
        // By the time the action runs, the delayed start has shown both boxes and the folder
        // chooser.
        ASSERT_EQ(boxes.calls.size(), 2u);
        EXPECT_EQ(boxes.calls[0].text,
                  "There are no VST plug-in folders specified.\n\nPlease continue to specify a "
                  "folder which either contains plug-ins\nor where you intend to install "
                  "plug-ins at a later time.");
        ASSERT_EQ(chooser.folderRequests.size(), 1u);
        EXPECT_EQ(chooser.folderRequests[0].message, "Choose VST path");
        // The chooser opens at the installation folder when there is no path yet.
        EXPECT_EQ(chooser.folderRequests[0].folder, installationFolder());
        EXPECT_EQ(rowsOf(*list.pathsList()), std::vector<std::string>{kFixtureFolder});
        EXPECT_EQ(boxes.calls[1].text,
                  "Do you wish to scan for plug-ins now?\n(Press no if you wish to perform a \"quick\" scan.)");
        EXPECT_EQ(boxes.calls[1].style & msg::kYesNo, msg::kYesNo);
        const std::vector<std::string> rows = rowsOf(*list.pluginsList());
        EXPECT_NE(std::find(rows.begin(), rows.end(), "libvst2_hosted_fixture"), rows.end()) << "No: a quick scan";
        chosenBefore = list.chosenPath();
        list.Close();
    });
    // Closing gives wxID_CANCEL and leaves no chosen path, and the close still saves both files.
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(chosenBefore, "");
    EXPECT_NE(readPluginListFile("vst_paths.ini").find("0 = " + kFixtureFolder), std::string::npos);
    // Key 15 is present with one folder only, so the paths file is written with its sixteen keys.
    EXPECT_NE(readPluginListFile("vst_paths.ini").find("15 = "), std::string::npos);
    // A quick scan names the entry after the library's file name without its extension.
    EXPECT_NE(readPluginListFile("vst_plugins.ini").find("_name = libvst2_hosted_fixture\r\n"), std::string::npos);
}

TEST_F(VstPluginsDialogTest, SearchPathsAreAddedEditedAndDeletedAndSixteenAreKept) {
    writePluginListFiles({"/first"}, {{"0", "Listed", "/listed.so"}});
    ScriptedChooser chooser;
    // Nineteen answers for nineteen Add presses, so with /first the list holds 20 rows.
    for (int k = 1; k < 20; ++k) chooser.folders.push_back("/added/" + std::to_string(k));
    runListDialog([&](VSTpluginsgui& list) {
        for (int k = 1; k < 20; ++k) pressListButton(list, VSTpluginsgui::kAddId);
        EXPECT_EQ(list.pathsList()->GetCount(), 20u);
        // The first double-click gets a cancelled chooser, the second gets /edited.
        chooser.folders = {std::nullopt, std::string("/edited")};
        list.pathsList()->SetSelection(0);
        for (int k = 0; k < 2; ++k) {
            wxCommandEvent doubleClick(wxEVT_LISTBOX_DCLICK, VSTpluginsgui::kPathsListId);
            list.ProcessWindowEvent(doubleClick);
        }
        // The chooser opens at the selected row's path.
        EXPECT_EQ(chooser.folderRequests.back().folder, "/first") << "the chooser starts at the path";
        EXPECT_EQ(list.pathsList()->GetString(0), "/edited") << "a cancelled chooser changed nothing before";
        list.pathsList()->SetSelection(1);
        // Deleting row 1, /added/1, moves /added/2 up to row 1.
        pressListButton(list, VSTpluginsgui::kDeleteId);
        EXPECT_EQ(list.pathsList()->GetString(1), "/added/2");
        pressListButton(list, VSTpluginsgui::kAddId);
        list.Close();
    });
    runListDialog([&](VSTpluginsgui& list) {
        EXPECT_EQ(list.pathsList()->GetCount(), 16u);
        // Only sixteen paths are kept: /edited, then /added/2 up to /added/16 at row 15.
        EXPECT_EQ(list.pathsList()->GetString(15), "/added/16");
        list.Close();
    });
}

struct ListFileCase {
    const char* what;
    std::string paths;    // the file's text
    std::string plugins;  // the file's text
    std::size_t pathRows;
    std::size_t pluginRows;
};

TEST_F(VstPluginsDialogTest, TheFilesAreReadAsTheyAreWritten) {
    const ListFileCase cases[] = {
        {"key 3 empty ends the paths", "[Paths]\r\n0 = /a\r\n1 = /b\r\n2 = \"/c\"\r\n3 = \r\n4 = /e\r\n",
         "0_id = 1\r\n0_name = One\r\n0_path = /one.so\r\n", 3, 1},
        {"seven lines hold two entries", "[Paths]\r\n0 = /a\r\n",
         "0_id = 1\r\n0_name = One\r\n0_path = /1.so\r\n1_id = 2\r\n1_name = Two\r\n1_path = /2.so\r\n2_id = 3\r\n", 1,
         2},
    };
    for (const ListFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each temporary stream is closed at the end of its statement, so the files are complete
        // before the dialog reads them.
        std::ofstream(pluginListFile("vst_paths.ini"), std::ios::binary) << c.paths;
        std::ofstream(pluginListFile("vst_plugins.ini"), std::ios::binary) << c.plugins;
        runListDialog([&](VSTpluginsgui& list) {
            EXPECT_EQ(list.pathsList()->GetCount(), c.pathRows);
            EXPECT_EQ(list.pluginsList()->GetCount(), c.pluginRows);
            list.Close();
        });
    }
}

struct ChoiceCase {
    const char* what;
    ListedPlugIn entry;
    std::string chosen;
    int loads;               // entries of the test plug-in
    std::string message;     // the box shown, or empty
    std::string storedName;  // the entry's name in the file afterwards
};

TEST_F(VstPluginsDialogTest, AQuickEntryIsQueriedOnceWhenChosenAndADisabledOneOnlyTellsTheUser) {
    const std::string notAPlugIn = installationFolder() + "/fake.so";
    // A file named like a library that is none, for a quick entry that cannot be loaded.
    std::ofstream(notAPlugIn) << "not a library";
    const std::string disabled = "The file you just selected was either disabled or not a valid VST plug-in.";
    // A chosen quick entry is loaded once and renamed to its product; a disabled or unloadable one
    // only shows the message and keeps or gets a disabled name; a deep entry is chosen without any
    // load.
    const ChoiceCase cases[] = {
        {"a quick entry of the test plug-in",
         {"0", "libvst2_hosted_fixture", kHostedFixturePath},
         kHostedFixturePath,
         1,
         "",
         "Fixture product"},
        {"a disabled entry", {"0", "\"Old\" has been disabled.", ""}, "", 0, disabled, "\"Old\" has been disabled."},
        {"a quick entry that is no plug-in", {"0", "fake", notAPlugIn}, "", 0, disabled, "\"fake\" has been disabled."},
        {"a deep entry",
         {std::to_string(kFixtureId), "Fixture", kHostedFixturePath},
         kHostedFixturePath,
         0,
         "",
         "Fixture"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from files holding its one entry.
        writePluginListFiles({kFixtureFolder}, {c.entry});
        HostedFixtureLog log;
        MessageAnswers boxes;
        std::string chosen;
        VSTpluginsgui dialog(nullptr, "VST plug-ins", wxSize(400, 300), nullptr);
        ExpectModal modal([&](wxDialog& shown) {
            // Choosing row 0 ends the modal run with kChosen whatever the entry turns out to be.
            return drivePluginList(shown, [](VSTpluginsgui& list) { choosePluginRow(list, 0); });
        });
        EXPECT_EQ(dialog.ShowModal(), VSTpluginsgui::kChosen);
        EXPECT_EQ(dialog.chosenPath(), c.chosen);
        EXPECT_EQ(log.count("entry"), c.loads);
        ASSERT_EQ(boxes.calls.size(), c.message.empty() ? 0u : 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(boxes.calls[0].text, c.message);
        }
        // The list file is saved after the choice and holds the entry's new or kept name.
        EXPECT_NE(readPluginListFile("vst_plugins.ini").find("0_name = " + c.storedName + "\r\n"), std::string::npos);
    }
    std::filesystem::remove(notAPlugIn);
}

TEST_F(VstPluginsDialogTest, AFolderWithALinkLoopIsScannedOnceAndTheBusyCursorShowsOnlyDuringTheScan) {
    const std::string folder = installationFolder() + "/looping";
    std::filesystem::create_directories(folder + "/inner");
    std::filesystem::copy_file(kHostedFixturePath, folder + "/inner/plug.so",
                               std::filesystem::copy_options::overwrite_existing);
    // The link back to the folder makes a loop, so a scan that followed it would query plug.so
    // more than once.
    std::filesystem::create_directory_symlink(folder, folder + "/inner/back");
    writePluginListFiles({folder}, {{"0", "Listed", "/listed.so"}});
    auto engine = TestProductEngine::make();
    std::vector<bool> busyAtEachLibrary;
    setLoggingEnabled(true);
    // Set before the dialog runs, so the scans' log lines reach the watch.
    setLogTarget(std::make_unique<BusyCursorWatch>(busyAtEachLibrary));
    runListDialog(
        [&](VSTpluginsgui& list) {
            for (int button : {VSTpluginsgui::kQuickRescanId, VSTpluginsgui::kRescanId}) {
                pressListButton(list, button);
                // The quick scan lists the file's name, the deep scan the product name the plug-in
                // gives.
                EXPECT_EQ(rowsOf(*list.pluginsList()),
                          std::vector<std::string>{button == VSTpluginsgui::kRescanId ? "Fixture product" : "plug"});
                EXPECT_FALSE(wxIsBusy()) << "not after the scan";
            }
            list.Close();
        },
        &engine->getGuiBridge());
    // Removed while busyAtEachLibrary still exists.
    setLogTarget(nullptr);
    setLoggingEnabled(false);
    // One query per scan, both while busy: the loop was not followed and the cursor showed during
    // each scan.
    EXPECT_EQ(busyAtEachLibrary, (std::vector<bool>{true, true}));
    std::filesystem::remove_all(folder);
}

// Debian's LSP plug-ins, a few of them beside their core library, linked into a folder of their own so that a deep
// scan stays short: a quick scan lists every library with id 0; a deep scan loads each and drops the core library,
// which is no plug-in.
TEST_F(VstPluginsDialogTest, ScansOfDebiansLspFolder) {
    if (!std::filesystem::is_directory(kLspFolder)) GTEST_SKIP() << "lsp-plugins-vst is not installed";
    ScratchHome home;
    const std::string folder = installationFolder() + "/lsp";
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(kLspFolder)) {
        const std::string name = entry.path().filename().string();
        // Keeps the core libraries, whose names start with lsp-plugins-vst2-, and three plug-ins.
        if (name.starts_with("lsp-plugins-vst2-") || name == "compressor-stereo.so" || name == "gate-mono.so" ||
            name == "para-equalizer-x16-stereo.so")
            std::filesystem::create_symlink(entry.path(), folder + "/" + name);
    }
    writePluginListFiles({folder}, {{"0", "Listed", "/listed.so"}});
    const int libraries = libraryCount(folder);
    // Four libraries: three plug-ins and exactly one core library.
    ASSERT_EQ(libraries, 4);
    runListDialog([&](VSTpluginsgui& list) {
        pressListButton(list, VSTpluginsgui::kQuickRescanId);
        ASSERT_EQ(list.pluginList().entryCount(), libraries);
        // Every entry of a quick scan has id 0, core library included.
        for (int entry = 0; entry < libraries; ++entry) EXPECT_EQ(list.pluginList().entryValue(entry, "id"), "0");
        pressListButton(list, VSTpluginsgui::kRescanId);
        // The deep scan drops the core library, leaving three entries and three rows.
        EXPECT_EQ(list.pluginList().entryCount(), libraries - 1);
        EXPECT_EQ(static_cast<int>(list.pluginsList()->GetCount()), libraries - 1);
        for (int entry = 0; entry < list.pluginList().entryCount(); ++entry) {
            EXPECT_NE(list.pluginList().entryValue(entry, "id"), "0");
            // None of the deep entries is the core library.
            EXPECT_EQ(list.pluginList().entryValue(entry, "path").find("lsp-plugins-vst2-"), std::string::npos);
        }
        list.Close();
    });
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tmn::test
