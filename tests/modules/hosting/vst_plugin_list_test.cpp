/*
 * Tests the plug-in list, which fills itself from its search folders in one of two ways: a quick
 * scan lists every `.so` file with id 0 and its file stem as the name, and a deep scan loads each
 * library and keeps only working plug-ins with their reported id and product name. Each test
 * builds its own temporary installation, and the list reads and writes its files there. Further
 * tests cover the paths file's limit and parsing, stored-id parsing, look-up by id, choosing and
 * verifying an entry, and a host's look-up when the list is empty.
 */
#include "modules/hosting/vst_plugin_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "modules/hosting/vst_host.h"
#include "tests/support/hosted_fixture_access.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/scripted_vst_host_ui.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

namespace fs = std::filesystem;

std::string fileText(const std::string& path) {
    // Binary mode keeps the `"\r\n"` line ends, so the list file can be compared byte for byte.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text) {
    // The parent folders are created first, so one call can write a nested file such as
    // `"sub/deeper/e.so"`.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The list's entries as "id|name|path".
std::vector<std::string> listedEntries(const VstPluginList& list) {
    std::vector<std::string> entries;
    // Entries are read by index in stored order, so a test can check the order of a scan as well
    // as its contents.
    for (int n = 0; n < list.entryCount(); ++n) {
        entries.push_back(list.entryValue(n, "id") + "|" + list.entryValue(n, "name") + "|" +
                          list.entryValue(n, "path"));
    }
    return entries;
}

// Within a folder, names sort bytewise, giving `".hidden"`, then `"Z"`, then `"a"`, then `"b"`,
// and each subfolder is walked where its name falls. `notes.txt` is dropped because it is not a
// `.so` file. Nothing is loaded, so every id is 0 and every name is the file stem.
TEST(VstPluginListScan, AQuickScanListsEveryLibraryInSortedDepthFirstOrderAndEntersEachFolderOnce) {
    TempInstallation installation;
    const std::string root = installation.file("plugins");
    for (const char* name : {"b.so", "a.so", "sub/c.so", ".hidden/d.so", "notes.txt", "sub/deeper/e.so", "Z.so"}) {
        writeText(root + "/" + name, "not a library");
    }
    // The link back to the root must not be walked again, and the second search path, `root/sub`,
    // was already entered, so `c.so` is listed once.
    fs::create_directory_symlink(root, root + "/sub/loop");
    // A link to a file is listed under the link's own path and stem, not under its target.
    fs::create_symlink(root + "/a.so", root + "/sub/linked.so");
    VstPluginList list(installation.path());
    list.searchPaths = {root, root + "/sub"};
    list.scanPaths(true);
    const std::vector<std::string> expected = {
        "0|d|" + root + "/.hidden/d.so",
        "0|Z|" + root + "/Z.so",
        "0|a|" + root + "/a.so",
        "0|b|" + root + "/b.so",
        "0|c|" + root + "/sub/c.so",
        "0|e|" + root + "/sub/deeper/e.so",
        "0|linked|" + root + "/sub/linked.so",
    };
    EXPECT_EQ(listedEntries(list), expected);
}

// `broken.so` fails to load and is dropped, and both links report the same id. Each control
// character in the product name becomes a space, so `"Line\r\nBreak"` is stored as `"Line
// Break"`, with two spaces, and cannot break the line-based file.
TEST(VstPluginListScan, ADeepScanKeepsOnlyPlugInsWithTheirIdsAndNames) {
    TempInstallation installation;
    const std::string root = installation.file("plugins");
    fs::create_directories(root);
    fs::create_symlink(kHostedFixturePath, root + "/one.so");
    fs::create_symlink(kHostedMainFixturePath, root + "/two.so");
    writeText(root + "/broken.so", "not a library");
    HostedFixtureSettings settings({{"TMN_HOSTED_PRODUCT", "Line\r\nBreak"}});
    VstPluginList list(installation.path());
    list.searchPaths = {root};
    list.scanPaths(false);
    // This is the id the test plug-in reports, written in decimal as the list stores it.
    const std::string id = std::to_string(0x466b7831);
    EXPECT_EQ(listedEntries(list), (std::vector<std::string>{id + "|Line  Break|" + root + "/one.so",
                                                             id + "|Line  Break|" + root + "/two.so"}));
    ASSERT_TRUE(list.writePluginList());
    // The file has no section header: each entry n becomes the three lines `"n_id"`, `"n_name"`
    // and `"n_path"`, each written as `"key = value"` and ended by `"\r\n"`.
    EXPECT_EQ(fileText(list.pluginsFile()), "0_id = " + id + "\r\n0_name = Line  Break\r\n0_path = " + root +
                                                "/one.so\r\n1_id = " + id +
                                                "\r\n1_name = Line  Break\r\n1_path = " + root + "/two.so\r\n");
}

// One scan setup, together with the number of busy-cursor begin/end pairs it must produce.
struct ListBusyCase {
    const char* what;
    bool quick;
    bool guiThread;
    std::size_t cursorPairs;  // begin and end pairs shown
};

// The busy cursor covers the whole scan on the GUI thread, once, even though a deep scan loads every library.
TEST(VstPluginListScan, TheBusyCursorShowsOnceAroundAScanOnTheGuiThread) {
    // A deep scan loads two libraries but still shows one pair, and off the GUI thread no cursor
    // call is made.
    const ListBusyCase cases[] = {
        {"a quick scan", true, true, 1},
        {"a deep scan", false, true, 1},
        {"a deep scan off the GUI thread", false, false, 0},
    };
    for (const ListBusyCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempInstallation installation;
        const std::string root = installation.file("plugins");
        fs::create_directories(root);
        fs::create_symlink(kHostedFixturePath, root + "/one.so");
        fs::create_symlink(kHostedMainFixturePath, root + "/two.so");
        RecordingGuiBridge bridge;
        bridge.guiThread = c.guiThread;
        VstPluginList list(installation.path());
        list.searchPaths = {root};
        list.scanPaths(c.quick, &bridge);
        EXPECT_EQ(list.entryCount(), 2);
        EXPECT_EQ(bridge.count(GuiCallKind::beginBusyCursor), c.cursorPairs);
        EXPECT_EQ(bridge.count(GuiCallKind::endBusyCursor), c.cursorPairs);
        if (c.cursorPairs > 0) {
            // The first and last bridge calls are the begin and the end, so the cursor brackets
            // every other GUI call made during the scan.
            EXPECT_EQ(bridge.call(0).kind, GuiCallKind::beginBusyCursor);
            EXPECT_EQ(bridge.call(bridge.callCount() - 1).kind, GuiCallKind::endBusyCursor);
        }
    }
}

// A quick scan of an installed plug-in folder lists every library in it, as the folder's own listing shows them.
TEST(VstPluginListScan, AQuickScanOfAnInstalledFolderListsEveryLibraryWithIdZero) {
    // Finds a library of an installed package, and the test is skipped when none is present.
    const std::string anyLibrary = installedFile("lsp-plugins-vst", ".so");
    if (anyLibrary.empty()) GTEST_SKIP() << "lsp-plugins-vst is not installed";
    const std::string root = fs::path(anyLibrary).parent_path().string();
    std::vector<std::string> expected;
    // The expected list is built on its own from every regular `.so` file under the folder. Both
    // lists are sorted before comparing, because the iterator gives no set order.
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.is_regular_file() && item.path().extension() == ".so") {
            expected.push_back("0|" + item.path().stem().string() + "|" + item.path().string());
        }
    }
    TempInstallation installation;
    VstPluginList list(installation.path());
    list.searchPaths = {root};
    list.scanPaths(true);
    std::vector<std::string> listed = listedEntries(list);
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    // This guard stops an empty folder from passing by comparing two empty lists.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(listed, expected);
}

