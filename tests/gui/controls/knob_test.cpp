/*
 * Drives qwxKnob instances on the ControlsPanelTest panel with simulated mouse and keyboard input,
 * and compares their rendering pixel for pixel with images composed in the test. expectedKnob
 * rebuilds a knob from the skin files over the panel's background. The rendering tests set a
 * value, wait for the paint and compare against that image. The interaction tests read the value,
 * the capture, the shared tip window, and the scroll, menu and right-down records the fixture
 * collects in events. Several cases follow a press through lost capture, a repeated press and a
 * knob deleted while held.
 */
#include <cmath>
#include <filesystem>

#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "engine/setup/process_folders.h"
#include "gui/controls/compose.h"
#include "gui/controls/tip_window.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/pixels/copy_region.h"
#include "gui/pixels/luminance_grey.h"
#include "gui/pixels/tapers.h"
#include "tests/gui/controls/controls_panel.h"

namespace tmn::test {
namespace {

// Every skin image is looked up under the skins subfolder of the data folder, by part name, type
// number and .png.
qwxBitmap skinImage(const std::string& name) { return loadBitmap(dataFolder() + "/skins/" + name); }

// The knob as the skin files, rotateInto and knobAngle say it looks at position p over the panel's background. A
// disabled knob has no back plate, its cap in greys of the same luminance without the highlight at 0.7 opacity, and
// its pointer pair at a third.
qwxBitmap expectedKnob(qwxKnob& knob, const qwxBitmap& background, int type, double p, double curve, bool enabled) {
    // Every file name ends in the skin type number, so one function serves both the type 1 and the
    // type 4 knob.
    const std::string n = std::to_string(type);
    qwxBitmap cap = skinImage("knob_rotate_" + n + ".png");
    qwxBitmap overlay = skinImage("knob_overlay_" + n + ".png");
    const float alpha = enabled ? 1.0f : 0.33f;
    if (!enabled) {
        // When disabled, the cap is greyed in place and the overlay is replaced by a new bitmap of
        // the same size, which drops the highlight.
        greyKeepingLuminance(cap);
        overlay = qwxBitmap(overlay.width(), overlay.height());
    }
    const qwxBitmap shadow = skinImage("knob_rotateshadow_" + n + ".png");
    const qwxBitmap back = skinImage("knob_back_" + n + ".png");
    // The target is half the cap image in each dimension, and rotateInto draws the cap into it at
    // that scale.
    qwxBitmap image(cap.width() / 2, cap.height() / 2);
    // The panel background under the knob is copied in first, so the composite has the same
    // backdrop the knob paints over. The back plate follows only when enabled.
    copyRegion(image, background, knob.GetPosition().x, knob.GetPosition().y);
    if (enabled) qwxBitmap::blendAll(image, back, 0, 0, 1.0f);
    // knobAngle maps the position p through the curve. The same angle rotates the cap and places
    // the pointer pair, so the two stay aligned.
    const double angle = knobAngle(p, curve);
    qwxBitmap::rotateInto(image, cap, &overlay, &shadow, static_cast<float>(3.926875 - angle), enabled ? 1.0f : 0.7f);
    const qwxBitmap low = skinImage("knob_handle_min_" + n + ".png");
    const qwxBitmap high = skinImage("knob_handle_max_" + n + ".png");
    // Only skins with pointer images get the pair. r is 0.325 of the width, so on a 48-pixel image
    // the handles centre about 15.6 pixels from the middle, along the knob angle.
    if (low.hasPixelData()) {
        const double r = 0.325 * image.width();
        const int x = static_cast<int>(image.width() / 2 + r * std::cos(angle) - low.width() / 2);
        const int y = static_cast<int>(image.width() / 2 - r * std::sin(angle) - low.height() / 2);
        // The logarithmic taper of p at this curve goes to blendHandle together with the alpha,
        // which is 0.33 for a disabled knob.
        qwxBitmap::blendHandle(image, high, low, x, y, static_cast<float>(logarithmicKnobTaper(p, curve)), alpha);
    }
    return image;
}

using KnobPanel = ControlsPanelTest;

TEST_F(KnobPanel, RendersTheSkinAtMinimumMiddleAndMaximum) {
    struct Case {
        const char* name;
        int type;
        double curve;
        double value;
        double p;
    };
    // p is the value's place in the knob's range: 0, 5 and 10 give 0, 0.5 and 1. The MIDI knob
    // uses curve -1 and the log knob curve 3.
    const Case cases[] = {
        {"IDS_TEST_KNOB_MIDI", 1, -1, 0, 0.0},  {"IDS_TEST_KNOB_MIDI", 1, -1, 5, 0.5},
        {"IDS_TEST_KNOB_MIDI", 1, -1, 10, 1.0}, {"IDS_TEST_KNOB_LOG", 4, 3, 0, 0.0},
        {"IDS_TEST_KNOB_LOG", 4, 3, 5, 0.5},    {"IDS_TEST_KNOB_LOG", 4, 3, 10, 1.0},
    };
    for (const Case& c : cases) {
        qwxKnob* k = knob(c.name);
        ASSERT_TRUE(k);
        k->setValue(c.value);
        waitForPaint(*k);
        // The expected image is composed over the panel's own pixel buffer, so any background
        // difference would show up as a mismatch.
        const qwxBitmap expected = expectedKnob(*k, *window->panel->pixelBuffer(), c.type, c.p, c.curve, true);
        EXPECT_TRUE(
            samePixels(std::string("knob_") + c.name + "_" + std::to_string(c.value), expected, *k->pixelBuffer()));
    }
    // Type 4 skins carry min and max handle images, which gives the log knob its pointer pair.
    EXPECT_TRUE(knob("IDS_TEST_KNOB_LOG")->hasPointerPair());
}

TEST_F(KnobPanel, DisabledKnobHasNoBackPlateAndAGreyedMatteCap) {
    struct DisabledKnobCase {
        const char* name;
        int type;
        double curve;
    };
    for (const DisabledKnobCase& c :
         {DisabledKnobCase{"IDS_TEST_KNOB_MIDI", 1, -1}, DisabledKnobCase{"IDS_TEST_KNOB_LOG", 4, 3}}) {
        qwxKnob* k = knob(c.name);
        ASSERT_TRUE(k);
        // Value 5 is the middle of the range, matching the p of 0.5 passed to expectedKnob.
        k->setValue(5);
        k->Disable();
        waitForPaint(*k);
        EXPECT_TRUE(samePixels(std::string("knob_disabled_") + c.name,
                               expectedKnob(*k, *window->panel->pixelBuffer(), c.type, 0.5, c.curve, false),
                               *k->pixelBuffer()));
        // Re-enabled before the loop moves on to the other knob.
        k->Enable();
    }
}

TEST_F(KnobPanel, DragUpHundredPixelsTurnsToTheTop) {
    qwxKnob* k = knob("IDS_TEST_KNOB_MIDI");
    // The MIDI knob starts at 5, so a full turn to 10 is half its range.
    ASSERT_EQ(k->getValue(), 5.0f);
    const wxPoint start = centreOf(*k);
    mouseMoveTo(start);
    mouseDown();
    // The press must take the mouse capture, so the moves that follow go to the knob even if the
    // pointer leaves it.
    EXPECT_TRUE(k->HasCapture());
    for (int step = 1; step <= 10; ++step) {
        const wxPoint pointer = start + wxPoint(0, -10 * step);
        mouseMoveTo(pointer);
        EXPECT_TRUE(k->HasCapture()) << step;
        qwxTipWindow* tip = qwxControl::sharedTip();
        ASSERT_NE(tip, nullptr) << step;
        EXPECT_EQ(tip->owner(), k);
        // The tip follows the pointer, kept 25 pixels to its right at every step.
        EXPECT_EQ(tip->GetScreenPosition(), pointer + wxPoint(25, 0)) << step;
    }
    mouseUp();
    EXPECT_FALSE(k->HasCapture());
    EXPECT_EQ(k->getValue(), 10.0f);
    std::vector<int> payloads;
    for (const auto& scroll : events.scrolls) {
        payloads.push_back(scroll.payload);
        EXPECT_EQ(scroll.object, k);
        EXPECT_EQ(scroll.id, k->GetId());
        // Each scroll handler already reads a value of at least 6, so the value changes before the
        // event is sent.
        EXPECT_GE(scroll.valueRead, 6.0f);
    }
    // The payloads climb by one for each of the first six steps and then repeat 11 once the knob
    // is at the top.
    EXPECT_EQ(payloads, (std::vector<int>{6, 7, 8, 9, 10, 11, 11, 11, 11, 11}));
}

// With Shift held, the same ten 10-pixel steps move the value only from 5 to 6, a tenth of the
// plain drag, yet every step still posts a scroll event.
TEST_F(KnobPanel, ShiftDragIsATenth) {
    qwxKnob* k = knob("IDS_TEST_KNOB_MIDI");
    wxUIActionSimulator keys;
    mouseMoveTo(centreOf(*k));
    keys.KeyDown(WXK_SHIFT);
    pumpUntilIdle();
    drag(centreOf(*k), 10, wxPoint(0, -10));
    keys.KeyUp(WXK_SHIFT);
    pumpUntilIdle();
    EXPECT_NEAR(k->getValue(), 6.0f, 1e-4);
    EXPECT_EQ(events.scrolls.size(), 10u);
}

// A double click sets the skin's default value and posts exactly one scroll event. A knob without
// a default keeps its value and posts nothing.
TEST_F(KnobPanel, DoubleClickRestoresTheSkinValueOnce) {
    qwxKnob* k = knob("IDS_TEST_KNOB_MIDI");
    k->setValue(8);
    mouseMoveTo(centreOf(*k));
    wxUIActionSimulator().MouseDblClick();
    pumpUntilIdle();
    EXPECT_EQ(k->getValue(), 5.0f);
    ASSERT_EQ(events.scrolls.size(), 1u);
    EXPECT_EQ(events.scrolls[0].payload, 5);

    qwxKnob* noDefault = knob("IDS_TEST_KNOB_NO_DEFAULT");
    noDefault->setValue(7);
    mouseMoveTo(centreOf(*noDefault));
    wxUIActionSimulator().MouseDblClick();
    pumpUntilIdle();
    EXPECT_EQ(noDefault->getValue(), 7.0f);
    EXPECT_EQ(events.scrolls.size(), 1u);
}

TEST_F(KnobPanel, InvertedKnobReadsLowerWhenDraggedUp) {
    qwxKnob* k = knob("IDS_TEST_KNOB_INVERTED");
    ASSERT_EQ(k->getValue(), 3.0f);
    ASSERT_TRUE(k->valueModel().inverted());
    // Two 10-pixel steps up lower the shown value from 3 to 1, while the stored value moves the
    // other way, to 9.
    drag(centreOf(*k), 2, wxPoint(0, -10));
    EXPECT_NEAR(k->getValue(), 1.0f, 1e-5);
    EXPECT_NEAR(k->valueModel().storedValue(), 9.0f, 1e-5);
}

// A foreign pointer grab takes the capture in the middle of a drag. The knob must then drop its
// press, so later motion leaves the value alone and leaving the knob closes the tip.
TEST_F(KnobPanel, CaptureLostEndsThePress) {
    qwxKnob* k = knob("IDS_TEST_KNOB_MIDI");
    k->setToolTipFormat("%.1f", false);
    auto* other = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(600, 50), wxSize(100, 100), wxBORDER_NONE);
    other->Show();
    pumpUntilIdle();
    const wxPoint start = centreOf(*k);
    drag(start, 2, wxPoint(0, -10), false);
    ASSERT_TRUE(k->HasCapture());
    const float during = k->getValue();
    // Both the knob's own press flag and the window capture must be gone once the grab lands.
    grabPointerFor(*other);
    EXPECT_FALSE(k->pressCaptured());
    EXPECT_FALSE(k->HasCapture());
    releaseForeignGrab();
    mouseMoveTo(start + wxPoint(0, -40));
    mouseMoveTo(start + wxPoint(0, -50));
    EXPECT_EQ(k->getValue(), during) << "motion after the lost capture no longer turns the knob";
    mouseMoveTo(start + wxPoint(200, -80));
    EXPECT_EQ(qwxControl::sharedTip(), nullptr) << "the pointer left without a press";
    mouseUp();
    other->Destroy();
    pumpUntilIdle();
}

// A second left-down sent straight to the handler while the knob is held must not capture again.
// One release then frees the capture.
TEST_F(KnobPanel, SecondPressWhileCapturedKeepsOneCapture) {
    qwxKnob* k = knob("IDS_TEST_KNOB_MIDI");
    mouseMoveTo(centreOf(*k));
    mouseDown();
    ASSERT_TRUE(k->HasCapture());
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(k);
    k->GetEventHandler()->ProcessEvent(press);
    EXPECT_TRUE(k->HasCapture());
    EXPECT_TRUE(k->pressCaptured());
    mouseUp();
    EXPECT_FALSE(k->HasCapture());
}

// A panel rebuilt while a knob on it is held (a program loaded meanwhile): the knob goes with the press, leaving no
// capture behind, and the next knob's press and release work.
TEST_F(KnobPanel, AKnobDestroyedWhilePressedLeavesNoCapture) {
    qwxKnob* held = knob("IDS_TEST_KNOB_LOG");
    qwxKnob* next = knob("IDS_TEST_KNOB_MIDI");
    mouseMoveTo(centreOf(*held));
    mouseDown();
    ASSERT_TRUE(held->HasCapture());
    // Deleting the window while it holds the capture must release it; the following press on the
    // other knob checks that capture still works.
    delete held;
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    mouseUp();
    mouseMoveTo(centreOf(*next));
    mouseDown();
    EXPECT_TRUE(next->HasCapture());
    mouseUp();
    EXPECT_FALSE(next->HasCapture());
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

// Setting the value the knob already has must not render again, so two equal sets add exactly one
// render.
TEST_F(KnobPanel, SameValueTwiceRendersOnce) {
    qwxKnob* k = knob("IDS_TEST_KNOB_MIDI");
    waitForPaint(*k);
    const int before = k->renderCount();
    k->setValue(7);
    waitForPaint(*k);
    k->setValue(7);
    waitForPaint(*k);
    EXPECT_EQ(k->renderCount(), before + 1);
}

// A 5-pixel drag ends over the knob and keeps the tip. A 60-pixel drag ends well past the knob's
// edge and closes the tip.
TEST_F(KnobPanel, ReleaseOutsideHidesTheTipAndInsideKeepsIt) {
    qwxKnob* k = knob("IDS_TEST_KNOB_MIDI");
    drag(centreOf(*k), 1, wxPoint(0, -5));
    EXPECT_NE(qwxControl::sharedTip(), nullptr) << "released inside";
    drag(centreOf(*k), 1, wxPoint(0, -60));
    EXPECT_EQ(qwxControl::sharedTip(), nullptr) << "released outside";
}

// ScriptedPopupMenus answers each popup from its queue and records the items shown. The knob
// forwards the chosen id as a menu event with itself as the object and does not pass the
// right-down to the panel.
TEST_F(KnobPanel, MidiLearnMenuSendsTheChoiceWithTheKnob) {
    ScriptedPopupMenus menus;
    const int learn = XRCID("IDS_QWX_CONTROL_MIDI_LEARN");
    const int clear = XRCID("IDS_QWX_CONTROL_MIDI_CLEAR");
    qwxKnob* k = knob("IDS_TEST_KNOB_MIDI");
    int offset = 0;
    for (int chosen : {learn, clear}) {
        menus.answers.push_back(chosen);
        mouseMoveTo(centreOf(*k) + wxPoint(offset, 0));
        offset += 12;  // apart, so that the two clicks are no double click
        wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
        pumpUntilIdle();
    }
    ASSERT_EQ(menus.menus.size(), 2u);
    const auto& items = menus.menus[0].items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].label, "Midi learn...");
    EXPECT_EQ(items[0].id, learn);
    EXPECT_EQ(items[1].label, "Midi clear");
    EXPECT_EQ(items[1].id, clear);
    EXPECT_EQ(menus.menus[0].window, k);
    ASSERT_EQ(events.menus.size(), 2u);
    EXPECT_EQ(events.menus[0].id, learn);
    EXPECT_EQ(events.menus[0].object, k);
    EXPECT_EQ(events.menus[1].id, clear);
    EXPECT_TRUE(events.rightDowns.empty());

