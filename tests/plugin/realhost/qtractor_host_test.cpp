// qtractor, a host we did not write, loads our plug-in from a session on a private jackd and is asked for its editor
// under Xvfb. Debian's qtractor links GTK 2 into its process (for LV2 GTK UIs), so our GTK 3 toolkit must not start in
// it: the editor runs in a process of its own and shows inside qtractor's plug-in window, qtractor keeps responding,
// quits cleanly and sees no X error. In a host without GTK 2 the editor's frame shows inside qtractor's plug-in
// window.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/shell_command.h"

namespace tmn::test {
namespace {

namespace fs = std::filesystem;

using QtractorAnswers = std::map<std::string, std::string>;

bool onPath(const std::string& tool) { return runCommand("command -v " + shellQuote(tool)).exitCode == 0; }

QtractorAnswers parseQtractorRun(const std::string& output) {
    QtractorAnswers answers;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) answers[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return answers;
}

std::string qtractorGrabFile() {
    const char* build = std::getenv("TMN_BUILD_DIR");
    const fs::path folder = fs::path(build ? build : TMN_DEFAULT_BUILD_DIR) / "test-output" / "screenshots";
    fs::create_directories(folder);
    return (folder / "plugin_editor_in_qtractor.png").string();
}

TEST(QtractorHost, EditorRequestInQtractorLeavesTheHostRunning) {
    for (const char* tool : {"qtractor", "jackd", "xvfb-run", "xdotool", "xwininfo", "import"})
        if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string stub = TMN_SEQUENCER_STUB_FILE;
    if (stub.empty() && !fs::exists("/dev/snd/seq")) GTEST_SKIP() << "no ALSA sequencer and no stand-in for it";

    std::string pattern = (fs::temp_directory_path() / "tmn-qtractor-XXXXXX").string();
    const std::string scratch = mkdtemp(pattern.data());
    const std::string sequencer = fs::exists("/dev/snd/seq") ? std::string() : stub;
    const CommandRun run = runCommand(
        "timeout -k 5 150 xvfb-run -a -s '-screen 0 1280x1024x24' env -u WAYLAND_DISPLAY GDK_BACKEND=x11 "
        "QT_QPA_PLATFORM=xcb LC_ALL=C bash " +
        shellQuote(TMN_QTRACTOR_SCRIPT) + " " + shellQuote(scratch) + " " +
        shellQuote(fs::canonical(TMN_PLUGIN_FILE).string()) + " " + shellQuote(sequencer) + " " +
        shellQuote(qtractorGrabFile()));
    QtractorAnswers answers = parseQtractorRun(run.output);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(answers.count("error"), 0u) << answers["error"];
    ASSERT_EQ(answers["done"], "1") << run.output;
    ASSERT_EQ(answers["session_loaded"], "1") << run.output;
    EXPECT_EQ(answers["host_alive"], "1") << "qtractor runs on after the editor request";
    EXPECT_EQ(answers["host_exit"], "0") << "qtractor quits on its own after the editor request";
    EXPECT_EQ(answers["x_errors"], "0") << run.output;
    if (answers["gtk2_in_host"] == "1") {
        // The editor process's own top-level windows (unmapped) count among the new ones.
        EXPECT_GE(std::atoi(answers["host_windows_opened"].c_str()), 1) << "qtractor opened its plug-in editor window";
        EXPECT_EQ(answers["plugin_started"], "0") << "the toolkit does not start beside GTK 2";
        EXPECT_EQ(answers["editor_frames"], "1") << "the editor process's frame inside qtractor's plug-in window";
        EXPECT_NE(answers["host_editor_windows"], "0") << "qtractor saw the editor flag and opened a window for it";
        std::printf("qtractor holds GTK 2: the editor ran in a process of its own and the host ran on\n");
    } else {
        EXPECT_EQ(answers["host_windows_opened"], "1") << "qtractor opened its plug-in editor window";
        EXPECT_NE(answers["plugin_started"], "0") << "the plug-in's toolkit started inside qtractor";
        EXPECT_EQ(answers["editor_frames"], "1") << "the editor's frame inside qtractor's plug-in window";
    }
}

}  // namespace
}  // namespace tmn::test
