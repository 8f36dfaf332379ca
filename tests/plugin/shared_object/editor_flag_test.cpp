// The editor flag promises only an editor that can open: a host reads it from the first record, before it asks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/shared_library.h"
#include "platform/vst2_entry.h"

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

// Where the plug-in's file lies: beside everything the build makes, in a folder the player filled with one copy of
// every "TormalinII*" file of the build, alone, or with its GUI library but without the editor process.
enum class Folder { built, copiedInOneStep, alone, withoutEditorProcess };

struct FlagCase {
    const char* name;
    const char* prefix;  // the environment the host runs in
    Folder folder;
    const char* flags;  // the record's flags
};

TEST(PluginEditorFlag, AnnouncedOnlyWhereAnEditorCanOpen) {
    if (runCommand("command -v xvfb-run").exitCode != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string onScreen = "xvfb-run -a -s '-screen 0 1280x1024x24' env";
    const std::string gtk2 = onScreen + " LD_PRELOAD=libgtk-x11-2.0.so.0";
    const std::string gtk2Headless = "env -u DISPLAY LD_PRELOAD=libgtk-x11-2.0.so.0";
    const bool haveGtk2 = runCommand("ldconfig -p | grep -q 'libgtk-x11-2.0.so.0 '").exitCode == 0;

    std::string pattern = (fs::temp_directory_path() / "tmn-flag-XXXXXX").string();
    const fs::path scratch = mkdtemp(pattern.data());
    const fs::path alone = scratch / "alone" / "TormalinII.so";
    const fs::path withoutEditorProcess = scratch / "gui" / "TormalinII.so";
    const fs::path copied = scratch / "copied" / "TormalinII.so";
    fs::create_directories(copied.parent_path());
    const std::string built = fs::path(pluginFile()).parent_path().string();
    ASSERT_EQ(runCommand("cp " + shellQuote(built) + "/TormalinII* " + shellQuote(copied.parent_path())).exitCode, 0);
    fs::create_directories(alone.parent_path());
    fs::create_directories(withoutEditorProcess.parent_path());
    fs::copy_file(pluginFile(), alone);
    fs::copy_file(pluginFile(), withoutEditorProcess);
    fs::copy_file(TMN_GUI_LIBRARY_FILE, withoutEditorProcess.parent_path() / fs::path(TMN_GUI_LIBRARY_FILE).filename());

    const FlagCase cases[] = {
        {"display", onScreen.c_str(), Folder::built, "flags=0x31"},
        {"display, the files copied in one step", onScreen.c_str(), Folder::copiedInOneStep, "flags=0x31"},
        {"no display", "env -u DISPLAY", Folder::built, "flags=0x30"},
        {"display, no GUI library beside the plug-in", onScreen.c_str(), Folder::alone, "flags=0x30"},
        {"display, GTK 2 in the host, the editor process beside", gtk2.c_str(), Folder::built, "flags=0x31"},
        {"display, GTK 2 in the host, the files copied in one step", gtk2.c_str(), Folder::copiedInOneStep,
         "flags=0x31"},
        {"display, GTK 2 in the host, no editor process beside", gtk2.c_str(), Folder::withoutEditorProcess,
         "flags=0x30"},
        {"no display, GTK 2 in the host", gtk2Headless.c_str(), Folder::built, "flags=0x30"},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.prefix).find("gtk") != std::string::npos && !haveGtk2) continue;
        const std::string plugin = c.folder == Folder::built             ? pluginFile()
                                   : c.folder == Folder::copiedInOneStep ? copied.string()
                                   : c.folder == Folder::alone           ? alone.string()
                                                                         : withoutEditorProcess.string();
        EXPECT_EQ(flagsIn(c.prefix, plugin), c.flags);
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

// A GUI library that is there but cannot be loaded is found only at the first open: from then on no live or new effect
// announces an editor.
TEST(PluginEditorFlag, WithdrawnFromEveryEffectWhenTheLibraryFailsToStart) {
    std::string pattern = (fs::temp_directory_path() / "tmn-flag-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    const fs::path plugin = folder / "TormalinII.so";
    fs::copy_file(pluginFile(), plugin);
    std::ofstream(folder / fs::path(TMN_GUI_LIBRARY_FILE).filename()) << "not a library\n";
    const char* display = std::getenv("DISPLAY");
    const std::string previousDisplay = display ? display : "";
    setenv("DISPLAY", ":0", 1);  // named only: the failing load comes before any connection

    SharedLibrary library;
    ASSERT_TRUE(library.open(plugin.string())) << library.errorText();
    VstPluginMainProc entry = findVst2Entry(library);
    ASSERT_NE(entry, nullptr);
    AEffect* live = entry(minimalHost);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->flags & effFlagsHasEditor, effFlagsHasEditor) << "the library's file is there";
    EXPECT_EQ(live->dispatcher(live, effEditOpen, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(live->flags & effFlagsHasEditor, 0) << "the live effect after the failed start";
    AEffect* later = entry(minimalHost);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->flags & effFlagsHasEditor, 0) << "an effect made after the failed start";
    later->dispatcher(later, effClose, 0, 0, nullptr, 0.0f);
    live->dispatcher(live, effClose, 0, 0, nullptr, 0.0f);

    if (display)
        setenv("DISPLAY", previousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace tmn::test
