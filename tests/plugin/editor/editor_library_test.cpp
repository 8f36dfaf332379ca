// The built plug-in's GUI library in fresh processes on the X server: it opens at the first editor open, never at the
// load, and is found next to the plug-in's file, also through a link and after the player's one-step copy; a plug-in
// file without it runs without an editor.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/plugin/load_probe_run.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

class GuiLibraryLoad : public ::testing::Test {
protected:
    void SetUp() override {
        chunk = writeAmpSpeakerChunk(installation);
        ASSERT_FALSE(chunk.empty());
    }

    TempInstallation installation;
    std::string chunk;  // amp_01 -> speaker_01
};

// The rectangle answered before the toolkit runs (the headless scroll bar's width) is the editor's size after the
// open too: one size, and no request to fit the host's window.
TEST_F(GuiLibraryLoad, OpensAtTheFirstEditorOpenOnly) {
    const LoadProbeAnswers load = runLoadProbe(TMN_PLUGIN_FILE, chunk, true);
    ASSERT_EQ(load.at("exit"), "0") << load.at("output");
    EXPECT_EQ(load.at("gui_libraries"), "0") << "a toolkit library mapped at the load";
    EXPECT_EQ(load.at("open_answer"), "1");
    EXPECT_GE(std::stoi(load.at("gui_libraries_opened_by_open")), 4) << "the GUI library, wxWidgets, GTK and GDK";
    EXPECT_EQ(load.at("rect_before_open"), "766,512") << "the headless scroll bar's width";
    EXPECT_EQ(load.at("rect_after_open"), "766,512");
    EXPECT_EQ(load.at("size_window"), "");
}

TEST_F(GuiLibraryLoad, PluginReachedThroughALinkFindsItsGuiLibrary) {
    const std::string folder = installation.file("vst");
    std::filesystem::create_directory(folder);
    std::filesystem::create_symlink(TMN_PLUGIN_FILE, folder + "/TormalinII.so");
    const LoadProbeAnswers load = runLoadProbe(folder + "/TormalinII.so", chunk, true);
    ASSERT_EQ(load.at("exit"), "0") << load.at("output");
    EXPECT_EQ(load.at("open_answer"), "1");
}

// The install step a player follows: one copy of every "TormalinII*" file of the built folder.
TEST_F(GuiLibraryLoad, PluginCopiedWithItsFilesInOneStepOpensItsEditor) {
    const std::string folder = installation.file("copied");
    std::filesystem::create_directory(folder);
    const std::string built = std::filesystem::canonical(TMN_PLUGIN_FILE).parent_path().string();
    ASSERT_EQ(runCommand("cp " + shellQuote(built) + "/TormalinII* " + shellQuote(folder)).exitCode, 0);
    const LoadProbeAnswers load = runLoadProbe(folder + "/TormalinII.so", chunk, true);
    ASSERT_EQ(load.at("exit"), "0") << load.at("output");
    EXPECT_EQ(load.at("open_answer"), "1");
    EXPECT_GE(std::stoi(load.at("gui_libraries_opened_by_open")), 4) << "the GUI library, wxWidgets, GTK and GDK";
}

TEST_F(GuiLibraryLoad, PluginFileWithoutItsGuiLibraryRunsWithoutAnEditor) {
    const std::string folder = installation.file("alone");
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(TMN_PLUGIN_FILE, folder + "/TormalinII.so");
    const LoadProbeAnswers load = runLoadProbe(folder + "/TormalinII.so", chunk, true);
    ASSERT_EQ(load.at("exit"), "0") << load.at("output");
    EXPECT_EQ(load.at("open_answer"), "0");
    EXPECT_EQ(load.at("gui_libraries_opened_by_open"), "0");
}

}  // namespace
}  // namespace tmn::test
