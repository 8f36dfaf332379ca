// The editor flag promises only an editor that can open: a host reads it from the first record, before it asks.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/plugin/shared_object/loaded_plugin.h"
#include "tests/support/shell_command.h"

namespace tmn::test {
namespace {

namespace fs = std::filesystem;

// The flags line of the probe's record for the plug-in file, run with the given command in front.
std::string flagsIn(const std::string& prefix, const std::string& plugin) {
    const CommandRun run =
        runCommand("timeout 60 " + prefix + " " + shellQuote(TMN_PROBE_FILE) + " info " + shellQuote(plugin));
    const std::size_t at = run.output.find("flags=");
    return at == std::string::npos ? run.output : run.output.substr(at, run.output.find('\n', at) - at);
}

struct FlagCase {
    const char* name;
    const char* prefix;  // the environment the host runs in
    bool alone;          // the plug-in's file is copied to a folder without the GUI library
    const char* flags;   // the record's flags
};

TEST(PluginEditorFlag, AnnouncedOnlyWhereAnEditorCanOpen) {
    if (runCommand("command -v xvfb-run").exitCode != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string onScreen = "xvfb-run -a -s '-screen 0 1280x1024x24' env";
    const std::string gtk2 = onScreen + " LD_PRELOAD=libgtk-x11-2.0.so.0";
    const bool haveGtk2 = runCommand("ldconfig -p | grep -q 'libgtk-x11-2.0.so.0 '").exitCode == 0;

    std::string pattern = (fs::temp_directory_path() / "tmn-flag-XXXXXX").string();
    const fs::path alone = fs::path(mkdtemp(pattern.data())) / "TormalinII.so";
    fs::copy_file(pluginFile(), alone);

    const FlagCase cases[] = {
        {"display", onScreen.c_str(), false, "flags=0x31"},
        {"no display", "env -u DISPLAY", false, "flags=0x30"},
        {"display, GTK 2 in the host", gtk2.c_str(), false, "flags=0x30"},
        {"display, no GUI library beside the plug-in", onScreen.c_str(), true, "flags=0x30"},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prefix == gtk2 && !haveGtk2) continue;
        EXPECT_EQ(flagsIn(c.prefix, c.alone ? alone.string() : pluginFile()), c.flags);
    }
    std::error_code ignored;
    fs::remove_all(alone.parent_path(), ignored);
}

}  // namespace
}  // namespace tmn::test