TEST(VstPluginListScan, APathWithAControlCharacterIsSkipped) {
    TempInstallation installation;
    const std::string root = installation.file("plugins");
    // A newline in a file name would break the line-based list file, so the scan must skip that
    // file and keep the others.
    writeText(root + "/bad\nname.so", "x");
    writeText(root + "/good.so", "x");
    VstPluginList list(installation.path());
    list.searchPaths = {root};
    list.scanPaths(true);
    EXPECT_EQ(listedEntries(list), (std::vector<std::string>{"0|good|" + root + "/good.so"}));
}

TEST(VstPluginListPaths, SixteenPathsAreKeptAndAnEmptyKeyEndsTheList) {
    TempInstallation installation;
    VstPluginList list(installation.path());
    // Twenty paths are written, but only the first 16 come back when the file is read again.
    for (int i = 0; i < 20; ++i) list.searchPaths.push_back("/folder/" + std::to_string(i));
    list.writePaths();
    VstPluginList reread(installation.path());
    reread.readPaths();
    ASSERT_EQ(reread.searchPaths.size(), 16u);
    EXPECT_EQ(reread.searchPaths[15], "/folder/15");

    // Tracing the file: `"/a"` stays as it is, the quotes around `"/b"` are removed, and the
    // spaces around `"/c"` are trimmed. Key 3 has an empty value, which ends the list, so `"/e"`
    // at key 4 is never read.
    writeText(reread.pathsFile(), "[Paths]\r\n0 = /a\r\n1 = \"/b\"\r\n2 =  /c \r\n3 = \r\n4 = /e\r\n");
    reread.readPaths();
    EXPECT_EQ(reread.searchPaths, (std::vector<std::string>{"/a", "/b", "/c"}));
}

