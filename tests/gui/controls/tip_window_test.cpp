/*
 * Checks the value tip popup that controls share. A knob in a shown frame lets a simulated drag
 * move the shared tip along with the pointer. Tips built directly as qwxTipWindow check dismissal,
 * repainting, empty images and teardown. The fixture pumps events after showing the frame and
 * after destroying it, so no window work is left pending between tests. Tests that build a tip
 * directly destroy it themselves.
 */
#include <memory>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "gui/controls/knob.h"
#include "gui/controls/tip_window.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {
namespace {

// Builds a width x height white image filled with true, where the MemoryDC test's fill with false
// leaves pixels transparent; 0 x 0 gives the empty image that keeps a tip hidden.
std::unique_ptr<qwxBitmap> tipImage(int width, int height) {
    auto image = std::make_unique<qwxBitmap>(width, height);
    qwxBitmap::fill(*image, {255, 255, 255}, true);
    return image;
}

class TipWindowTest : public ::testing::Test {
protected:
    TipWindowTest() {
        frame = new wxFrame(nullptr, wxID_ANY, "tip", wxPoint(0, 0), wxSize(500, 400));
        // The range 0..100 starting at 50 leaves room for the drag test to see the value rise.
        drag = new qwxKnob(frame, wxID_ANY, wxPoint(20, 20), wxSize(300, 200));
        drag->setMin(0);
        drag->setMax(100);
        drag->setValue(50);
        // A second window beside the knob gives a click target outside it.
        other = new wxWindow(frame, wxID_ANY, wxPoint(350, 20), wxSize(100, 100));
        frame->Show();
        pumpUntilIdle();
    }
    ~TipWindowTest() override {
        frame->Destroy();
        pumpUntilIdle();
    }

    wxFrame* frame;
    qwxKnob* drag;
    wxWindow* other;
};

TEST_F(TipWindowTest, FollowsADragWithoutTakingTheCapture) {
    drag->setToolTipFormat("%.1f", false);
    // Starting low on the knob leaves room for ten steps of 10 right and 1 up inside its 300 x 200
    // area.
    const wxPoint start = drag->ClientToScreen(wxPoint(50, 150));
    mouseMoveTo(start);
    mouseDown();
    ASSERT_TRUE(drag->HasCapture());
    for (int step = 1; step <= 10; ++step) {
        const wxPoint pointer = start + wxPoint(10 * step, -step);
        mouseMoveTo(pointer);
        EXPECT_TRUE(drag->HasCapture()) << step;
        qwxTipWindow* tip = qwxControl::sharedTip();
        ASSERT_NE(tip, nullptr);
        // The tip sits 25 pixels right of the pointer, at the pointer's height; at step 3 the
        // pointer is start + (30, -3), so the tip is at start + (55, -3).
        EXPECT_EQ(tip->GetScreenPosition(), pointer + wxPoint(25, 0)) << step;
        EXPECT_EQ(tip->owner(), drag);
        EXPECT_TRUE(tip->IsShown());
    }
    mouseUp();
    EXPECT_FALSE(drag->HasCapture());
    EXPECT_GT(drag->getValue(), 50.0f);
    EXPECT_NE(qwxControl::sharedTip(), nullptr) << "released inside: the tip stays";
    // An explicit hide clears the shared tip pointer.
    drag->hideValueTip();
    EXPECT_EQ(qwxControl::sharedTip(), nullptr);
}

TEST_F(TipWindowTest, DestroyingTheOwnerDestroysTheTip) {
    // With true the tip exists straight away, before any mouse input, which the next assertion
    // needs.
    drag->setToolTipFormat("%.1f", true);
    ASSERT_NE(qwxControl::sharedTip(), nullptr);
    drag->Destroy();
    EXPECT_EQ(qwxControl::sharedTip(), nullptr);
    pumpUntilIdle();
}

TEST_F(TipWindowTest, ClickElsewhereLeavesTheTipShown) {
    auto* tip = new qwxTipWindow(drag, tipImage(40, 16), drag->ClientToScreen(wxPoint(10, 10)), drag);
    pumpUntilIdle();
    mouseClickAt(other->ClientToScreen(wxPoint(50, 50)));
    EXPECT_TRUE(tip->IsShown());
    // A dismissal request is ignored too; the tip stays up until it is destroyed.
    tip->OnDismiss();
    EXPECT_TRUE(tip->IsShown());
    tip->Destroy();
}

TEST_F(TipWindowTest, UpdateWithoutRefreshPaintsOnlyAtTheNextPaint) {
    auto* tip = new qwxTipWindow(drag, tipImage(40, 16), wxPoint(100, 300), drag);
    EXPECT_TRUE(waitForPaint(*tip));
    int paints = 0;
    // Bound only after the first paint, so the counter sees just the paints caused by the updates
    // below.
    tip->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    // Same image and position with the refresh flag off, so no paint is expected while pumping to
    // idle.
    tip->update(tipImage(40, 16), wxPoint(100, 300), false, drag);
    pumpUntilIdle();
    EXPECT_EQ(paints, 0);
    tip->update(tipImage(40, 16), wxPoint(100, 300), true, drag);
    EXPECT_TRUE(pumpUntil([&paints] { return paints > 0; }));
    tip->Destroy();
}

TEST_F(TipWindowTest, EmptyImageKeepsThePopupHidden) {
    // A 0 x 0 image creates the tip hidden; later updates show it at the new image's size or hide
    // it again.
    auto* tip = new qwxTipWindow(drag, tipImage(0, 0), wxPoint(100, 100), drag);
    pumpUntilIdle();
    EXPECT_FALSE(tip->IsShown());
    EXPECT_EQ(tip->imageSize(), wxSize(0, 0));
    tip->update(tipImage(30, 10), wxPoint(100, 100), true, drag);
    pumpUntilIdle();
    EXPECT_TRUE(tip->IsShown());
    EXPECT_EQ(tip->GetSize(), wxSize(30, 10));
    tip->update(tipImage(0, 0), wxPoint(100, 100), true, drag);
    pumpUntilIdle();
    EXPECT_FALSE(tip->IsShown());
    tip->Destroy();
}

TEST_F(TipWindowTest, NothingIsLeftAfterHideAndDestroy) {
    auto* tip = new qwxTipWindow(drag, tipImage(40, 16), wxPoint(100, 100), drag);
    pumpUntilIdle();
    // Counted while the tip is still a child of the knob, so one fewer child is expected after it
    // is destroyed.
    const size_t children = drag->GetChildren().size();
    tip->Hide();
    tip->Destroy();
    pumpUntilIdle();
    EXPECT_EQ(drag->GetChildren().size(), children - 1);
}

}  // namespace
}  // namespace tmn::test
