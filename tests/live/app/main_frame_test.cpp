/*
 * Tests the live app's main frame through the LiveAppTest fixture. It covers the menus, the fixed
 * layout of the tools strip above the editor panel, and the splash and about windows. It also
 * checks that commands reach the desktop launcher, the audio and MIDI controllers and the engine.
 * Commands are built as wxCommandEvents, processed directly by a window's event handler, and the
 * loop is pumped until idle before any check. RecordingLauncher replaces the process-wide desktop
 * launcher for its lifetime, so tests can script the viewer answers and record what was opened.
 * Several tests grab on-screen pixels and compare them with the panels' own pixel buffers.
 */
#include "live/main_frame.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include "engine/generic_native.h"
#include "engine/setup/process_folders.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/main_panel.h"
#include "gui/controls/compose.h"
#include "gui/controls/push_button.h"
#include "live/desktop_launcher.h"
#include "live/live_texts.h"
#include "live/live_tools_panel.h"
#include "live/splash.h"
#include "platform/locks.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/live/app/live_app_fixture.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

// Collects each item's label as UTF-8 in menu order, keeping mnemonics and accelerator text such
// as the tab and Alt-X.
std::vector<std::string> menuLabels(wxMenu& menu) {
    std::vector<std::string> labels;
    for (wxMenuItem* item : menu.GetMenuItems()) labels.emplace_back(item->GetItemLabel().utf8_str());
    return labels;
}

// Installs itself as the launcher in the constructor and restores the previous one in the
// destructor. Nested instances must therefore be destroyed in reverse order of creation.
class RecordingLauncher : public DesktopLauncher {
public:
    RecordingLauncher() : previous(installDesktopLauncher(this)) {}
    ~RecordingLauncher() override { installDesktopLauncher(previous); }
    bool hasViewerFor(const std::string&) override { return viewer; }
    bool openDocument(const std::string& path) override {
        documents.push_back(path);
        return opens;
    }
    bool openWebPage(const std::string& address) override {
        pages.push_back(address);
        return true;
    }

    bool viewer = true;  // what hasViewerFor answers
    bool opens = true;   // what openDocument answers
    std::vector<std::string> documents;
    std::vector<std::string> pages;

private:
    // The launcher that was installed before this one; it is put back on destruction.
    DesktopLauncher* previous;
};

// Delivers the command synchronously to the target's handler, then pumps pending events so any
// follow-up work has run before the caller checks results.
void sendCommand(wxWindow& target, wxEventType type, int id) {
    wxCommandEvent event(type, id);
    event.SetEventObject(&target);
    target.GetEventHandler()->ProcessEvent(event);
    pumpUntilIdle();
}

using MainFrameTest = LiveAppTest;

TEST_F(MainFrameTest, MenusWithAndWithoutLogging) {
    startSession();
    wxMenuBar* bar = session->frame()->GetMenuBar();
    // With logging off there are two menus. The logged frame below shows the extra File item.
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Help");
    EXPECT_EQ(menuLabels(*bar->GetMenu(0)),
              (std::vector<std::string>{"Audio devices", "MIDI devices", "MIDI mapping", "E&xit\tAlt-X"}));
    EXPECT_EQ(menuLabels(*bar->GetMenu(1)), (std::vector<std::string>{"&About...", "Userguide", "Go to web site"}));
    EXPECT_EQ(bar->GetMenu(0)->FindItemByPosition(0)->GetId(), XRCID("IDS_AUDIO_DEVICES"));
    EXPECT_EQ(bar->GetMenu(0)->FindItemByPosition(3)->GetId(), wxID_EXIT);
    EXPECT_EQ(qwxSplash::current()->lines().back(), " ");

    LogCapture log;
    // This frame is built while a LogCapture exists and shows the logging variants: an extra Save
    // snapshots item and a splash line reporting logging on. The test destroys it itself.
    auto* logged =
        new mainFrame("logged", session->engine(), recordingAudioController(calls), recordingMidiController(calls));
    EXPECT_EQ(
        menuLabels(*logged->GetMenuBar()->GetMenu(0)),
        (std::vector<std::string>{"Audio devices", "MIDI devices", "MIDI mapping", "Save snapshots", "E&xit\tAlt-X"}));
    qwxSplash* splash = qwxSplash::current();
    const std::vector<std::string>& lines = splash->lines();
    // The plain start splash has eight lines (see the click test); the two extra lines here are
    // the logging line and a trailing blank.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[8], "Logging is turned on");
    EXPECT_EQ(lines[9], " ");
    ASSERT_TRUE(waitForPaint(*splash));
    writeScreenshot("live_app_splash", grabFromServer(*splash));
    logged->Destroy();
    pumpUntilIdle();
}

