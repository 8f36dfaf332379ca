/*
 * Drives qwxPushButton on the shared ControlsPanelTest panel: sticky toggles, the momentary press
 * with its timed release, groups that keep at most one member on, setState with and without click
 * semantics, and a button changed during a knob drag. The image tests rebuild the off, on and
 * disabled renderings from the skin file and compare them pixel for pixel. The last test follows
 * the hover frame through pointer moves and a change of focus. Button events are read from the
 * fixture's events.buttons, together with the state the handler read.
 */
#include <chrono>

#include <wx/uiaction.h>

#include "engine/setup/process_folders.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/pixels/copy_region.h"
#include "tests/gui/controls/controls_panel.h"

namespace tmn::test {
namespace {

using ButtonPanel = ControlsPanelTest;
using Clock = std::chrono::steady_clock;

// One click turns the sticky button on and posts one event with no event object. A double click
// then toggles twice more, ending on, for three events in all.
TEST_F(ButtonPanel, StickyPressTogglesAndDoubleClickTogglesTwice) {
    qwxPushButton* b = button("IDS_TEST_BUTTON_STICKY");
    ASSERT_TRUE(b->sticky());
    mouseClickAt(centreOf(*b));
    EXPECT_TRUE(b->state());
    ASSERT_EQ(events.buttons.size(), 1u);
    EXPECT_EQ(events.buttons[0].id, b->GetId());
    EXPECT_EQ(events.buttons[0].object, nullptr);
    EXPECT_TRUE(events.buttons[0].stateRead);

    wxUIActionSimulator().MouseDblClick();
    pumpUntilIdle();
    EXPECT_TRUE(b->state()) << "two more toggles";
    EXPECT_EQ(events.buttons.size(), 3u);
}

// A held momentary button turns itself off after at least 450 ms and gives up the capture. The
// later release posts nothing further.
TEST_F(ButtonPanel, MomentaryButtonReleasesAfterHalfASecondWhileHeld) {
    qwxPushButton* b = button("IDS_TEST_BUTTON_MOMENTARY");
    ASSERT_FALSE(b->sticky());
    mouseMoveTo(centreOf(*b));
    const auto pressed = Clock::now();
    mouseDown();
    EXPECT_TRUE(b->state());
    EXPECT_TRUE(pumpUntil([b] { return !b->state(); }));
    EXPECT_GE(Clock::now() - pressed, std::chrono::milliseconds(450));
    EXPECT_FALSE(b->HasCapture()) << "released while the mouse is still down";
    mouseUp();
    EXPECT_FALSE(b->state());
    ASSERT_EQ(events.buttons.size(), 1u);
    EXPECT_TRUE(events.buttons[0].stateRead);
}

// Losing the capture to another window switches a momentary button off without posting, and the
// next full click works normally.
TEST_F(ButtonPanel, MomentaryButtonLosingTheCaptureGoesOffSilently) {
    qwxPushButton* b = button("IDS_TEST_BUTTON_MOMENTARY");
    auto* other = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(600, 50), wxSize(100, 100), wxBORDER_NONE);
    other->Show();
    pumpUntilIdle();
    mouseMoveTo(centreOf(*b));
    mouseDown();
    ASSERT_TRUE(b->state());
    grabPointerFor(*other);
    EXPECT_FALSE(b->state());
    EXPECT_FALSE(b->pressCaptured());
    releaseForeignGrab();
    mouseUp();
    EXPECT_EQ(events.buttons.size(), 1u) << "only the press posted";
    mouseClickAt(centreOf(*b));
    EXPECT_EQ(events.buttons.size(), 2u) << "a new press after the lost capture works";
    other->Destroy();
    pumpUntilIdle();
}

// Clicking another member moves the one that is on, and clicking the lit member turns it off,
// leaving all three off. Members switched off by the group post nothing, so three clicks give
// three events.
TEST_F(ButtonPanel, GroupKeepsOneOnAndAllowsAllOff) {
    qwxPushButton* group[] = {button("IDS_TEST_BUTTON_GROUP_1"), button("IDS_TEST_BUTTON_GROUP_2"),
                              button("IDS_TEST_BUTTON_GROUP_3")};
    auto states = [&group] { return std::vector<bool>{group[0]->state(), group[1]->state(), group[2]->state()}; };
    mouseClickAt(centreOf(*group[0]));
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
    mouseClickAt(centreOf(*group[2]));
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true}));
    mouseClickAt(centreOf(*group[2]));
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(events.buttons.size(), 3u) << "the group members switched off post nothing";
    // setState on a member without click semantics still switches the rest of its group off.
    group[1]->setState(true, false);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(button("IDS_TEST_BUTTON_STICKY")->state()) << "other groups are left alone";
}