// A stored id string and the int32 value it must parse to.
struct PluginIdCase {
    const char* stored;
    std::int32_t parsed;
};

TEST(VstPluginListIds, StoredIdsAreReadWithARangeCheck) {
    // A leading space is skipped and parsing stops at the first non-digit, so `" 7x"` gives 7.
    // Values outside the int32 range, non-numbers and the empty string all give 0.
    const PluginIdCase cases[] = {{"42", 42},
                                  {"-42", -42},
                                  {" 7x", 7},
                                  {"2147483647", 2147483647},
                                  {"-2147483648", INT32_MIN},
                                  {"2147483648", 0},
                                  {"99999999999999999999", 0},
                                  {"x", 0},
                                  {"", 0}};
    for (const PluginIdCase& id : cases) EXPECT_EQ(parseStoredPluginId(id.stored), id.parsed) << id.stored;
}

TEST(VstPluginListIds, TheFirstEntryWithTheIdGivesThePathAndSevenLinesHoldTwoEntries) {
    TempInstallation installation;
    // Seven lines hold two full entries. The lone `"2_id = 6"` has no name or path, so it is not
    // an entry and id 6 is not found. Id 5 appears twice, and the first entry wins.
    writeText(installation.file("vst_plugins.ini"),
              "0_id = 5\r\n0_name = A\r\n0_path = /a.so\r\n1_id = 5\r\n1_name = B\r\n1_path = /b.so\r\n2_id = 6\r\n");
    VstPluginList list(installation.path());
    list.openPluginList();
    EXPECT_EQ(list.entryCount(), 2);
    EXPECT_EQ(list.findPathById(5), "/a.so");
    EXPECT_EQ(list.findPathById(6), "");
    EXPECT_EQ(list.findPathById(0), "");
}