TEST_F(MainFrameTest, StripAboveAnEditorSizePanelInAFixedSizeFrame) {
    startSession();
    mainFrame& frame = *session->frame();
    int width = 0;
    int height = 0;
    // The engine reports the editor size, and the frame must fit a 64-pixel strip above an editor
    // of exactly that size. For example, a 750 by 500 editor gives a 750 by 564 client area.
    session->engine()->OnGetEditorSize(width, height);
    EXPECT_EQ(frame.GetName(), "frame");
    // The frame has no resize border or maximize box, but it keeps the minimize box.
    EXPECT_EQ(frame.GetWindowStyleFlag() & (wxRESIZE_BORDER | wxMAXIMIZE_BOX), 0);
    EXPECT_NE(frame.GetWindowStyleFlag() & wxMINIMIZE_BOX, 0);
    EXPECT_EQ(session->toolsStrip()->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(session->toolsStrip()->GetSize(), wxSize(width, 64));
    EXPECT_EQ(session->editorPanel()->GetPosition(), wxPoint(0, 64));
    EXPECT_EQ(session->editorPanel()->GetSize(), wxSize(width, height));
    EXPECT_EQ(frame.GetClientSize(), wxSize(width, 64 + height));
    EXPECT_EQ(frame.GetIcons().GetIconCount(), 3u);
}

TEST_F(MainFrameTest, TheStripRebuildsItsBackgroundOncePerWidthChange) {
    startSession();
    mainFrame& frame = *session->frame();
    frame.Show();
    wxPanelLiveTools& strip = *session->toolsStrip();
    ASSERT_TRUE(waitForPaint(strip));
    // Counts background builds after the first paint; the resize below must add exactly one.
    const int builds = strip.backgroundBuilds();
    ASSERT_GE(builds, 1);
    ASSERT_TRUE(strip.pixelBuffer()->hasPixelData());
    // Shrinks the strip by 40 pixels while keeping the height at 64, so only the width changes.
    strip.SetSize(strip.GetSize().GetWidth() - 40, 64);
    ASSERT_TRUE(waitForPaint(strip));
    // The second paint at an unchanged width must not rebuild the background again.
    ASSERT_TRUE(waitForPaint(strip));
    EXPECT_EQ(strip.backgroundBuilds(), builds + 1);
    // The rebuilt buffer matches the new client width.
    EXPECT_EQ(strip.pixelBuffer()->width(), strip.GetClientSize().GetWidth());
    for (qwxPushButton* button :
         {strip.audioDevicesButton(), strip.midiDevicesButton(), strip.userguideButton(), strip.websiteButton()}) {
        EXPECT_FALSE(button->sticky());
        EXPECT_TRUE(button->pixelBuffer() && button->pixelBuffer()->hasPixelData());
    }
}

TEST_F(MainFrameTest, ASplashClickShowsTheFrameAtOnceAndTheTimerStillStartsAudioThenMidi) {
    startSession();
    mainFrame& frame = *session->frame();
    // The test clock is fixed at 500 ms before the click, far below the 60001 ms the about test
    // uses to expire a splash.
    setClockMs(500);
    qwxSplash* splash = qwxSplash::current();
    ASSERT_NE(splash, nullptr);
    // The plain start splash has eight lines.
    EXPECT_EQ(splash->lines().size(), 8u);
    EXPECT_FALSE(frame.IsShown());
    mouseClickAt(splash->GetScreenPosition() + wxPoint(20, 20));
    ASSERT_TRUE(pumpUntil([] { return qwxSplash::current() == nullptr; }));
    pumpUntilIdle();
    EXPECT_TRUE(frame.IsShown());
    // Showing the frame early starts no device, so no controller call is made until the start
    // timer fires.
    EXPECT_TRUE(calls->empty());
    ASSERT_TRUE(pumpUntil([&] { return !frame.startTimerPending(); }));
    // On the timer, MIDI is prepared and started before audio.
    EXPECT_EQ(*calls, (ControllerCalls{"midi prepare", "midi start", "audio prepare", "audio start"}));
}

// Copies part into picture with its top left corner at (left, top), clipped to the picture.
void placeInto(qwxBitmap& picture, const qwxBitmap& part, int left, int top) {
    // A pixel of part is written at (left+x, top+y) only when that point lies inside the picture.
    // For example, a 10-wide part at left -3 copies only its columns 3 to 9, onto columns 0 to 6.
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            if (left + x >= 0 && top + y >= 0 && left + x < picture.width() && top + y < picture.height())
                picture.at(left + x, top + y) = part.at(x, y);
}

TEST_F(MainFrameTest, FrameScreenshotEqualsTheStripAndTheMainPanelBuffers) {
    startSession();
    mainFrame& frame = *session->frame();
    qwxSplash::current()->Destroy();
    pumpUntilIdle();
    // The frame must be shown once the splash is gone.
    ASSERT_TRUE(frame.IsShown());
    mouseMoveTo({1270, 1010});
    wxPanelLiveTools& strip = *session->toolsStrip();
    wxWindow& editor = *session->editorPanel();
    ASSERT_TRUE(waitForPaint(strip));
    // The main panel is reached through the engine's GUI bridge, which must be a WxGuiBridge here;
    // a reference dynamic_cast throws std::bad_cast otherwise.
    auto* column = dynamic_cast<WxGuiBridge&>(session->engine()->getGuiBridge()).mainPanel();
    ASSERT_NE(column, nullptr);
    for (wxWindow* panel : column->columnPanels()) ASSERT_TRUE(waitForPaint(*panel));

    const qwxBitmap stripShown = grabFromServer(strip);
    const qwxBitmap editorShown = grabFromServer(editor);
    // Rebuilds the screen view from two grabs: the strip on top and the editor below, at the
    // editor's width.
    qwxBitmap shown(editorShown.width(), stripShown.height() + editorShown.height());
    placeInto(shown, stripShown, 0, 0);
    placeInto(shown, editorShown, 0, stripShown.height());
    writeScreenshot("live_app_frame", shown);

    constexpr int kColumnWidth = 750;  // the scroll bar beside it is the toolkit's own
    // Only the left 750 columns are compared, which cuts the toolkit's scroll bar out of both
    // pictures.
    qwxBitmap expected(kColumnWidth, shown.height());
    qwxBitmap actual(kColumnWidth, shown.height());
    placeInto(actual, shown, 0, 0);
    placeInto(expected, composeFromBuffers(strip), 0, 0);
    for (wxWindow* panel : column->columnPanels()) {
        // Each column panel's offset inside the editor, shifted down by the strip height, places
        // its buffer where the panel appears on screen.
        const wxPoint at = editor.ScreenToClient(panel->GetScreenPosition());
        placeInto(expected, composeFromBuffers(*panel), at.x, stripShown.height() + at.y);
    }
    EXPECT_TRUE(samePixels("live_app_frame", expected, actual));
}

TEST_F(MainFrameTest, AboutSplashNamesTheRealToolkitAndNeverShowsItsParent) {
    startSession();
    mainFrame& frame = *session->frame();
    qwxSplash::current()->Destroy();
    pumpUntilIdle();
    // Hides the frame so the last check can show that the about splash closing does not show the
    // frame again.
    frame.Hide();
    sendCommand(frame, wxEVT_MENU, wxID_ABOUT);
    qwxSplash* about = qwxSplash::current();
    ASSERT_NE(about, nullptr);
    const std::vector<std::string>& lines = about->lines();
    // The expected line is built from the toolkit's own version string, so it follows whichever wx
    // library is linked.
    const std::string builtWith = "Built with " + std::string(wxString(wxVERSION_STRING).utf8_str());
    EXPECT_NE(std::find(lines.begin(), lines.end(), builtWith), lines.end()) << builtWith;
    ASSERT_TRUE(waitForPaint(*about));
    writeScreenshot("live_app_about", grabFromServer(*about));
    // Setting the test clock to 60001 ms and then ticking lets the about splash expire by time.
    setClockMs(60001);
    about->tick();
    ASSERT_TRUE(pumpUntil([] { return qwxSplash::current() == nullptr; }));
    pumpUntilIdle();
    EXPECT_FALSE(frame.IsShown());
}

// One row per outcome of the user guide command; the fields before the message set up the case,
// and opened is the expected result.
struct UserGuideCase {
    const char* name;
    bool present;         // the guide is in the installation folder
    bool viewer;          // the system names a PDF viewer
    bool opens;           // the viewer starts
    bool opened;          // the launcher was asked to open the guide
    const char* message;  // the start of the box shown, or empty for none
};

TEST_F(MainFrameTest, UserGuideOpensOrSaysWhyNot) {
    startSession();
    mainFrame& frame = *session->frame();
    // The guide path is the installation folder plus userguide.pdf; the test creates and removes
    // this file itself.
    const std::string guide = ::installationFolder() + "/userguide.pdf";
    const UserGuideCase cases[] = {
        {"missing", false, true, true, false, "The user guide is missing. It belongs here:\n"},
        {"no viewer", true, false, true, false, "This system has no program set up to show PDF files."},
        {"viewer fails", true, true, false, true, "The program for PDF files did not start."},
        {"opens", true, true, true, true, ""},
    };
    for (const UserGuideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The menu item and the strip button must behave the same way.
        for (wxEventType type : {wxEVT_MENU, wxEVT_BUTTON}) {
            std::filesystem::remove(guide);
            if (c.present) std::ofstream(guide) << "%PDF-1.5";
            RecordingLauncher launcher;
            launcher.viewer = c.viewer;
            launcher.opens = c.opens;
            // Message boxes raised during this iteration are recorded in boxes.calls.
            MessageAnswers boxes;
            sendCommand(frame, type, XRCID("IDS_USERGUIDE"));
            EXPECT_EQ(launcher.documents, c.opened ? std::vector<std::string>{guide} : std::vector<std::string>{});
            // An empty message means the command must show no box.
            if (*c.message == 0) {
                EXPECT_TRUE(boxes.calls.empty());
                continue;
            }
            ASSERT_EQ(boxes.calls.size(), 1u);
            // rfind with position 0 returns 0 only when the text starts with the prefix. The box
            // must also name the guide path.
            EXPECT_EQ(boxes.calls[0].text.rfind(c.message, 0), 0u) << boxes.calls[0].text;
            EXPECT_NE(boxes.calls[0].text.find(guide), std::string::npos) << boxes.calls[0].text;
        }
    }
    std::filesystem::remove(guide);
}

TEST_F(MainFrameTest, WebSiteGoesThroughTheLauncher) {
    startSession();
    RecordingLauncher launcher;
    sendCommand(*session->frame(), wxEVT_MENU, XRCID("IDS_WEBSITE"));
    EXPECT_EQ(launcher.pages, std::vector<std::string>{kLiveWebAddress});
}

// Both device commands, one sent as a menu event and one as a button event, each reach their
// controller exactly once.
TEST_F(MainFrameTest, DeviceCommandsGoToTheControllers) {
    startSession();
    mainFrame& frame = *session->frame();
    sendCommand(frame, wxEVT_MENU, XRCID("IDS_AUDIO_DEVICES"));
    sendCommand(frame, wxEVT_BUTTON, XRCID("IDS_MIDI_DEVICES"));
    EXPECT_EQ(*calls, (ControllerCalls{"audio devices", "midi devices"}));
}

TEST_F(MainFrameTest, PreloadBankCommandLeavesTheChainAsItWas) {
    startSession();
    qwxGenericNative& engine = *session->engine();
    engine.insertModuleLast(0);
    qwxModuleCore* module = engine.getModuleAt(0);
    // Another thread holds the engine lock for a while: the command ends only after it let go.
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    // The holder takes the engine lock and keeps it for 200 ms.
    std::thread holder([&] {
        LockGuard lock(engine.engineLock());
        held = true;
        std::this_thread::sleep_for(200ms);
        released = true;
    });
    while (!held) std::this_thread::yield();
    sendCommand(*session->toolsStrip(), wxEVT_BUTTON, XRCID("IDS_PRELOAD_BANK"));
    // If released is already set when the command returns, the command waited for the lock.
    EXPECT_TRUE(released);
    holder.join();
    EXPECT_EQ(engine.getModuleCount(), 1);
    // The same module pointer shows the chain was not rebuilt.
    EXPECT_EQ(engine.getModuleAt(0), module);
}

TEST_F(MainFrameTest, NullControllersLogAndAnswerFalse) {
    LogCapture log;
    // The null controllers are created on their own, without going through the session.
    std::unique_ptr<AudioController> audio = makeNullAudioController();
    std::unique_ptr<MidiController> midi = makeNullMidiController();
    EXPECT_FALSE(audio->prepare());
    EXPECT_FALSE(audio->start());
    EXPECT_FALSE(midi->poll());
    EXPECT_FALSE(midi->showDevicesDialog());
    EXPECT_TRUE(log.containsText("Audio start: not available in this build"));
    EXPECT_TRUE(log.containsText("MIDI poll: not available in this build"));
}

}  // namespace
}  // namespace tmn::test
