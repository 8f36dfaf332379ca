/*
 * Checks qwxMessage and qwxMessageText: the icon added to a style, the answer and log lines for
 * each button, the title, the cut of long texts and the headless answers. A
 * ScriptedMessagePresenter in scope records each box shown and presses the scripted buttons.
 * Without one in scope, questions are expected to get kNo and other boxes kOk.
 */
#include "engine/bridge/message.h"

#include <gtest/gtest.h>

#include "engine/setup/process_folders.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_message_presenter.h"

namespace tmn::test {
namespace {

using namespace msg;

TEST(QwxMessage, AddsTheInformationIconOnlyWhenNoOtherIconIsGiven) {
    struct Case {
        int style;
        int shown;
    };
    const Case cases[] = {
        {kOk, kOk | kIconInformation},
        {kYesNo, kYesNo | kIconInformation},
        {kOk | kIconHand, kOk | kIconHand},
        {kOk | kIconError, kOk | kIconError},
        {kOk | kIconExclamation, kOk | kIconExclamation},
        {kYesNo | kIconQuestion, kYesNo | kIconQuestion},
        {kOk | kIconInformation, kOk | kIconInformation},
    };
    ScriptedMessagePresenter presenter;
    // The information icon is added only to styles that name no icon of their own; a style that
    // already names it stays unchanged.
    for (const Case& c : cases) qwxMessage(c.style, "x");
    ASSERT_EQ(presenter.shown.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(presenter.shown[i].style, cases[i].shown) << i;
}

TEST(QwxMessage, AnswersAndLogsTheButtonPressed) {
    struct Case {
        int pressed;
        int answer;
        const char* logLine;
    };
    const Case cases[] = {
        {kYes, 2, "(User clicks YES)"},
        {kNo, 8, "(User clicks NO)"},
        {kOk, 4, "(User clicks OK)"},
        {kCancel, 16, "(User clicks CANCEL)"},
        {5104, 0, "(Return zero. Not possible)"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        ScriptedMessagePresenter presenter({c.pressed});
        EXPECT_EQ(qwxMessage(kYesNo, "Do you wish to turn logging ON?\n%s", "A file"), c.answer);
        std::vector<std::string> expected = {"\"Do you wish to turn logging ON?\nA file\""};
        if (c.logLine) expected.push_back(c.logLine);
        EXPECT_EQ(log.texts(), expected);
        // One box counts as open while it is shown, and none is open after the call returns.
        EXPECT_EQ(presenter.shown.at(0).openBoxesWhileShown, 1);
        EXPECT_EQ(openMessageBoxCount(), 0);
    }
}

TEST(QwxMessage, TitleIsTheProductNameOrNoTitle) {
    resetProcessFolders();
    ScriptedMessagePresenter presenter;
    qwxMessage(kOk, "a");
    storeProductName("Tormalin Mk II");
    qwxMessage(kOk, "b");
    // Resetting again keeps the stored product name from reaching later tests.
    resetProcessFolders();
    ASSERT_EQ(presenter.shown.size(), 2u);
    EXPECT_EQ(presenter.shown[0].title, "No Title");
    EXPECT_EQ(presenter.shown[1].title, "Tormalin Mk II");
}

TEST(QwxMessage, CutsLongTextsAtAUtf8Boundary) {
    ScriptedMessagePresenter presenter;
    std::string ascii(1500, 'a');
    qwxMessage(kOk, "%s", ascii.c_str());
    std::string accented = std::string(1022, 'b') + "\xC3\xA9" + "tail";  // e-acute straddles byte 1023
    qwxMessageText(kOk, accented);
    qwxMessageText(kOk, "short");
    ASSERT_EQ(presenter.shown.size(), 3u);
    // Texts longer than 1023 bytes are cut to 1023. The accented text also loses the two-byte
    // character that would straddle the cut, which leaves 1022 bytes.
    EXPECT_EQ(presenter.shown[0].text, std::string(1023, 'a'));
    EXPECT_EQ(presenter.shown[1].text, std::string(1022, 'b'));
    EXPECT_EQ(presenter.shown[2].text, "short");
}

TEST(QwxMessage, HeadlessPresenterAnswersNoForQuestionsAndOkOtherwise) {
    EXPECT_EQ(qwxMessage(kYesNo, "question"), kNo);
    EXPECT_EQ(qwxMessage(kOk | kIconHand, "Could not find directory \"%s\"", "/x"), kOk);
    EXPECT_EQ(openMessageBoxCount(), 0);
}

}  // namespace
}  // namespace tmn::test
