#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/window.h>

#include "gui/controls/chooser.h"
#include "gui/controls/message_box.h"
#include "gui/controls/popup_menus.h"
#include "gui/pixels/bitmap.h"

// Helpers of the GUI test harness. wx runs once per test binary (see gui_test_main.cpp); everything here runs on the
// test's (the GUI) thread.
namespace tmn::test {

using namespace std::chrono_literals;

// How long the waits below wait at most: long enough for a busy machine, so that only a hung run reaches it.
inline constexpr std::chrono::milliseconds kGuiWaitDeadline = 60000ms;

// Processes wx events, GTK iterations and idle time, with an X round trip each turn, until two turns in a row find
// nothing to do. Passing the deadline fails the test and answers false.
bool pumpUntilIdle(std::chrono::milliseconds deadline = kGuiWaitDeadline);

// Pumps until the condition holds; passing the deadline fails the test and answers false.
bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kGuiWaitDeadline);

// Repaints the window and waits until its paint handler has run.
bool waitForPaint(wxWindow& window, std::chrono::milliseconds deadline = kGuiWaitDeadline);

// Simulated input through the X server, pumped after each step.
void mouseMoveTo(wxPoint screenPosition);
void mouseDown();
void mouseUp();
void mouseClickAt(wxPoint screenPosition);

// The window's client area as the X server shows it, read with ImageMagick's import once the toolkit has painted
// every region it holds as invalid (it paints at its next frame otherwise, after the grab on a busy machine).
qwxBitmap grabFromServer(wxWindow& window);
// The same for an area of the screen, with what other windows (a tip, a popup) show over it.
qwxBitmap grabFromServer(const wxRect& screenArea);
// The same pixels read in this process (XGetImage through GDK): for tests that grab hundreds of times.
qwxBitmap grabInProcess(wxWindow& window);

// Exact comparison; on a mismatch writes <name>_expected.png, _actual.png and _difference.png into the test output
// folder and names them in the failure.
::testing::AssertionResult samePixels(const std::string& name, const qwxBitmap& expected, const qwxBitmap& actual);

// Writes the image as <build>/test-output/screenshots/<name>.png, always; answers the file's path.
std::string writeScreenshot(const std::string& name, const qwxBitmap& image);

// The window as the X server shows it, written with writeScreenshot, compared exactly with the window composed from
// its buffers (composeFromBuffers).
::testing::AssertionResult expectScreenshot(const std::string& name, wxWindow& window);

// Takes the pointer grab for another window of this client, as a popup or another toolkit window does: the window
// that held the mouse capture gets wxEVT_MOUSE_CAPTURE_LOST. releaseForeignGrab ends it.
void grabPointerFor(wxWindow& other);
void releaseForeignGrab();

// The generated skin folder of the build tree.
std::string generatedSkinFolder();

// Answers modal dialogs for its life: the handler gets each dialog and answers its result id (wxID_NONE shows it).
// Without one, a modal dialog fails the test and is answered wxID_CANCEL at once.
class ExpectModal {
public:
    using Handler = std::function<int(wxDialog&)>;
    explicit ExpectModal(Handler handler);
    ~ExpectModal();
    int count() const { return count_; }

private:
    Handler previous_;
    int count_ = 0;
};

// Stands in for the message box for its life: records every box and answers result ids from a queue (wxID_OK when
// it is empty).
class MessageAnswers {
public:
    struct Call {
        int style;
        std::string title;
        std::string text;
        bool openWhileShown;  // qwxMessageIsOpen inside the hook
        int openBoxes;        // the open-box count inside the hook
    };
    explicit MessageAnswers(std::deque<int> results = {});
    ~MessageAnswers();

    std::vector<Call> calls;
    std::deque<int> results;
    // Runs inside the hook after recording, before answering (for nested boxes).
    std::function<void()> whileShown;

private:
    MessageAnswerHook previous_;
};

// A chooser with scripted answers that records every request; installed for its life.
class ScriptedChooser : public Chooser {
public:
    ScriptedChooser();
    ~ScriptedChooser() override;
    std::optional<std::string> chooseFile(const FileRequest& request) override;
    std::optional<std::string> chooseFolder(const FolderRequest& request) override;
    std::optional<Rgb> chooseColour(Rgb initial) override;
    std::optional<int> chooseOne(const ChoiceRequest& request) override;

    std::deque<std::optional<std::string>> files;
    std::deque<std::optional<std::string>> folders;
    std::deque<std::optional<Rgb>> colours;
    std::deque<std::optional<int>> choices;
    std::vector<FileRequest> fileRequests;
    std::vector<FolderRequest> folderRequests;
    std::vector<Rgb> colourRequests;
    std::vector<ChoiceRequest> choiceRequests;

private:
    Chooser* previous_;
};

// Popup menus with scripted answers, installed for its life: records each menu and answers queued ids (none when
// the queue is empty). Never shows a menu.
class ScriptedPopupMenus : public PopupMenus {
public:
    struct Item {
        int id;
        std::string label;
        bool checked;
    };
    struct Menu {
        wxWindow* window;
        wxPoint position;
        std::vector<Item> items;
    };
    ScriptedPopupMenus();
    ~ScriptedPopupMenus() override;
    std::optional<int> popUp(wxWindow& window, wxMenu& menu, const wxPoint& position) override;

    std::deque<std::optional<int>> answers;
    std::vector<Menu> menus;

private:
    PopupMenus* previous_;
};

}  // namespace tmn::test
