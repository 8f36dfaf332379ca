/*
 * Tests the splash window over a hidden parent frame. Each test creates a qwxSplash with a delay
 * and a lifetime, then moves the test clock with setClockMs and calls tick(). After each tick it
 * checks whether the parent is shown and whether qwxSplash::current() still returns the splash.
 * The tests cover the splash's line buffer and drawing, ticks made from inside an open message
 * box, and a missing image.
 */
#include "live/splash.h"

#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "engine/bridge/message.h"
#include "engine/setup/process_folders.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/live/app/live_app_fixture.h"

namespace tmn::test {
namespace {

// A hidden parent frame and the splash clock held at a time the test sets.
class SplashTest : public LiveAppTest {
protected:
    void SetUp() override {
        LiveAppTest::SetUp();
        // A wxFrame is hidden until Show is called, so the parent's IsShown() reports only what
        // the splash did to it.
        parent = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(0, 0), wxSize(200, 100));
    }
    void TearDown() override {
        // Destroy defers the deletion to idle time, so the pump lets it finish before the base
        // fixture tears down.
        parent->Destroy();
        pumpUntilIdle();
        LiveAppTest::TearDown();
    }
    static std::string image() { return ::dataFolder() + "/skins/splash.jpg"; }

    wxFrame* parent = nullptr;
};

struct SplashTickCase {
    long long ms;
    bool parentShown;
    bool open;
};

TEST_F(SplashTest, ShowsTheParentAfterItsDelayAndClosesAfterItsLifetime) {
    auto* splash = new qwxSplash(parent, image(), 2000, 6000);
    ASSERT_EQ(qwxSplash::current(), splash);
    EXPECT_TRUE(splash->IsShown());
    // Both bounds are inclusive. At 1999 ms the parent is still hidden and at 2000 ms it is shown.
    // At 6000 ms the splash is still current, and it closes only at 6001 ms.
    const SplashTickCase steps[] = {
        {100, false, true}, {1999, false, true}, {2000, true, true}, {6000, true, true}, {6001, true, false},
    };
    for (const SplashTickCase& step : steps) {
        SCOPED_TRACE(step.ms);
        setClockMs(step.ms);
        splash->tick();
        EXPECT_EQ(parent->IsShown(), step.parentShown);
        EXPECT_EQ(qwxSplash::current() == splash, step.open);
    }
    // The closed splash is deleted once the event loop goes idle.
    pumpUntilIdle();
}

TEST_F(SplashTest, KeepsTheNewest32LinesAndDrawsOnlyThoseThatFit) {
    auto* splash = new qwxSplash(parent, image(), -1, 6000);
    splash->setTextColour({255, 255, 255});
    for (int i = 0; i < 35; ++i) splash->addLine("line " + std::to_string(i));
    ASSERT_EQ(splash->lines().size(), 32u);
    EXPECT_EQ(splash->lines().front(), "line 3");
    splash->replaceLastLine("replaced");
    EXPECT_EQ(splash->lines().back(), "replaced");
    splash->addLine(std::string(400, 'w'));
    // After a 400-character line the test expects more than 32 entries in lines().
    EXPECT_GT(splash->lines().size(), 32u);
    ASSERT_TRUE(waitForPaint(*splash));
    // The splash's own pixel buffer must match what the display server shows under the reference
    // name "live_splash_lines".
    EXPECT_TRUE(samePixels("live_splash_lines", *splash->pixelBuffer(), grabFromServer(*splash)));
    setClockMs(6001);
    splash->tick();
    pumpUntilIdle();
    EXPECT_FALSE(parent->IsShown());
}

TEST_F(SplashTest, TicksWhileAMessageBoxIsOpenKeepItAlive) {
    auto* splash = new qwxSplash(parent, image(), 2000, 6000);
    MessageAnswers answers;
    bool openInside = false;
    // This runs while the box is modal: 2500 ms is past the 2000 ms delay, so this tick must show
    // the parent from inside the box's loop.
    answers.whileShown = [&] {
        openInside = qwxMessageIsOpen();
        setClockMs(2500);
        splash->tick();
    };
    qwxMessageText(msg::kOk, "a box over the splash");
    EXPECT_TRUE(openInside);
    EXPECT_EQ(qwxSplash::current(), splash);
    EXPECT_TRUE(parent->IsShown());
    // At 2500 ms the 6000 ms lifetime has not passed, so the splash is still open and is destroyed
    // here.
    splash->Destroy();
    pumpUntilIdle();
}

TEST_F(SplashTest, AMissingImageShowsNoWindowAndShowsTheParent) {
    auto* splash = new qwxSplash(parent, ::dataFolder() + "/skins/no_such_splash.jpg", 2000, 6000);
    // Without its image the splash never becomes current and is never shown.
    EXPECT_EQ(qwxSplash::current(), nullptr);
    EXPECT_FALSE(splash->IsShown());
    pumpUntilIdle();
    // The parent appears only after the event loop runs, not during construction.
    EXPECT_TRUE(parent->IsShown());
}

}  // namespace
}  // namespace tmn::test
