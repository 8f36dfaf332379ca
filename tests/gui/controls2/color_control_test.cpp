/*
 * Drives two colour swatches in a frame with real mouse input. A ScriptedChooser answers each
 * colour request from its list, treating nullopt as a cancel, and records the starting colour of
 * each request. The frame's button handler records the id, the source swatch, that swatch's colour
 * and the bound variable as they are when the notice arrives. Only the first swatch is bound, so a
 * change on the second must leave the bound variable alone.
 */
#include <optional>
#include <vector>

#include <wx/colordlg.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "gui/controls/color_control.h"
#include "tests/gui/harness/gui_test.h"

namespace tmn::test {
namespace {

class ColourSwatch : public ::testing::Test {
protected:
    ColourSwatch() {
        frame = new wxFrame(nullptr, wxID_ANY, "swatches", wxPoint(40, 40), wxSize(300, 120));
        first = new qwxColorControl(frame, wxColour(10, 20, 30), wxPoint(10, 10), wxSize(64, 48));
        second = new qwxColorControl(frame, wxColour(200, 100, 50), wxPoint(100, 10), wxSize(64, 48));
        first->bindColour(&bound);
        // Both swatches carry the same window id, so the handler tells them apart by the event
        // object.
        frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            auto* source = dynamic_cast<qwxColorControl*>(event.GetEventObject());
            notices.push_back({event.GetId(), source, source ? source->getColour() : wxColour(), bound});
        });
        frame->Show();
        pumpUntilIdle();
        waitForPaint(*first);
    }
    ~ColourSwatch() override {
        frame->Destroy();
        pumpUntilIdle();
    }
    // (32, 24) is the middle of a 64 x 48 swatch.
    wxPoint centre(wxWindow& window) const { return window.ClientToScreen(wxPoint(32, 24)); }

    struct Notice {
        int id;
        qwxColorControl* source;
        wxColour seen;       // getColour inside the handler
        wxColour boundSeen;  // the bound variable inside the handler
    };
    wxFrame* frame = nullptr;
    qwxColorControl* first = nullptr;
    qwxColorControl* second = nullptr;
    // Starts at a colour neither swatch has, so any write through the binding shows.
    wxColour bound{1, 2, 3};
    std::vector<Notice> notices;
};

TEST_F(ColourSwatch, ConfirmedColourRepaintsNotifiesThenBinds) {
    ScriptedChooser chooser;
    // Answers in click order: cancel for the first click, orange for the second, and green for the
    // click on the second swatch.
    chooser.colours = {std::nullopt, Rgb{255, 128, 0}, Rgb{0, 255, 0}};
    EXPECT_EQ(first->GetId(), qwxColorControl::kWindowId);
    EXPECT_EQ(first->GetBestSize(), wxSize(64, 48));

    mouseClickAt(centre(*first));
    pumpUntilIdle();
    EXPECT_TRUE(notices.empty()) << "cancel sends nothing";
    EXPECT_EQ(first->getColour(), wxColour(10, 20, 30));
    EXPECT_EQ(bound, wxColour(1, 2, 3));

    mouseClickAt(centre(*first));
    pumpUntilIdle();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].id, qwxColorControl::kWindowId);
    EXPECT_EQ(notices[0].source, first);
    EXPECT_EQ(notices[0].seen, wxColour(255, 128, 0));
    EXPECT_EQ(notices[0].boundSeen, wxColour(1, 2, 3)) << "the binding is written after the notice";
    EXPECT_EQ(bound, wxColour(255, 128, 0));
    ASSERT_EQ(chooser.colourRequests.size(), 2u);
    // The second request started from the swatch's colour before the change, (10, 20, 30).
    EXPECT_EQ(chooser.colourRequests[1], (Rgb{10, 20, 30}));

    mouseClickAt(centre(*second));
    pumpUntilIdle();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].id, qwxColorControl::kWindowId);
    EXPECT_EQ(notices[1].source, second) << "the event object tells the swatches apart";
    // The green went to the unbound swatch, so the bound variable keeps the orange.
    EXPECT_EQ(bound, wxColour(255, 128, 0));
}

TEST_F(ColourSwatch, RightPressDoesNothingRightDoubleClickOpens) {
    ScriptedChooser chooser;
    chooser.colours = {Rgb{9, 9, 9}};
    wxUIActionSimulator simulator;
    mouseMoveTo(centre(*first));
    // A single right click must not open the chooser; only the right double click below does.
    simulator.MouseClick(wxMOUSE_BTN_RIGHT);
    pumpUntilIdle();
    EXPECT_TRUE(chooser.colourRequests.empty());
    simulator.MouseDblClick(wxMOUSE_BTN_RIGHT);
    pumpUntilIdle();
    EXPECT_EQ(chooser.colourRequests.size(), 1u);
    EXPECT_EQ(first->getColour(), wxColour(9, 9, 9));
}

TEST_F(ColourSwatch, RealDialogAnsweredOkKeepsTheStartingColour) {
    // Answers OK to the real colour dialog and cancels any other dialog; OK with no change keeps
    // the starting colour but still sends one notice.
    ExpectModal answer([](wxDialog& dialog) { return dynamic_cast<wxColourDialog*>(&dialog) ? wxID_OK : wxID_CANCEL; });
    mouseClickAt(centre(*first));
    pumpUntilIdle();
    EXPECT_EQ(answer.count(), 1);
    EXPECT_EQ(first->getColour(), wxColour(10, 20, 30));
    EXPECT_EQ(notices.size(), 1u);
}

}  // namespace
}  // namespace tmn::test
