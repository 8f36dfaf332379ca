#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <wx/xrc/xmlres.h>

#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/panels/delay_gui.h"
#include "modules/effects/delay.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/shown_module.h"
#include "tests/support/recording_tweak_registrar.h"

namespace tmn::test {
namespace {

wxWindow* delayChild(ShownModule& shown, const char* resource) {
    return shown.panel()->FindWindow(wxXmlResource::GetXRCID(resource));
}

qwxPushButton* tapButton(ShownModule& shown) { return dynamic_cast<qwxPushButton*>(delayChild(shown, "IDS_TAP")); }

float delayShown(ShownModule& shown) {
    auto* knob = dynamic_cast<qwxKnob*>(delayChild(shown, "IDS_DELAY"));
    return knob ? knob->getValue() : -1.0f;
}

// The tap knobs and their labels that each module keeps: delay all four, delay2 the direct tap and tap 1. The
// two-tap face is the screenshot of the removal.
TEST(DelayPanels, TapsTheModuleLacksAreRemoved) {
    struct TapCase {
        const char* module;
        bool kept[4];
    };
    const TapCase cases[] = {{"delay", {true, true, true, true}}, {"delay2", {true, true, false, false}}};
    const char* knobs[] = {"IDS_TAP_DIRECT", "IDS_TAP1", "IDS_TAP2", "IDS_TAP3"};
    const char* labels[] = {"ID_QWXSTATICTEXT1", "ID_QWXSTATICTEXT2", "ID_QWXSTATICTEXT3", "ID_QWXSTATICTEXT4"};
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.module);
        ShownModule shown(c.module);
        ASSERT_NE(dynamic_cast<delay_gui*>(shown.panel()), nullptr);
        for (int tap = 0; tap < 4; ++tap) {
            EXPECT_EQ(delayChild(shown, knobs[tap]) != nullptr, c.kept[tap]) << knobs[tap];
            EXPECT_EQ(delayChild(shown, labels[tap]) != nullptr, c.kept[tap]) << labels[tap];
        }
        shown.tablePanel()->refreshControls();
        ASSERT_NE(tapButton(shown), nullptr);
        EXPECT_FALSE(tapButton(shown)->state()) << "a refresh ends with TAP off";
        EXPECT_EQ(tapButton(shown)->pressPeriod(), -1);
        if (std::string(c.module) == "delay2") {
            EXPECT_TRUE(expectScreenshot("panels_effects_delay_two_taps", *shown.panel()));
        }
    }
}

// The tweak list follows the module's taps: two filters per tap in its column, then one advance.
TEST(DelayPanels, TweakRowsFollowTheTapCount) {
    for (const auto& [module, rows, end] : {std::tuple{"delay", 8u, 5}, std::tuple{"delay2", 4u, 3}}) {
        SCOPED_TRACE(module);
        ShownModule shown(module);
        int column = 0;
        RecordingTweakRegistrar registrar(&column);
        shown.tablePanel()->registerTweakComponents(registrar, &column);
        ASSERT_EQ(registrar.calls.size(), rows);
        EXPECT_EQ(registrar.calls.back().label, rows == 8u ? "Tap 3 filter (2nd)" : "Tap 1 filter (2nd)");
        EXPECT_EQ(column, end);
    }
}

// Taps 400 ms apart at 300 ms make 350, shown before the second press's handler returns; taps 1500 ms apart change
// nothing. A tap never changes the button itself.
TEST(DelayPanels, TapTempoShowsTheNewTimeAtOnce) {
    FakeEngineClock clock;
    ShownModule shown("delay");
    ASSERT_TRUE(shown.module->setParameter(delay::kDelayTimeId, 300.0f));
    shown.tablePanel()->refreshControls();
    qwxPushButton* tap = tapButton(shown);
    ASSERT_NE(tap, nullptr);

    tap->fireChangeEvent();
    clock.advance(1500);
    tap->fireChangeEvent();
    EXPECT_EQ(shown.floatOf(delay::kDelayTimeId), 300.0f) << "1500 ms apart: no tempo";
    EXPECT_EQ(delayShown(shown), 300.0f);

    clock.advance(400);
    tap->fireChangeEvent();
    EXPECT_EQ(shown.floatOf(delay::kDelayTimeId), 350.0f);
    EXPECT_EQ(delayShown(shown), 350.0f) << "reflected synchronously";
    EXPECT_EQ(shown.tablePanel()->lastParameterId(), delay::kTapTempoId);
}

// A tap from another thread (a host's MIDI thread) posts the reflect: the panel is untouched until the GUI thread
// runs it.
TEST(DelayPanels, TapFromAnotherThreadReflectsLater) {
    FakeEngineClock clock;
    ShownModule shown("delay");
    ASSERT_TRUE(shown.module->setParameter(delay::kDelayTimeId, 300.0f));
    shown.tablePanel()->refreshControls();
    std::thread host([&] {
        shown.module->setSwitchParameter(delay::kTapTempoId, true);
        clock.advance(400);
        shown.module->setSwitchParameter(delay::kTapTempoId, true);
    });
    host.join();
    EXPECT_EQ(shown.floatOf(delay::kDelayTimeId), 350.0f);
    EXPECT_EQ(delayShown(shown), 300.0f) << "no window touched from the host's thread";
    EXPECT_TRUE(pumpUntil([&] { return delayShown(shown) == 350.0f; }));
}

// A press of TAP starts no release timer: held past the common 500 ms it stays pressed until the mouse is let go.
TEST(DelayPanels, HeldTapStaysPressed) {
    FakeEngineClock clock;
    ShownModule shown("delay");
    qwxPushButton* tap = tapButton(shown);
    ASSERT_NE(tap, nullptr);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(tap);
    tap->GetEventHandler()->ProcessEvent(press);
    EXPECT_TRUE(tap->state());
    EXPECT_FALSE(tap->pressTimerRunning());
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(qwxPushButton::kPressPeriodMs + 100);
    pumpUntil([&] { return std::chrono::steady_clock::now() >= until; });
    EXPECT_TRUE(tap->state());
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetEventObject(tap);
    tap->GetEventHandler()->ProcessEvent(release);
    EXPECT_FALSE(tap->state());
}

// A mono channel mode shows STEREO off at the next refresh, stereo shows it on.
TEST(DelayPanels, StereoShowsTheChannelMode) {
    ShownModule shown("delay");
    auto* stereo = dynamic_cast<qwxPushButton*>(delayChild(shown, "IDS_STEREO"));
    ASSERT_NE(stereo, nullptr);
    for (const int mode : {2, 1}) {
        shown.module->setChannelMode(mode);
        shown.tablePanel()->refreshControls();
        EXPECT_EQ(stereo->state(), mode == 2) << mode;
    }
}

}  // namespace
}  // namespace tmn::test
