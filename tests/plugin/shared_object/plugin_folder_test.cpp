// The built plug-in's folder as a host's scan sees it: of every file a scan takes for a shared library, only the
// plug-in's own file answers the VST 2 entry, so the host lists the plug-in once.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/plugin/shared_object/loaded_plugin.h"

namespace tmn::test {
namespace {

namespace fs = std::filesystem;

// Whether a folder scan takes the file for a shared library: "so" among the dot-separated parts after the name's
// first dot, followed by version numbers only ("x.so", "x.so.2", "x-0.3.so.1"), the widest rule hosts use.
bool scannedAsSharedLibrary(const std::string& fileName) {
    const std::size_t firstDot = fileName.find('.');
    if (firstDot == std::string::npos) return false;
    std::vector<std::string> parts;
    std::stringstream suffixes(fileName.substr(firstDot + 1));
    for (std::string part; std::getline(suffixes, part, '.');) parts.push_back(part);
    const auto so = std::find(parts.begin(), parts.end(), "so");
    if (so == parts.end()) return false;
    return std::all_of(so + 1, parts.end(), [](const std::string& number) {
        return !number.empty() &&
               std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    });
}

struct ScannedNameCase {
    const char* fileName;
    bool scanned;
};

TEST(PluginFolder, TheScanRuleTakesVersionedLibraryNamesOnly) {
    const ScannedNameCase cases[] = {
        {"TormalinII.so", true},     {"TormalinII_gui.so.2", true}, {"libfoo-0.3.so.1.2", true},
        {"TormalinII_gui.2", false}, {"TormalinII_editor", false},  {"libtmn_plugin.a", false},
        {"notes.so.txt", false},
    };
    for (const ScannedNameCase& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(scannedAsSharedLibrary(c.fileName), c.scanned);
    }
}

// Each file of the folder that a scan takes, opened as a host opens it; the names of those that answer the entry.
std::set<std::string> filesAnsweringTheEntry(const fs::path& folder) {
    std::set<std::string> answering;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !scannedAsSharedLibrary(name)) continue;
        void* handle = dlopen(entry.path().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) continue;
        if (dlsym(handle, "VSTPluginMain")) answering.insert(name);
        dlclose(handle);
    }
    return answering;
}

TEST(PluginFolder, AScanFindsTheEntryInThePluginFileAlone) {
    const fs::path folder = fs::path(pluginFile()).parent_path();
    ASSERT_TRUE(fs::exists(folder / fs::path(TMN_GUI_LIBRARY_FILE).filename())) << "the GUI library beside it";
    EXPECT_EQ(filesAnsweringTheEntry(folder), (std::set<std::string>{"TormalinII.so"}));
}

}  // namespace
}  // namespace tmn::test