    k->fireChangeEvent();
    // fireChangeEvent delivers the scroll event synchronously, so it is recorded before the call
    // returns.
    ASSERT_EQ(events.scrolls.size(), 1u) << "the change event arrives before fireChangeEvent returns";
    EXPECT_EQ(events.scrolls[0].object, k);
}

// A knob without MIDI shows no menu. Its right-down reaches the panel in panel coordinates: the
// knob's position plus the 10,12 client offset.
TEST_F(KnobPanel, RightClickOnAKnobWithoutMidiReachesThePanelAtTheSameSpot) {
    ScriptedPopupMenus menus;
    qwxKnob* k = knob("IDS_TEST_KNOB_NOT_MIDI");
    const wxPoint at = k->ClientToScreen(wxPoint(10, 12));
    mouseMoveTo(at);
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    pumpUntilIdle();
    EXPECT_TRUE(menus.menus.empty());
    ASSERT_EQ(events.rightDowns.size(), 1u);
    EXPECT_EQ(events.rightDowns[0], k->GetPosition() + wxPoint(10, 12));
}

TEST_F(KnobPanel, ModifiersBeforeTheSkinRecolourOnceAfterTheLoad) {
    // Three knobs made in code: modifiers before the skin (pending), after it (applied at once), and twice after
    // (a second recolouring), all rendered at the same value over the same colour.
    auto makeKnob = [this](int x) {
        auto* k = new qwxKnob(window->panel, wxID_ANY, wxPoint(x, 10), wxSize(48, 48));
        k->SetBackgroundColour(wxColour(30, 30, 30));
        k->setMin(0);
        k->setMax(10);
        k->setValue(3);
        return k;
    };
    qwxKnob* pending = makeKnob(10);
    pending->setHslModifiers("0.3 0.2 0.1");
    // The pending knob's path has a trailing slash and the others do not; the pixel match shows
    // that both spellings load the same skin.
    pending->setBitmapPath("skins/");
    pending->setType(1);
    qwxKnob* once = makeKnob(70);
    once->setBitmapPath("skins");
    once->setType(1);
    once->setHslModifiers("0.3 0.2 0.1");
    qwxKnob* twice = makeKnob(130);
    twice->setBitmapPath("skins");
    twice->setType(1);
    twice->setHslModifiers("0.3 0.2 0.1");
    twice->setHslModifiers("0.3 0.2 0.1");
    for (qwxKnob* k : {pending, once, twice}) waitForPaint(*k);
    // Modifiers set before the skin still leave the knob at the size it was constructed with.
    EXPECT_EQ(pending->GetSize(), wxSize(48, 48));
    EXPECT_TRUE(samePixels("knob_modifiers_pending", *once->pixelBuffer(), *pending->pixelBuffer()));
    EXPECT_FALSE(samePixels("knob_modifiers_twice", *once->pixelBuffer(), *twice->pixelBuffer()))
        << "the comparison sees a second recolouring";
}

