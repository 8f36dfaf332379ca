#include <memory>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "gui/controls/tip_window.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {
namespace {

std::unique_ptr<qwxBitmap> tipImage(int width, int height) {
    auto image = std::make_unique<qwxBitmap>(width, height);
    qwxBitmap::fill(*image, {255, 255, 255}, true);
    return image;
}

// A window that captures the mouse on a press, as a knob does, and moves the tip with the pointer.
class DragWindow : public wxWindow {
public:
    explicit DragWindow(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxPoint(20, 20), wxSize(300, 200)) {
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
            if (!HasCapture()) CaptureMouse();
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
            ++releases;
            if (HasCapture()) ReleaseMouse();
        });
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { ++captureLost; });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
            if (!HasCapture()) return;
            ++draggedMotions;
            if (tip) tip->update(tipImage(40, 16), ClientToScreen(event.GetPosition()) + wxPoint(25, 0), true, this);
        });
    }

    qwxTipWindow* tip = nullptr;
    int draggedMotions = 0;
    int releases = 0;
    int captureLost = 0;
};

class TipWindowTest : public ::testing::Test {
protected:
    TipWindowTest() {
        frame = new wxFrame(nullptr, wxID_ANY, "tip", wxPoint(0, 0), wxSize(500, 400));
        drag = new DragWindow(frame);
        other = new wxWindow(frame, wxID_ANY, wxPoint(350, 20), wxSize(100, 100));
        frame->Show();
        pumpUntilIdle();
    }
    ~TipWindowTest() override {
        frame->Destroy();
        pumpUntilIdle();
    }

    wxFrame* frame;
    DragWindow* drag;
    wxWindow* other;
};

TEST_F(TipWindowTest, FollowsADragWithoutTakingTheCapture) {
    const wxPoint start = drag->ClientToScreen(wxPoint(50, 100));
    auto* tip = new qwxTipWindow(drag, tipImage(40, 16), start + wxPoint(25, 0), drag);
    drag->tip = tip;
    mouseMoveTo(start);
    mouseDown();
    ASSERT_TRUE(drag->HasCapture());
    for (int step = 1; step <= 10; ++step) {
        const wxPoint pointer = start + wxPoint(10 * step, 0);
        mouseMoveTo(pointer);
        EXPECT_TRUE(drag->HasCapture()) << step;
        EXPECT_EQ(tip->GetScreenPosition(), pointer + wxPoint(25, 0)) << step;
        EXPECT_TRUE(tip->IsShown());
    }
    mouseUp();
    EXPECT_GE(drag->draggedMotions, 10);
    EXPECT_EQ(drag->releases, 1);
    EXPECT_EQ(drag->captureLost, 0);
    EXPECT_FALSE(drag->HasCapture());
    tip->Hide();
    tip->Destroy();
}

TEST_F(TipWindowTest, ClickElsewhereLeavesTheTipShown) {
    auto* tip = new qwxTipWindow(drag, tipImage(40, 16), drag->ClientToScreen(wxPoint(10, 10)), drag);
    pumpUntilIdle();
    mouseClickAt(other->ClientToScreen(wxPoint(50, 50)));
    EXPECT_TRUE(tip->IsShown());
    tip->OnDismiss();
    EXPECT_TRUE(tip->IsShown());
    tip->Destroy();
}

TEST_F(TipWindowTest, UpdateWithoutRefreshPaintsOnlyAtTheNextPaint) {
    auto* tip = new qwxTipWindow(drag, tipImage(40, 16), wxPoint(100, 300), drag);
    EXPECT_TRUE(waitForPaint(*tip));
    int paints = 0;
    tip->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    tip->update(tipImage(40, 16), wxPoint(100, 300), false, drag);
    pumpUntilIdle();
    EXPECT_EQ(paints, 0);
    tip->update(tipImage(40, 16), wxPoint(100, 300), true, drag);
    EXPECT_TRUE(pumpUntil([&paints] { return paints > 0; }));
    tip->Destroy();
}

TEST_F(TipWindowTest, EmptyImageKeepsThePopupHidden) {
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
    const size_t children = drag->GetChildren().size();
    tip->Hide();
    tip->Destroy();
    pumpUntilIdle();
    EXPECT_EQ(drag->GetChildren().size(), children - 1);
}

}  // namespace
}  // namespace tmn::test
