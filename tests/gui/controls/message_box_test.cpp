/*
 * Checks qwxMessage and qwxMessageText through a MessageAnswers hook that records each call's
 * style, title, text and open-box count and returns scripted results. The tests cover the style
 * adjustment, the title taken from the stored product name, the mapping of dialog results to msg
 * answers with their log lines, truncation on a character boundary, nested boxes, and refusal off
 * the GUI thread. A real wxMessageDialog is examined once through ExpectModal. Tests that change
 * the product name restore the default before they end.
 */
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include "engine/bridge/gui_bridge.h"
#include "engine/bridge/message.h"
#include "engine/setup/process_folders.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

TEST(MessageBox, InformationIconIsAddedOnlyWithoutAnIcon) {
    // Each pair is the style passed in and the style the hook should receive. The first two gain
    // the 0x800 bit and the other four pass through unchanged.
    const std::pair<int, int> styles[] = {{0x4, 0x804},   {0xA, 0x80A},   {0x104, 0x104},
                                          {0x204, 0x204}, {0x804, 0x804}, {0x404, 0x404}};
    MessageAnswers answers;
    for (auto [given, shown] : styles) qwxMessageText(given, "styled");
    ASSERT_EQ(answers.calls.size(), std::size(styles));
    for (size_t i = 0; i < std::size(styles); ++i) EXPECT_EQ(answers.calls[i].style, styles[i].second) << i;
}

TEST(MessageBox, TitleIsTheProductName) {
    MessageAnswers answers;
    // Every test expects this default, so the test sets it back after switching names.
    ASSERT_EQ(productName(), "No Title");
    qwxMessage(msg::kOk, "before the factory");
    storeProductName("Tormalin Mk II");
    qwxMessage(msg::kOk, "after the factory");
    storeProductName("No Title");
    ASSERT_EQ(answers.calls.size(), 2u);
    EXPECT_EQ(answers.calls[0].title, "No Title");
    EXPECT_EQ(answers.calls[1].title, "Tormalin Mk II");
}

TEST(MessageBox, DialogResultsAreMappedAndLogged) {
    struct Case {
        int result;
        int answer;
        const char* line;
    } cases[] = {
        {wxID_OK, msg::kOk, "(User clicks OK)"},    {wxID_CANCEL, msg::kCancel, "(User clicks CANCEL)"},
        {wxID_YES, msg::kYes, "(User clicks YES)"}, {wxID_NO, msg::kNo, "(User clicks NO)"},
        {7, 0, "(Return zero. Not possible)"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        MessageAnswers answers({c.result});
        // qwxMessage formats printf-style, so the logged text quotes the message with the number
        // already substituted.
        EXPECT_EQ(qwxMessage(msg::kYesNo, "Question %d", c.result), c.answer) << c.result;
        EXPECT_TRUE(log.containsText(c.line)) << c.line;
        EXPECT_TRUE(log.containsText("\"Question " + std::to_string(c.result) + "\""));
    }
}

TEST(MessageBox, LongTextIsCutAt1023BytesOnACharacterBoundary) {
    MessageAnswers answers;
    qwxMessageText(msg::kOk, std::string(2000, 'x'));
    // 1022 ASCII bytes plus a two-byte UTF-8 character make 1024 bytes, over the 1023 limit. The
    // cut falls before the character instead of splitting it.
    const std::string accented = std::string(1022, 'a') + "\xC3\xA9" + "tail";
    qwxMessageText(msg::kOk, accented);
    ASSERT_EQ(answers.calls.size(), 2u);
    EXPECT_EQ(answers.calls[0].text, std::string(1023, 'x'));
    EXPECT_EQ(answers.calls[1].text, std::string(1022, 'a'));
}

TEST(MessageBox, OpenCounterCountsNestedBoxes) {
    MessageAnswers answers;
    // The hook opens a second box from inside the first, only on the first call, so the nesting is
    // one level deep.
    answers.whileShown = [&answers] {
        if (answers.calls.size() == 1) qwxMessageText(msg::kOk, "nested");
    };
    EXPECT_FALSE(qwxMessageIsOpen());
    qwxMessageText(msg::kOk, "outer");
    ASSERT_EQ(answers.calls.size(), 2u);
    // The outer box counts as open while it is shown, and the nested one raises the count to 2.
    // Both counts drop back once the calls return.
    EXPECT_TRUE(answers.calls[0].openWhileShown);
    EXPECT_EQ(answers.calls[0].openBoxes, 1);
    EXPECT_EQ(answers.calls[1].openBoxes, 2);
    EXPECT_FALSE(qwxMessageIsOpen());
}

TEST(MessageBox, OffTheGuiThreadNothingIsShown) {
    MessageAnswers answers;
    LogCapture log;
    int answer = -1;
    // A call from another thread returns 0 without reaching the hook and logs the text it refused.
    std::thread worker([&answer] { answer = qwxMessageText(msg::kOk, "from a worker"); });
    worker.join();
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(answers.calls.empty());
    EXPECT_TRUE(log.containsText("Message box asked for off the GUI thread, not shown: \"from a worker\""));
}

TEST(MessageBox, RealDialogCarriesTitleMessageAndStyle) {
    storeProductName("Tormalin Mk II");
    ExpectModal expect([](wxDialog& dialog) {
        auto* box = dynamic_cast<wxMessageDialog*>(&dialog);
        EXPECT_NE(box, nullptr);
        if (box != nullptr) {
            EXPECT_EQ(box->GetTitle(), "Tormalin Mk II");
            // The text reaches the dialog literally, with its percent sign and underscore intact.
            EXPECT_EQ(box->GetMessage(), wxString::FromUTF8("Preset f\xC3\xBCr 100% _done"));
            // A yes/no box without an icon shows with the information icon added; the style is
            // masked before the comparison.
            EXPECT_EQ(box->GetMessageDialogStyle() & 0xFFF, wxYES_NO | wxICON_INFORMATION);
        }
        return static_cast<int>(wxID_NO);
    });
    EXPECT_EQ(qwxMessageText(msg::kYesNo, "Preset f\xC3\xBCr 100% _done"), msg::kNo);
    EXPECT_EQ(expect.count(), 1);
    storeProductName("No Title");
}

// qwxMessageText passes text through literally, while qwxMessage formats it, so %d%% with 50 gives
// 50%.
TEST(MessageBox, BridgeMessagesReachTheHookAsLiteralText) {
    // The bridge is created on this thread and reports it as the GUI thread.
    const auto bridge = makeGuiBridge();
    EXPECT_TRUE(bridge->isGuiThread());
    MessageAnswers answers;
    qwxMessageText(msg::kOk, "50% _x %s\n");
    qwxMessage(msg::kOk, "%d%%", 50);
    ASSERT_EQ(answers.calls.size(), 2u);
    EXPECT_EQ(answers.calls[0].text, "50% _x %s\n");
    EXPECT_EQ(answers.calls[1].text, "50%");
}

}  // namespace
}  // namespace tmn::test