// Each row resets the button off without an event, optionally clicks it on first, then calls
// setState(on, asClick). For the sticky button, a change made as a click posts an event, an
// unchanged state posts nothing, and asClick false never posts. The momentary button stays off and
// silent either way.
TEST_F(ButtonPanel, SetStateRules) {
    struct Case {
        const char* name;
        bool startOn;  // pressed once by the user first
        bool on, asClick;
        bool stateAfter;
        size_t eventsAfter;  // including the start press
    };
    const Case cases[] = {
        {"IDS_TEST_BUTTON_STICKY", false, true, true, true, 1},
        {"IDS_TEST_BUTTON_STICKY", false, true, false, true, 0},
        {"IDS_TEST_BUTTON_STICKY", true, true, true, true, 1},
        {"IDS_TEST_BUTTON_STICKY", true, false, true, false, 2},
        {"IDS_TEST_BUTTON_MOMENTARY", false, true, true, false, 0},
        {"IDS_TEST_BUTTON_MOMENTARY", false, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.on ? " on" : " off") + (c.asClick ? " as click" : ""));
        events.buttons.clear();
        qwxPushButton* b = button(c.name);
        b->setState(false, false);
        if (c.startOn) mouseClickAt(centreOf(*b));
        mouseMoveTo(wxPoint(5, 5));
        b->setState(c.on, c.asClick);
        pumpUntilIdle();
        EXPECT_EQ(b->state(), c.stateAfter);
        EXPECT_EQ(events.buttons.size(), c.eventsAfter);
        EXPECT_FALSE(b->HasCapture());
    }
}

// Switching a held momentary button off from code leaves only the press event; the release adds
// none.
TEST_F(ButtonPanel, MomentaryButtonSetOffFromCodeWhileOn) {
    qwxPushButton* b = button("IDS_TEST_BUTTON_MOMENTARY");
    mouseMoveTo(centreOf(*b));
    mouseDown();
    ASSERT_TRUE(b->state());
    b->setState(false, false);
    EXPECT_FALSE(b->state());
    mouseUp();
    EXPECT_EQ(events.buttons.size(), 1u);
}

// The sticky button is switched off as a click from inside the knob's scroll handler. It must post
// its event, with the state read as off, while the knob keeps its capture and focus and receives
// the rest of the drag.
TEST_F(ButtonPanel, SetStateAsClickDuringAKnobDragLeavesTheDragAlone) {
    qwxKnob* k = knob("IDS_TEST_KNOB_MIDI");
    qwxPushButton* sticky = button("IDS_TEST_BUTTON_STICKY");
    sticky->setState(true, false);
    events.onScroll = [sticky](const PanelEvents::Scroll&) { sticky->setState(false, true); };
    const wxPoint start = centreOf(*k);
    drag(start, 1, wxPoint(0, -10), false);
    pumpUntilIdle();
    EXPECT_FALSE(sticky->state());
    ASSERT_EQ(events.buttons.size(), 1u);
    EXPECT_FALSE(events.buttons[0].stateRead);
    EXPECT_TRUE(k->HasCapture());
    EXPECT_TRUE(k->HasFocus());
    const float before = k->getValue();
    mouseMoveTo(start + wxPoint(0, -20));
    mouseMoveTo(start + wxPoint(0, -30));
    EXPECT_GT(k->getValue(), before) << "the knob receives the rest of the drag";
    mouseUp();
    EXPECT_FALSE(k->HasCapture());
}

