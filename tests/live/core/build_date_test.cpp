/*
 * Tests the decoding of a __DATE__ string such as "Dec 18 2006" into "yy.mm.dd" text. An
 * undecodable string gives "Unknown build date", an error log line and one OK/error message box.
 */
#include "live/core/build_date.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/bridge/message.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_message_presenter.h"

namespace tmn::test {
namespace {

struct BuildDateCase {
    const char* compileDate;
    const char* text;  // null: not decodable
};

TEST(BuildDate, DecodesTheCompileDateOrReportsIt) {
    // Example: "Dec 18 2006" gives year 06, month 12 and day 18. The padded day in "Jan  1 2030"
    // becomes "01". Unknown or lowercase month names, a missing field and a non-numeric day are
    // all rejected.
    const BuildDateCase cases[] = {
        {"Dec 18 2006", "06.12.18"},
        {"Jan  1 2030", "30.01.01"},
        {"Sep 30 2026", "26.09.30"},
        {"Foo 18 2006", nullptr},
        {"dec 18 2006", nullptr},
        {"Dec 2006", nullptr},
        {"Dec", nullptr},
        {"", nullptr},
        {"Dec x 2006", nullptr},
    };
    for (const BuildDateCase& date : cases) {
        SCOPED_TRACE(date.compileDate);
        // The log capture and the message presenter are fresh for each case, so the counts seen
        // belong to that case alone.
        LogCapture log;
        ScriptedMessagePresenter boxes;
        const std::string text = buildDateText(date.compileDate);
        if (date.text) {
            EXPECT_EQ(decodeBuildDate(date.compileDate), date.text);
            EXPECT_EQ(text, date.text);
            EXPECT_TRUE(boxes.shown.empty());
            continue;
        }
        EXPECT_EQ(decodeBuildDate(date.compileDate), std::nullopt);
        EXPECT_EQ(text, "Unknown build date");
        const std::string line = std::string("Could not decode __DATE__ : ") + date.compileDate;
        EXPECT_TRUE(log.containsText(line));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, line);
        EXPECT_EQ(boxes.shown[0].style, msg::kOk | msg::kIconError);
    }
}

// The real compiler's __DATE__ must always decode.
TEST(BuildDate, TheCompilersOwnDateDecodes) { EXPECT_TRUE(decodeBuildDate(__DATE__).has_value()); }

}  // namespace
}  // namespace tmn::test
