// Ardour's GUI, a host we did not write, under Xvfb on a private jackd: a session made by Ardour's own tools holds our
// plug-in on a monitored track fed by a test tone. Debian's Ardour links GTK 2 into its GUI, so our editor runs in a
// process of its own, its frame inside Ardour's plug-in window. A drag on the editor's output knob reaches the
// plug-in: the chunk Ardour saves changes in the output level's word only and the tone comes out louder. Ardour quits
// cleanly from its menu shortcut, sees no X error and leaves no editor process.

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

TEST(ArdourGui, KnobDraggedInTheEditorInsideArdourTurnsTheToneUp) {
    const std::string scanner = installedFile("ardour", "/ardour-vst-scanner");
    if (scanner.empty()) GTEST_SKIP() << "Ardour is not installed";
    const std::string missing =
        missingTool({"ardour", "ardour7-new_empty_session", "ardour7-lua", "jackd", "jack_simple_client",
                     "jack_connect", "jack_lsp", "jack_rec", "sox", "xvfb-run", "xdotool", "xwininfo", "import"});
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    const std::string knob = outputKnobCentre();
    ASSERT_FALSE(knob.empty()) << "the output knob in the generated resource";

    const std::string scratch = makeScratchFolder("ardour-gui");
    ASSERT_FALSE(scratch.empty());
    const JackSessionLock jackSession;
    const CommandRun run = runCommand(
        "timeout -k 5 300 xvfb-run -a -s '-screen 0 1280x1024x24' env -u WAYLAND_DISPLAY GDK_BACKEND=x11 LC_ALL=C "
        "TMN_SKINS=" +
        shellQuote(TMN_SKINS_FOLDER) + " bash " + shellQuote(TMN_ARDOUR_GUI_SCRIPT) + " " + shellQuote(scratch) + " " +
        shellQuote(fs::canonical(TMN_PLUGIN_FILE).string()) + " " +
        shellQuote(hostScreenshotFile("plugin_editor_in_ardour")) + " " + knob + " " +
        shellQuote(fs::path(scanner).parent_path().string()));
    HostAnswers answers = parseHostAnswers(run.output);
    const std::vector<uint8_t> before = ardourSessionChunk(scratch + "/before.ardour");
    const std::vector<uint8_t> after = ardourSessionChunk(scratch + "/after.ardour");
    const FailureReport report(hostSessionReport(run.output, scratch, {"ardour.log", "jackd.log"}));
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(answers.count("error"), 0u) << answers["error"];
    ASSERT_EQ(answers["done"], "1") << run.output;
    ASSERT_EQ(answers["session_made"], "1") << run.output;
    ASSERT_EQ(answers["inserted"], "1") << run.output;
    ASSERT_EQ(answers["session_loaded"], "1") << run.output;
    EXPECT_EQ(answers["editor_frames"], "1") << "the editor's frame inside Ardour's plug-in window";
    EXPECT_EQ(answers["host_editor_windows"], "1") << "Ardour's window for the plug-in's own editor";
    EXPECT_EQ(answers["host_alive"], "1") << "Ardour runs on with the editor open";
    EXPECT_EQ(answers["host_exit"], "0") << "Ardour quits on its own with the editor open";
    EXPECT_EQ(answers["x_errors"], "0") << run.output;
    if (answers["gtk2_in_host"] == "1") {
        EXPECT_EQ(answers["editor_processes"], "1") << "the editor runs in a process of its own";
        EXPECT_EQ(answers["editor_processes_after_exit"], "0") << "the editor process ends with Ardour";
    }
    expectOnlyTheOutputLevelRose(before, after);
    expectToneLevels(answers, chunkOutputLevel(after));
    std::printf("Ardour: started %s times, editor shown after %s ms, tone %s -> %s dBFS, whole run %s ms\nwaits: %s\n",
                answers["ardour_starts"].c_str(), answers["editor_shown_ms"].c_str(), answers["level_before"].c_str(),
                answers["level_after"].c_str(), answers["total_ms"].c_str(), waitTimes(answers).c_str());
}

}  // namespace
}  // namespace tmn::test