TEST_F(ButtonPanel, OffImageAloneDerivesTheOnImageOnePixelLower) {
    qwxPushButton* b = button("IDS_TEST_BUTTON_MOMENTARY");
    const qwxBitmap picture = loadBitmap(dataFolder() + "/skins/pushbutton_off_7.png");
    ASSERT_TRUE(picture.hasPixelData());
    // The shadow is the picture blurred 2x2, filled with black and then passed through
    // quarterAlpha.
    qwxBitmap shadow(picture.width(), picture.height());
    qwxBitmap::blur2x2(shadow, picture);
    qwxBitmap::fill(shadow, {0, 0, 0}, false);
    qwxBitmap::quarterAlpha(shadow);
    qwxBitmap off(picture.width(), picture.height());
    // The shadow sits 2 pixels right and down in both images. Only the picture moves, by 1 pixel
    // for the on image.
    qwxBitmap::blendAll(off, shadow, 2, 2, 1.0f);
    qwxBitmap on = off;
    qwxBitmap::blendAll(off, picture, 0, 0, 1.0f);
    on = qwxBitmap(picture.width(), picture.height());
    qwxBitmap::blendAll(on, shadow, 2, 2, 1.0f);
    qwxBitmap::blendAll(on, picture, 1, 1, 1.0f);
    EXPECT_TRUE(samePixels("derived_off", off, b->offImage()));
    EXPECT_TRUE(samePixels("derived_on", on, b->onImage()));
    // The button takes its size from the off picture.
    EXPECT_EQ(b->GetSize(), wxSize(picture.width(), picture.height()));
}

TEST_F(ButtonPanel, DisablingRepaintsAtAThird) {
    qwxPushButton* b = button("IDS_TEST_BUTTON_STICKY");
    waitForPaint(*b);
    b->Disable();
    waitForPaint(*b);
    qwxBitmap expected(b->GetSize().x, b->GetSize().y);
    copyRegion(expected, *window->panel->pixelBuffer(), b->GetPosition().x, b->GetPosition().y);
    // A disabled button is the panel background under it with the off image blended at 0.33.
    qwxBitmap::blendAll(expected, b->offImage(), 0, 0, 0.33f);
    EXPECT_TRUE(samePixels("button_disabled", expected, *b->pixelBuffer()));
}

TEST_F(ButtonPanel, HoverFrameFollowsThePointerAndSkipsOnceAfterFocusLoss) {
    qwxPushButton* b = button("IDS_TEST_BUTTON_HOVER");
    // Only the top-left pixel is tested against the frame colour.
    auto frameShown = [b] {
        const qwxBitmap* shown = b->pixelBuffer();
        const tmn::Pixel corner = shown->at(0, 0);
        return corner.red == 127 && corner.green == 100 && corner.blue == 90;
    };
    mouseMoveTo(centreOf(*b));
    waitForPaint(*b);
    EXPECT_TRUE(frameShown());
    EXPECT_TRUE(expectScreenshot("controls1_hover_frame", *window->panel));
    mouseMoveTo(wxPoint(5, 5));
    waitForPaint(*b);
    EXPECT_FALSE(frameShown());

    mouseClickAt(centreOf(*b));
    waitForPaint(*b);
    EXPECT_TRUE(frameShown());
    EXPECT_TRUE(b->HasFocus()) << "a press takes the focus";
    int paints = 0;
    // Counts paints from this point on. Skip lets the button's own paint handler still run.
    b->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    // Moving the focus to the knob triggers a repaint without the frame, although the pointer is
    // still over the button. The paint after that shows the frame again.
    knob("IDS_TEST_KNOB_MIDI")->SetFocus();
    EXPECT_TRUE(pumpUntil([&paints] { return paints > 0; }));
    EXPECT_FALSE(frameShown()) << "skipped in the paint after the focus loss, paints: " << paints;
    waitForPaint(*b);
    EXPECT_TRUE(frameShown()) << "and back in the next";
}

}  // namespace
}  // namespace tmn::test