// Copies the type 4 skin into a fresh folder but writes a blank 9-by-8 max handle, so the two
// pointer images differ in size. The knob must drop the pair at load and render only once.
TEST_F(KnobPanel, UnequalPointerImagesAreDroppedAtLoad) {
    const std::string folder = dataFolder() + "/unequal_pointers";
    std::filesystem::create_directories(folder);
    for (const char* part : {"back", "rotate", "overlay", "rotateshadow", "handle_min"})
        std::filesystem::copy_file(dataFolder() + "/skins/knob_" + part + "_4.png",
                                   folder + "/knob_" + std::string(part) + "_4.png",
                                   std::filesystem::copy_options::overwrite_existing);
    // Only the max handle is written here; every other part comes from the copy above.
    toWxImage(qwxBitmap(9, 8)).SaveFile(wxString::FromUTF8(folder + "/knob_handle_max_4.png"), wxBITMAP_TYPE_PNG);
    auto* k = new qwxKnob(window->panel, wxID_ANY, wxPoint(10, 10), wxSize(40, 40));
    k->setBitmapPath("unequal_pointers");
    k->setType(4);
    EXPECT_FALSE(k->hasPointerPair());
    waitForPaint(*k);
    EXPECT_EQ(k->renderCount(), 1);
}

TEST_F(KnobPanel, RealPopupMenuDeliversTheChosenEntry) {
    qwxKnob* k = knob("IDS_TEST_KNOB_MIDI");
    mouseMoveTo(centreOf(*k));
    // Keys from a timer, which runs inside the menu's own loop once the menu is open (a loaded machine may take
    // longer than a tick to open it): the first entry, then Escape should that fail.
    bool menuOpen = false;
    k->Bind(wxEVT_MENU_OPEN, [&menuOpen](wxMenuEvent& event) {
        menuOpen = true;
        event.Skip();
    });
    int ticks = 0;
    wxTimer keys;
    keys.Bind(wxEVT_TIMER, [&ticks, &menuOpen](wxTimerEvent&) {
        // Keys are only sent after wxEVT_MENU_OPEN, so a slow menu only costs extra ticks.
        if (!menuOpen) return;
        wxUIActionSimulator simulator;
        // The first tick picks the first entry. Any later tick means the menu stayed open, and
        // Escape closes it; the tick count check below catches that case.
        if (ticks++ == 0) {
            simulator.Char(WXK_DOWN);
            simulator.Char(WXK_RETURN);
        } else {
            simulator.Char(WXK_ESCAPE);
        }
    });
    keys.Start(300);
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    pumpUntilIdle();
    keys.Stop();
    EXPECT_EQ(ticks, 1) << "the menu closed after the first keys";
    ASSERT_EQ(events.menus.size(), 1u);
    EXPECT_EQ(events.menus[0].id, XRCID("IDS_QWX_CONTROL_MIDI_LEARN"));
    EXPECT_EQ(events.menus[0].object, k);
}

}  // namespace
}  // namespace tmn::test
