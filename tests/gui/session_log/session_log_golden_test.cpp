#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "engine/pblog.h"
#include "engine/trace_log.h"
#include "gui/log/toolkit_log_forwarder.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

thread_local int32_t injectedThreadId = 0;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The operating system's description and the log target's address differ from run to run.
std::string normalised(const std::string& log) {
    std::string text = std::regex_replace(log, std::regex("Os is: [^<]*<br>"), "Os is: OS<br>");
    text = std::regex_replace(text, std::regex("Platform is: #[0-9]+ \\([0-9a-f]+\\.[0-9a-f]+\\)<br>"),
                              "Platform is: PLATFORM<br>");
    return std::regex_replace(text, std::regex("PBLog this: 0x[0-9a-f]+"), "PBLog this: 0xADDRESS");
}

// A short session: two threads, nested scopes, one row of each level, a wxWidgets message through the forwarder.
void runSession() {
    TRACE_SCOPE("qwxGenericNative::qwxGenericNative");
    {
        TRACE_SCOPE("qwxGenericNative::clearParamMap");
        pbLog(LogLevel::Verbose, "Map cleared, %d entries", 0);
    }
    pbLog(LogLevel::Info, "Info %s", "row");
    pbLog(LogLevel::Status, "\"%s\"", "Do you wish to turn logging ON?");
    pbLog(LogLevel::Warning, "Warning row");
    pbLog(LogLevel::TextDump, "Text dump row");
    pbLog(LogLevel::Error, "Error row");
    pbLog(LogLevel::Bug, "BUG row");
    pbLog(LogLevel::Implement, "IMPLEMENT! row");
    pbLog(0x10000001, "Unknown level row");
    std::thread second([] {
        injectedThreadId = 0x2b0c;
        TRACE_SCOPE("Worker::run");
        pbLog(LogLevel::Status, "second thread, slot %d", getThreadSlot());
    });
    second.join();
    wxLogError("wx says %s", "no");
    wxLogWarning("wx warns");
}

TEST(SessionLog, GoldenFileOfAShortTwoThreadSession) {
    TempInstallation installation;
    injectedThreadId = 0x1a0b;
    resetTraceLogState();
    setLogThreadIdSource([] { return injectedThreadId; });
    setLogClockTextSource([] { return std::string("Mon Dec 14 06:17:12 2026 and more"); });
    wxLog* previousWxTarget = wxLog::SetActiveTarget(new ToolkitLogForwarder);
    wxLog::SetTimestamp("");

    const std::string path = installation.file("Session.htm");
    setLoggingEnabled(true);
    setLogTarget(std::make_unique<qwxPBlog>(path, "dxWidgets", "wxWidgets 3.2"));
    runSession();
    setLogTarget(nullptr);
    setLoggingEnabled(false);

    delete wxLog::SetActiveTarget(previousWxTarget);
    setLogThreadIdSource(nullptr);
    setLogClockTextSource(nullptr);
    resetTraceLogState();

    std::string actual = normalised(readFile(path));
    std::string goldenPath = std::string(std::getenv("TMN_SOURCE_DIR")) + "/tests/gui/session_log/golden_session.htm";
    if (std::getenv("TMN_UPDATE_GOLDEN")) std::ofstream(goldenPath, std::ios::binary) << actual;
    EXPECT_EQ(actual, readFile(goldenPath));
}

TEST(SessionLog, NothingIsWrittenWhileLoggingIsOff) {
    TempInstallation installation;
    const std::string path = installation.file("Session.htm");
    std::ofstream(path) << "old session";
    setLoggingEnabled(false);
    setLogTarget(std::make_unique<qwxPBlog>(path, "dxWidgets"));
    pbLog(LogLevel::Error, "lost");
    setLogTarget(nullptr);
    EXPECT_FALSE(std::ifstream(path).good()) << "the old file is deleted and no new one is made";
}

}  // namespace
}  // namespace tmn::test
