/*
 * Checks the HTML session log against a stored golden file, and checks that a log target made
 * while logging is off leaves no file behind. The golden test fixes the thread id and the clock
 * text through injectable sources and routes wxWidgets messages through the forwarder. It then
 * runs the scripted session into a fresh log file and restores every source and target before
 * reading the file back. Text that changes between runs is replaced by fixed words before the
 * comparison. Setting TMN_UPDATE_GOLDEN rewrites the golden file from this run first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/log/pblog.h"
#include "engine/log/trace_log.h"
#include "gui/log/toolkit_log_forwarder.h"
#include "tests/gui/session_log/session_script.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the text between each start marker and the next end marker (or the run of characters allowed).
std::string replaceBetween(std::string text, const std::string& start, const std::string& end,
                           const std::string& replacement) {
    // The next search starts one past the old start marker, so text that was just replaced is not
    // matched again. For example, "Os is: Linux x<br>" becomes "Os is: OS<br>". A start marker
    // with no end marker after it stops the loop and leaves the rest of the text as it is.
    for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
        std::size_t from = at + start.size();
        std::size_t to = text.find(end, from);
        if (to == std::string::npos) break;
        text.replace(from, to - from, replacement);
    }
    return text;
}

// Replaces only the run of lowercase hex digits after the marker. "PBLog this: 0x7ffd10<br>"
// becomes "PBLog this: 0xADDRESS<br>". If the digits run to the end of the text, npos makes
// replace cut to the end.
std::string replaceHexAfter(std::string text, const std::string& start, const std::string& replacement) {
    for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
        std::size_t from = at + start.size();
        std::size_t to = text.find_first_not_of("0123456789abcdef", from);
        text.replace(from, to - from, replacement);
    }
    return text;
}

// The operating system's description and the log target's address differ from run to run.
std::string normalised(const std::string& log) {
    std::string text = replaceBetween(log, "Os is: ", "<br>", "OS");
    text = replaceBetween(text, "Platform is: ", "<br>", "PLATFORM");
    return replaceHexAfter(text, "PBLog this: 0x", "ADDRESS");
}

TEST(SessionLog, GoldenFileOfAShortTwoThreadSession) {
    TempInstallation installation;
    // The id is thread_local, so this value covers only the test thread; the session's worker
    // thread sets its own.
    injectedThreadId = 0x1a0b;
    resetTraceLogState();
    setLogThreadIdSource([] { return injectedThreadId; });
    setLogClockTextSource([] { return std::string("Mon Dec 14 06:17:12 2026 and more"); });
    // The previous wx target is kept so it can be put back later, and the forwarder returned at
    // that point is deleted.
    wxLog* previousWxTarget = wxLog::SetActiveTarget(new ToolkitLogForwarder);
    // An empty timestamp format keeps wx's own time text out of the forwarded rows, so the golden
    // file stays the same from run to run.
    wxLog::SetTimestamp("");

    const std::string path = installation.file("Session.htm");
    setLoggingEnabled(true);
    setLogTarget(std::make_unique<qwxPBlog>(path, "dxWidgets", "wxWidgets 3.2"));
    runSession();
    setLogTarget(nullptr);
    setLoggingEnabled(false);

    // SetActiveTarget hands back the forwarder installed above, which is deleted here.
    delete wxLog::SetActiveTarget(previousWxTarget);
    setLogThreadIdSource(nullptr);
    setLogClockTextSource(nullptr);
    resetTraceLogState();

    std::string actual = normalised(readFile(path));
    // The golden file lives in the source tree, which is found through TMN_SOURCE_DIR rather than
    // through the build folder.
    std::string goldenPath = std::string(std::getenv("TMN_SOURCE_DIR")) + "/tests/gui/session_log/golden_session.htm";
    // In update mode the comparison below runs against the file just written, so it passes.
    if (std::getenv("TMN_UPDATE_GOLDEN")) std::ofstream(goldenPath, std::ios::binary) << actual;
    EXPECT_EQ(actual, readFile(goldenPath));
}

TEST(SessionLog, NothingIsWrittenWhileLoggingIsOff) {
    TempInstallation installation;
    const std::string path = installation.file("Session.htm");
    // A file from an earlier session exists before the target is made.
    std::ofstream(path) << "old session";
    setLoggingEnabled(false);
    setLogTarget(std::make_unique<qwxPBlog>(path, "dxWidgets"));
    pbLog(LogLevel::Error, "lost");
    setLogTarget(nullptr);
    EXPECT_FALSE(std::ifstream(path).good()) << "the old file is deleted and no new one is made";
}

}  // namespace
}  // namespace tmn::test
