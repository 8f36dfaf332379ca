/*
 * Self-tests of the GUI harness. They check that asserts and unexpected modal dialogs turn into
 * failures, that ExpectModal answers and counts, that pumping settles and paints arrive, that both
 * grab paths read the painted colours, and that samePixels counts differences. The last test loops
 * forever and is disabled. If it is run anyway, only the watchdog ends it.
 */
#include <gtest/gtest-spi.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>

#include "tests/gui/harness/gui_test.h"

namespace tmn::test {
namespace {

TEST(HarnessSelfTest, AssertBecomesATestFailure) {
    // Passes only if the statement adds exactly one non-fatal failure containing the text, here
    // the one failOnAssert reports.
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("deliberate assert"), "deliberate assert");
}

TEST(HarnessSelfTest, UnexpectedModalDialogReturnsAtOnceAndFails) {
    // Static because EXPECT_NONFATAL_FAILURE's statement cannot refer to local non-static
    // variables.
    static int result = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            wxMessageDialog dialog(nullptr, "Nobody expects this", "Surprise");
            result = dialog.ShowModal();
        },
        "Unexpected modal dialog \"Surprise\"");
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST(HarnessSelfTest, ExpectedModalDialogGetsTheScriptedAnswer) {
    ExpectModal expect([](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Question");
        return static_cast<int>(wxID_YES);
    });
    wxMessageDialog dialog(nullptr, "Really?", "Question", wxYES_NO);
    EXPECT_EQ(dialog.ShowModal(), wxID_YES);
    EXPECT_EQ(expect.count(), 1);
}

TEST(HarnessSelfTest, PumpingSettlesAndPaintsArrive) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "harness", wxPoint(10, 10), wxSize(200, 120));
    auto* panel = new wxPanel(frame);
    frame->Show();
    EXPECT_TRUE(pumpUntilIdle());
    EXPECT_TRUE(waitForPaint(*panel));
    frame->Destroy();
    EXPECT_TRUE(pumpUntilIdle());
}

// Both grabs read the server's pixels: the same picture, with the colours the windows were painted in.
TEST(HarnessSelfTest, InProcessGrabEqualsImportsGrab) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "harness", wxPoint(10, 10), wxSize(200, 120));
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(wxColour(200, 40, 90));
    auto* inner = new wxPanel(panel, wxID_ANY, wxPoint(20, 20), wxSize(50, 30));
    inner->SetBackgroundColour(wxColour(10, 220, 130));
    frame->Show();
    EXPECT_TRUE(waitForPaint(*panel));
    EXPECT_TRUE(waitForPaint(*inner));
    const qwxBitmap imported = grabFromServer(*panel);
    const qwxBitmap inProcess = grabInProcess(*panel);
    ASSERT_GT(inProcess.width(), 30);
    EXPECT_TRUE(samePixels("harness_in_process_grab", imported, inProcess));
    // (5, 5) lies in the outer panel only. (30, 30) falls inside the inner panel at (20, 20) with
    // size 50 x 30, so it must have the inner colour.
    EXPECT_EQ(inProcess.at(5, 5), (Pixel{200, 40, 90, 255}));
    EXPECT_EQ(inProcess.at(30, 30), (Pixel{10, 220, 130, 255}));
    frame->Destroy();
    EXPECT_TRUE(pumpUntilIdle());
}

TEST(HarnessSelfTest, ComparisonNamesTheDifference) {
    const qwxBitmap a(3, 2);
    qwxBitmap b(3, 2);
    // Two fresh bitmaps of equal size compare equal. Changing one channel of one pixel must then
    // report exactly "1 pixels differ".
    EXPECT_TRUE(samePixels("harness_same", a, b));
    b.at(1, 1).red = 9;
    const ::testing::AssertionResult result = samePixels("harness_differs", a, b);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("1 pixels differ"), std::string::npos);
}

TEST(HarnessSelfTest, DISABLED_HangsForever) {
    // Each call may wait an hour, and the loop never ends on its own.
    for (;;) pumpUntilIdle(std::chrono::hours(1));
}

}  // namespace
}  // namespace tmn::test
