/*
 * Tests the trace log. Nothing is written while logging is off, TRACE_SCOPE rows carry a scope
 * depth, texts are cut at 4095 bytes, and the HTML rows show per-thread slots, colours and
 * alternating cells. LogCapture records both each row's text and its formatted row, and
 * setLogThreadIdSource lets the tests choose the thread ids the rows show.
 */
#include "engine/log/trace_log.h"

#include <gtest/gtest.h>

#include <thread>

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
    // Once the capture has gone, traceLogActive reports false.
    EXPECT_FALSE(traceLogActive());
}

TEST(TraceLog, ScopesLogEntryAndExitAtTheSameDepth) {
    LogCapture log;
    {
        TRACE_SCOPE("Outer::run");
        pbLog(LogLevel::Info, "inside %s", "outer");
        { TRACE_SCOPE(""); }
    }
    // An empty scope name leaves out the quoted name from both the entry and the exit text.
    std::vector<std::string> expected = {"-> Entering scope \"Outer::run\"", "inside outer", "-> Entering scope",
                                         "<- Leaving scope", "<- Leaving scope \"Outer::run\""};
    EXPECT_EQ(log.texts(), expected);
    std::vector<LogCapture::Row> rows = log.rows();
    ASSERT_EQ(rows.size(), 5u);
    // Depth counts from 1 for the outer scope and 2 for the nested one, and each exit row repeats
    // its entry's depth.
    EXPECT_NE(rows[0].row.find("Scope: 1\r\n"), std::string::npos);
    EXPECT_NE(rows[2].row.find("Scope: 2\r\n"), std::string::npos);
    EXPECT_NE(rows[3].row.find("Scope: 2\r\n"), std::string::npos);
    EXPECT_NE(rows[4].row.find("Scope: 1\r\n"), std::string::npos);
}

TEST(TraceLog, CutsLongTextsTo4095Bytes) {
    LogCapture log;
    std::string text(5000, 'x');
    pbLog(LogLevel::Info, "%s", text.c_str());
    // 5000 bytes are cut to 4095.
    EXPECT_EQ(log.texts().at(0), std::string(4095, 'x'));
}

}  // namespace
}  // namespace tmn::test

namespace tmn::test {
namespace {

// Each thread sets its own copy, so the id source returns a different id for each worker thread.
thread_local int32_t fakeThreadId = 0;

bool rowHas(const LogCapture::Row& row, const std::string& part) { return row.row.find(part) != std::string::npos; }

TEST(TraceLog, RowDetailsOfTheEdgeCases) {
    LogCapture log;
    setLogThreadIdSource([] { return fakeThreadId; });
    fakeThreadId = 100;
    pbLog(LogLevel::Info, "first");
    pbLog(LogLevel::Info, "second");
    pbLog(LogLevel::Info, "third");
    pbLog(LogLevel::TextDump, "dump");
    pbLog(LogLevel::Info, "after dump");
    forwardToolkitMessage(1, "toolkit error", 0);
    for (int32_t id : {201, 202, 203, 204}) {
        std::thread([id] {
            fakeThreadId = id;
            TRACE_SCOPE("Worker::run");
        }).join();
    }
    // Restores the default id source so later tests see real thread ids.
    setLogThreadIdSource(nullptr);

    std::vector<LogCapture::Row> rows = log.rows();
    // Six rows from this thread plus an entry and an exit row for each of the four workers.
    ASSERT_EQ(rows.size(), 6u + 4 * 2);
    // The first thread gets slot 0 and the colour 0xFFFFFFFF, written in full by the "%6x" field.
    EXPECT_TRUE(rowHas(rows[0], "bgcolor=\"#ffffffff\">0</td>"));
    // Thread id 100 appears as eight hex digits, 0x00000064.
    EXPECT_TRUE(rowHas(rows[0], "Thread: 0x00000064\r\n"));
    // Text cells alternate from #ffffff; a text dump is #ffffff and the row after it #eeeeee.
    const char* textCells[] = {"#ffffff", "#eeeeee", "#ffffff", "#ffffff", "#eeeeee"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(rowHas(rows[i], std::string("<td bgcolor=\"") + textCells[i] + "\"><a title")) << i;
    }
    // A toolkit message reaches the target bare, with its own level; the target makes it a "wxError" row with file
    // "Unknown" and line 0.
    EXPECT_EQ(rows[5].level, 1u);
    // The captured row holds only the bare message; formatLogRow below builds the HTML form that
    // the target writes.
    EXPECT_EQ(rows[5].row, "toolkit error");
    std::string toolkitRow = formatLogRow("toolkit error", 1, "Unknown", 0);
    EXPECT_NE(toolkitRow.find("<td width=\"70\"  class=\"small_white\">wxError</td>"), std::string::npos);
    EXPECT_NE(toolkitRow.find("File: Unknown\r\nLine: 0\r\n"), std::string::npos);
    // Slots 1 to 3 get pastel colours; the fifth thread gets no slot: slot -1, depth 0, thread id 0.
    for (std::size_t i = 6; i < 12; ++i) EXPECT_TRUE(rowHas(rows[i], "Scope: 1\r\n")) << i;
    // Rows 6 and 7 come from thread 201 in slot 1, rows 8 and 9 from slot 2, and rows 10 and 11
    // from thread 203 in slot 3.
    EXPECT_TRUE(rowHas(rows[6], "\">1</td>"));
    EXPECT_TRUE(rowHas(rows[10], "\">3</td>"));
    for (std::size_t i = 12; i < 14; ++i) {
        // With no slot the colour value 0 is padded to six characters, leaving spaces after the
        // "#".
        EXPECT_TRUE(rowHas(rows[i], "<td width=\"1\" bgcolor=\"#     0\">-1</td>")) << rows[i].row;
        EXPECT_TRUE(rowHas(rows[i], "Scope: 0\r\nThread: 0x00000000\r\n")) << i;
    }
}

TEST(TraceLog, SlotColoursArePastel) {
    LogCapture log;
    setLogThreadIdSource([] { return fakeThreadId; });
    std::vector<unsigned> colours;
    for (int32_t id : {1, 2, 3, 4}) {
        fakeThreadId = id;
        pbLog(LogLevel::Info, "x");
    }
    setLogThreadIdSource(nullptr);
    for (const LogCapture::Row& row : log.rows()) {
        std::size_t at = row.row.find("<td width=\"1\" bgcolor=\"#");
        ASSERT_NE(at, std::string::npos);
        // The search text is 24 characters, so the colour starts there; stoul reads hex digits and
        // stops at the quote when a pastel colour has only six digits.
        colours.push_back(std::stoul(row.row.substr(at + 24, 8), nullptr, 16));
    }
    EXPECT_EQ(colours[0], 0xFFFFFFFFu);
    for (std::size_t slot = 1; slot < 4; ++slot) {
        for (int shift : {16, 8, 0}) {
            // Each 8-bit red, green and blue component of slots 1 to 3 must lie in 150 to 249.
            unsigned component = colours[slot] >> shift & 0xFF;
            EXPECT_GE(component, 150u);
            EXPECT_LE(component, 249u);
        }
    }
}

}  // namespace
}  // namespace tmn::test