// Choosing an entry with id 0 loads the library to check it. A working plug-in gets its real id
// and name, which are saved. A failing one has its name replaced by a notice and its path cleared.
// An entry with an empty path returns `""` and fails `verifyEntry`. Two messages are shown in
// total.
TEST(VstPluginListChoice, AQuickEntryIsVerifiedAndAFailedOneIsDisabledWithAMessage) {
    TempInstallation installation;
    const std::string notAPlugin = installation.file("broken.so");
    writeText(notAPlugin, "x");
    writeText(installation.file("vst_plugins.ini"), "0_id = 0\r\n0_name = fixture\r\n0_path = " + kHostedFixturePath +
                                                        "\r\n1_id = 0\r\n1_name = broken\r\n1_path = " + notAPlugin +
                                                        "\r\n2_id = 0\r\n2_name = off\r\n2_path = \r\n");
    ScriptedMessagePresenter presenter;
    VstPluginList list(installation.path());
    list.openPluginList();
    EXPECT_EQ(list.choosePlugin(0), kHostedFixturePath);
    EXPECT_EQ(list.entryValue(0, "id"), std::to_string(0x466b7831));
    EXPECT_EQ(list.entryValue(0, "name"), "Fixture product");
    EXPECT_EQ(list.choosePlugin(1), "");
    EXPECT_EQ(list.entryValue(1, "name"), "\"broken\" has been disabled.");
    EXPECT_EQ(list.entryValue(1, "path"), "");
    EXPECT_EQ(list.choosePlugin(2), "");
    EXPECT_FALSE(list.verifyEntry(2));
    ASSERT_EQ(presenter.shown.size(), 2u);
    EXPECT_EQ(presenter.shown[0].text, "The file you just selected was either disabled or not a valid VST plug-in.");
    VstPluginList reread(installation.path());
    reread.openPluginList();
    EXPECT_EQ(reread.entryValue(0, "name"), "Fixture product");
    // Choosing also leaves a paths file behind.
    EXPECT_TRUE(fs::exists(list.pathsFile()));
}

// The request to scan is posted (the load runs inside a host's call and may hold the engine lock): nothing is shown
// and no window opens inside the call.
TEST(VstPluginListHostLookUp, AnEmptyListWithAParentPostsTheRequestToScanAndOpensNoWindow) {
    TempInstallation installation;
    // The installation is made the process's folders, so the host finds its list file there.
    installation.useAsProcessFolders();
    ScriptedMessagePresenter presenter;
    ScriptedVstHostUi ui;
    RecordingGuiBridge bridge;
    int parent = 0;
    qwxVSThost host(&bridge);
    // With id 0, the empty list posts nothing at all.
    EXPECT_FALSE(host.loadPlugin(&parent, 0, "Nothing"));
    EXPECT_TRUE(bridge.postedMessages().empty());
    // For an id that is not in the list, two messages are posted and none are shown, because the
    // load may run inside a host call. The `"%n"` in the name passes through as literal text.
    EXPECT_FALSE(host.loadPlugin(&parent, 1234, "Echo %n"));
    EXPECT_TRUE(presenter.shown.empty());
    const std::vector<RecordingGuiBridge::Message> posted = bridge.postedMessages();
    ASSERT_EQ(posted.size(), 2u) << "the scan request and the failed look-up";
    EXPECT_EQ(posted[0].text,
              "The VST plug-in Echo %n could not be found on this system.\nPlease continue to scan for the plugin.");
    EXPECT_EQ(posted[0].style, msg::kOk | msg::kIconInformation);
    EXPECT_EQ(posted[1].text,
              "Could not find the VST plug-in Echo %n.\nEither it is not installed, or the correct search "
              "path has not been specified.");
    EXPECT_TRUE(ui.listRuns.empty()) << "the user scans through the panel's LOAD";
    // The failed look-up creates the list file.
    EXPECT_TRUE(fs::exists(installation.file("vst_plugins.ini")));

    // Once the list names id 1234, the load succeeds without opening the list window.
    writeText(installation.file("vst_plugins.ini"),
              "0_id = 1234\r\n0_name = F\r\n0_path = " + kHostedFixturePath + "\r\n");
    EXPECT_TRUE(host.loadPlugin(&parent, 1234, "Echo"));
    EXPECT_TRUE(ui.listRuns.empty());
}

}  // namespace
}  // namespace tmn::test
