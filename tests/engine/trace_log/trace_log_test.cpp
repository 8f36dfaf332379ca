/*
 * Checks the trace log: nothing is written while logging is off, scoped traces log entry and exit
 * lines tagged with their nesting depth, and long messages are cut.
 */
#include "engine/trace_log.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

TEST(TraceLog, WritesNothingWhileLoggingIsOff) {
    {
        LogCapture log;
        setLoggingEnabled(false);
        pbLog(LogLevel::Error, "lost %d", 1);
        TRACE_SCOPE("Nobody::home");
        EXPECT_TRUE(log.rows().empty());
    }
    // Checked outside the block, after the capture has been destroyed.
    EXPECT_FALSE(traceLogActive());
}

TEST(TraceLog, ScopesLogEntryAndExitAtTheSameDepth) {
    LogCapture log;
    {
        TRACE_SCOPE("Outer::run");
        pbLog(LogLevel::Info, "inside %s", "outer");
        {
            // An empty name still logs entry and exit, just without a quoted name.
            TRACE_SCOPE("");
        }
    }
    std::vector<std::string> expected = {"-> Entering scope \"Outer::run\"", "inside outer", "-> Entering scope",
                                         "<- Leaving scope", "<- Leaving scope \"Outer::run\""};
    EXPECT_EQ(log.texts(), expected);
    std::vector<LogCapture::Row> rows = log.rows();
    ASSERT_EQ(rows.size(), 5u);
    // Each exit row carries the same depth as its entry row, giving 1, 2, 2, 1.
    EXPECT_NE(rows[0].row.find("Scope: 1\r\n"), std::string::npos);
    EXPECT_NE(rows[2].row.find("Scope: 2\r\n"), std::string::npos);
    EXPECT_NE(rows[3].row.find("Scope: 2\r\n"), std::string::npos);
    EXPECT_NE(rows[4].row.find("Scope: 1\r\n"), std::string::npos);
}

TEST(TraceLog, CutsLongTextsTo4095Bytes) {
    LogCapture log;
    std::string text(5000, 'x');
    pbLog(LogLevel::Info, "%s", text.c_str());
    EXPECT_EQ(log.texts().at(0), std::string(4095, 'x'));
}

}  // namespace
}  // namespace tmn::test
