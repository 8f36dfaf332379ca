// qtractor, a host we did not write, loads our plug-in from a session on a private jackd and is asked for its editor
// under Xvfb. Debian's qtractor links GTK 2 into its process (for LV2 GTK UIs), where our GTK 3 toolkit must not start:
// there the editor runs in a process of its own, its frame inside qtractor's plug-in window. Either way a drag on the
// editor's output knob reaches the plug-in: the chunk qtractor saves changes in the output level's word only, and the
// test tone on the track comes out louder. qtractor quits cleanly, sees no X error and leaves no editor process. Its
// scan of the plug-in's folder lists the plug-in once.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/plugin/realhost/host_gui_run.h"
#include "tests/support/jack_session_lock.h"
#include "tests/support/shell_command.h"

namespace tmn::test {
namespace {

namespace fs = std::filesystem;

TEST(QtractorHost, KnobDraggedInTheEditorInsideQtractorTurnsTheToneUp) {
    const std::string missing = missingTool({"qtractor", "jackd", "jack_simple_client", "jack_connect", "jack_lsp",
                                             "jack_rec", "sox", "xvfb-run", "xdotool", "xwininfo", "import"});
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    const std::string stub = TMN_SEQUENCER_STUB_FILE;
    if (stub.empty() && !fs::exists("/dev/snd/seq")) GTEST_SKIP() << "no ALSA sequencer and no stand-in for it";
    const std::string knob = outputKnobCentre();
    ASSERT_FALSE(knob.empty()) << "the output knob in the generated resource";

    const std::string scratch = makeScratchFolder("qtractor");
    ASSERT_FALSE(scratch.empty());
    const std::string sequencer = fs::exists("/dev/snd/seq") ? std::string() : stub;
    const JackSessionLock jackSession;
    const CommandRun run = runCommand(
        "timeout -k 5 150 xvfb-run -a -s '-screen 0 1280x1024x24' env -u WAYLAND_DISPLAY GDK_BACKEND=x11 "
        "QT_QPA_PLATFORM=xcb LC_ALL=C TMN_SKINS=" +
        shellQuote(TMN_SKINS_FOLDER) + " bash " + shellQuote(TMN_QTRACTOR_SCRIPT) + " " + shellQuote(scratch) + " " +
        shellQuote(fs::canonical(TMN_PLUGIN_FILE).string()) + " " + shellQuote(sequencer) + " " +
        shellQuote(hostScreenshotFile("plugin_editor_in_qtractor")) + " " + knob);
    HostAnswers answers = parseHostAnswers(run.output);
    const std::vector<uint8_t> before = qtractorSessionChunk(scratch + "/before.qts");
    const std::vector<uint8_t> after = qtractorSessionChunk(scratch + "/after.qts");
    const FailureReport report(hostSessionReport(run.output, scratch, {"qtractor.log", "jackd.log"}));
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(answers.count("error"), 0u) << answers["error"];
    ASSERT_EQ(answers["done"], "1") << run.output;
    ASSERT_EQ(answers["session_loaded"], "1") << run.output;
    EXPECT_EQ(answers["editor_frames"], "1") << "the editor's frame inside qtractor's plug-in window";
    EXPECT_NE(answers["host_editor_windows"], "0") << "qtractor's editor window takes the editor's height";
    EXPECT_EQ(answers["host_alive"], "1") << "qtractor runs on with the editor open";
    EXPECT_EQ(answers["host_exit"], "0") << "qtractor quits on its own with the editor open";
    EXPECT_EQ(answers["x_errors"], "0") << run.output;
    if (answers["gtk2_in_host"] == "1") {
        EXPECT_EQ(answers["plugin_started"], "0") << "the toolkit does not start beside GTK 2";
        EXPECT_EQ(answers["editor_processes"], "1") << "the editor runs in a process of its own";
        EXPECT_EQ(answers["editor_processes_after_exit"], "0") << "the editor process ends with qtractor";
    }
    expectOnlyTheOutputLevelRose(before, after);
    expectToneLevels(answers, chunkOutputLevel(after));
    std::printf("qtractor: editor shown after %s ms, tone %s -> %s dBFS\nwaits: %s\n",
                answers["editor_shown_ms"].c_str(), answers["level_before"].c_str(), answers["level_after"].c_str(),
                waitTimes(answers).c_str());
}

// qtractor's scan takes versioned library names (x.so.2) too: of the built plug-in's folder, which holds the GUI
// library and the editor process beside the plug-in, it lists the plug-in's file alone.
TEST(QtractorHost, ScanOfThePluginFolderListsThePluginOnce) {
    const std::string missing = missingTool({"qtractor", "jackd", "xvfb-run", "xdotool", "import"});
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    const std::string stub = TMN_SEQUENCER_STUB_FILE;
    if (stub.empty() && !fs::exists("/dev/snd/seq")) GTEST_SKIP() << "no ALSA sequencer and no stand-in for it";
    const fs::path folder = fs::canonical(TMN_PLUGIN_FILE).parent_path();
    ASSERT_TRUE(fs::exists(folder / fs::path(TMN_GUI_LIBRARY_FILE).filename())) << "the GUI library beside it";

    const std::string scratch = makeScratchFolder("qtractor-scan");
    ASSERT_FALSE(scratch.empty());
    const std::string sequencer = fs::exists("/dev/snd/seq") ? std::string() : stub;
    const JackSessionLock jackSession;
    const CommandRun run = runCommand(
        "timeout -k 5 150 xvfb-run -a -s '-screen 0 1280x1024x24' env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb LC_ALL=C "
        "bash " +
        shellQuote(TMN_QTRACTOR_SCAN_SCRIPT) + " " + shellQuote(scratch) + " " + shellQuote(folder.string()) + " " +
        shellQuote(sequencer) + " " + shellQuote(hostScreenshotFile("plugin_list_in_qtractor")));
    HostAnswers answers = parseHostAnswers(run.output);
    const FailureReport report(hostSessionReport(run.output, scratch, {"qtractor.log", "jackd.log"}));
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(answers.count("error"), 0u) << answers["error"];
    ASSERT_EQ(answers["done"], "1") << run.output;
    ASSERT_EQ(answers["dialog_shown"], "1") << run.output;
    ASSERT_EQ(answers["scanned"], "1") << run.output;
    EXPECT_EQ(answers["listed"], (folder / "TormalinII.so").string());
    EXPECT_EQ(answers["listed_names"], "Tormalin Mk II");
    std::printf("qtractor scan: waits: %s\n", waitTimes(answers).c_str());
}

}  // namespace
}  // namespace tmn::test
