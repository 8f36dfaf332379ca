// The built plug-in's editor (vst2_probe's editor command) with an installation folder whose name holds every
// character a URL reads otherwise, and with a skin that lacks a resource: the editor shows its skin, or what it has of
// it, and no box waits inside the host's calls (a modal box would hold the probe until its deadline).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/setup/process_folders.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/plugin/editor/editor_host.h"
#include "tests/support/shell_command.h"

namespace tmn::test {
namespace {

namespace fs = std::filesystem;

// A writable installation folder inside the test's own, named `name`, with the build's data linked in.
std::string linkedInstallation(const std::string& name) {
    const fs::path folder = fs::path(installationFolder()) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directory_symlink(generatedSkinFolder(), folder / "skins");
    for (const char* data : {"speakers", "impulses"})
        fs::create_directory_symlink(fs::path(TMN_BUILD_DATA_DIR) / data, folder / data);
    return folder.string();
}

std::string installationAssignment(const std::string& folder) {
    return "TORMALINII_INSTALLATION_DIR=" + shellQuote(folder);
}

// A box waiting in the probe's calls holds it until this deadline, well within the test's watchdog.
constexpr const char* kProbeDeadline = "deadline=30000";

// The probe's run ended cleanly after the editor opened.
void expectCleanRun(const ProbeAnswers& answers) {
    EXPECT_EQ(answers.at("exit"), "0") << answers.at("output");
    EXPECT_EQ(answers.count("error"), 0u) << answers.at("output");
    EXPECT_EQ(answers.count("done") ? answers.at("done") : "", "1");
    EXPECT_EQ(answers.count("step.0.open.answer") ? answers.at("step.0.open.answer") : "", "1");
}

// In the host's process (the plug-in's own wxWidgets, pumped by effEditIdle) and from the editor process, the editor
// opened from such a folder shows a chain as the column composed from the build's skin does.
TEST(EditorSkinPath, EditorOpensWithItsSkinFromAFolderNameHoldingUrlCharacters) {
    const std::string folder = linkedInstallation("odd: #1 %41 ?x");
    const std::vector<uint8_t> chunk = chunkOfChain({"fx_volume", "eq8"});
    const std::string chunkFile = writeChunkFile("odd_folder.chunk", chunk);
    ASSERT_FALSE(chunkFile.empty());
    const qwxBitmap expected = composeEditorColumn(chunk).picture;
    struct Host {
        const char* name;
        std::string environment;
    };
    const Host hosts[] = {{"in_process", ""}, {"editor_process", kGtk2HostEnvironment}};
    for (const Host& host : hosts) {
        SCOPED_TRACE(host.name);
        if (!host.environment.empty() && !gtk2Installed()) continue;
        const std::string grab = probeFile(std::string("odd_folder_") + host.name + ".png");
        const ProbeAnswers answers =
            runEditorProbe("open;waitchild:20000;wait:400;setchunk:" + chunkFile + ";wait:600;shot:" + grab,
                           kProbeDeadline, host.environment + " " + installationAssignment(folder));
        expectCleanRun(answers);
        const qwxBitmap column = columnOfGrab(grab);
        ASSERT_TRUE(column.hasPixelData());
        const std::string name = std::string("plugin_editor_odd_folder_") + host.name;
        writeScreenshot(name, column);
        EXPECT_TRUE(samePixels(name, expected, column));
    }
}

// A skin whose resource file loads but lacks the chain header's resource: wx's own error goes to the session log, not
// to a box at its next idle turn inside effEditIdle, and the editor shows its column without the header.
TEST(EditorSkinPath, MissingResourceInTheSkinOpensWithoutABox) {
    const fs::path folder = linkedInstallation("skin without a header");
    const fs::path skins = folder / "skins";
    fs::remove(skins);
    fs::create_directory(skins);
    for (const fs::directory_entry& entry : fs::directory_iterator(generatedSkinFolder()))
        if (entry.path().filename() != "TormalinII.xrc")
            fs::create_symlink(entry.path(), skins / entry.path().filename());
    std::ifstream in(fs::path(generatedSkinFolder()) / "TormalinII.xrc", std::ios::binary);
    std::string resource((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string header = "name=\"IDS_CHAINHEADERPANEL\"";
    const std::size_t at = resource.find(header);
    ASSERT_NE(at, std::string::npos);
    resource.replace(at, header.size(), "name=\"IDS_NO_HEADER_HERE\"");
    std::ofstream(skins / "TormalinII.xrc", std::ios::binary) << resource;

    const std::string grab = probeFile("skin_without_header.png");
    expectCleanRun(
        runEditorProbe("open;wait:600;shot:" + grab, kProbeDeadline, installationAssignment(folder.string())));
    const qwxBitmap column = columnOfGrab(grab);
    ASSERT_TRUE(column.hasPixelData());
    writeScreenshot("plugin_editor_skin_without_header", column);
}

}  // namespace
}  // namespace tmn::test
