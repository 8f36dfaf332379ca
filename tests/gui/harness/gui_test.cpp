#include "tests/gui/harness/gui_test.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "engine/bridge/message.h"
#include "gui/controls/compose.h"
#include "gui/controls/wx_bitmap.h"
#include "tests/gui/harness/modal_hook.h"
#include "tests/support/shell_command.h"

namespace tmn::test {
namespace {

using Clock = std::chrono::steady_clock;

// One turn of the event machinery; answers whether it found anything to do.
bool pumpOnce() {
    bool busy = false;
    if (wxTheApp->HasPendingEvents()) {
        wxTheApp->ProcessPendingEvents();
        busy = true;
    }
    // FALSE makes the iteration non-blocking, so an empty GTK queue returns at once instead of
    // waiting.
    while (gtk_events_pending()) {
        gtk_main_iteration_do(FALSE);
        busy = true;
    }
    if (wxTheApp->ProcessIdle()) busy = true;
    // The sync is an X round trip. Events it causes are checked on the next line so that the
    // caller pumps again.
    gdk_display_sync(gdk_display_get_default());
    if (gtk_events_pending()) busy = true;
    return busy;
}

// Paints at once what the toolkit would paint at its next frame (a region that a closed popup uncovered, say), so that
// the server shows what the windows have drawn; it invalidates nothing itself.
void paintPendingUpdates() {
    // Update paints now only what is already invalid in each top-level window. The sync makes sure
    // the server holds the drawing before anyone reads it.
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext())
        node->GetData()->Update();
    gdk_display_sync(gdk_display_get_default());
}

std::string outputFolder() {
    // TMN_BUILD_DIR overrides the compiled-in default. create_directories makes the folder if it
    // is missing and leaves an existing one alone.
    const char* build = std::getenv("TMN_BUILD_DIR");
    const std::string folder = std::string(build ? build : TMN_DEFAULT_BUILD_DIR) + "/test-output";
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

bool pumpUntilIdle(std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    int quietTurns = 0;
    // Two quiet turns in a row are required, because one empty turn can be followed by events that
    // the last round trip started. Any busy turn resets the count.
    while (quietTurns < 2) {
        // The deadline is checked before each turn, so a flood of events that never stops fails
        // the test instead of hanging it.
        if (Clock::now() > end) {
            ADD_FAILURE() << "pumpUntilIdle: events still arriving after " << deadline.count() << " ms";
            return false;
        }
        if (pumpOnce()) {
            quietTurns = 0;
        } else {
            ++quietTurns;
            std::this_thread::sleep_for(2ms);  // lets the X server deliver what the round trip started
        }
    }
    return true;
}

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    // A condition that already holds returns true without pumping at all.
    while (!condition()) {
        if (Clock::now() > end) {
            ADD_FAILURE() << "pumpUntil: the condition did not hold within " << deadline.count() << " ms";
            return false;
        }
        // Sleeps only after an idle turn, so busy pumping runs at full speed and an idle wait does
        // not spin.
        if (!pumpOnce()) std::this_thread::sleep_for(2ms);
    }
    return true;
}

bool waitForPaint(wxWindow& window, std::chrono::milliseconds deadline) {
    bool painted = false;
    auto onPaint = [&painted](wxPaintEvent& event) {
        painted = true;
        // Skip lets the window's own paint handler run as well.
        event.Skip();
    };
    window.Bind(wxEVT_PAINT, onPaint);
    window.Refresh();
    window.Update();
    const auto end = Clock::now() + deadline;
    // Unlike pumpUntil, this loop runs out the deadline silently. The failure is reported after
    // Unbind, so the lambda that refers to the local flag never stays bound.
    while (!painted && Clock::now() < end) {
        if (!pumpOnce()) std::this_thread::sleep_for(2ms);
    }
    window.Unbind(wxEVT_PAINT, onPaint);
    if (!painted) ADD_FAILURE() << "waitForPaint: no paint within " << deadline.count() << " ms";
    // Lets whatever the paint triggered settle before the caller grabs or checks.
    pumpUntilIdle();
    return painted;
}

void mouseMoveTo(wxPoint screenPosition) {
    wxUIActionSimulator simulator;
    simulator.MouseMove(screenPosition);
    pumpUntilIdle();
}

void mouseDown() {
    wxUIActionSimulator simulator;
    simulator.MouseDown();
    pumpUntilIdle();
}

void mouseUp() {
    wxUIActionSimulator simulator;
    simulator.MouseUp();
    pumpUntilIdle();
}

// Move, press and release are three separately pumped steps, so wx handles each event before the
// next one is sent.
void mouseClickAt(wxPoint screenPosition) {
    mouseMoveTo(screenPosition);
    mouseDown();
    mouseUp();
}

qwxBitmap grabInProcess(wxWindow& window) {
    pumpUntilIdle();
    // Reading the root window at the window's screen position, this gets what the server shows
    // there once pending paints are done.
    paintPendingUpdates();
    const wxPoint origin = window.GetScreenPosition();
    const wxSize size = window.GetClientSize();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), origin.x, origin.y, size.x, size.y);
    // A null pixbuf means the server gave no pixels, for example for an area off the screen or of
    // zero size.
    if (pixbuf == nullptr) {
        ADD_FAILURE() << "grabInProcess: the server gave no pixels for " << size.x << " x " << size.y;
        return {};
    }
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    qwxBitmap image(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Rows are addressed by the stride, which may be padded past width * channels. Only
            // the first three channels are read and alpha is set opaque, so RGB and RGBA pixbufs
            // both work.
            const guchar* p = pixels + y * stride + x * channels;
            image.at(x, y) = Pixel{p[0], p[1], p[2], 255};
        }
    g_object_unref(pixbuf);
    return image;
}

qwxBitmap grabFromServer(wxWindow& window) {
    pumpUntilIdle();
    return grabFromServer(wxRect(window.GetScreenPosition(), window.GetClientSize()));
}

qwxBitmap grabFromServer(const wxRect& screenArea) {
    pumpUntilIdle();
    paintPendingUpdates();
    const wxPoint origin = screenArea.GetPosition();
    const wxSize size = screenArea.GetSize();
    // The process id in the name keeps test binaries that run at once from overwriting each
    // other's grab.
    const std::string file = outputFolder() + "/grab_" + std::to_string(getpid()) + ".png";
    // ImageMagick geometry is WxH+X+Y, so a 200 x 120 area at (10, 10) gives "200x120+10+10".
    const std::string geometry = std::to_string(size.x) + "x" + std::to_string(size.y) + "+" +
                                 std::to_string(origin.x) + "+" + std::to_string(origin.y);
    const CommandRun grab =
        runCommand("import -window root -crop " + geometry + " +repage " + shellQuote("PNG24:" + file));
    if (grab.exitCode != 0) {
        ADD_FAILURE() << "grabFromServer: import failed: " << grab.output;
        return {};
    }
    qwxBitmap image = loadBitmap(file);
    std::filesystem::remove(file);
    return image;
}

::testing::AssertionResult samePixels(const std::string& name, const qwxBitmap& expected, const qwxBitmap& actual) {
    // Different sizes count as a mismatch without any pixel comparison, so the message then says 0
    // pixels differ.
    bool same = expected.width() == actual.width() && expected.height() == actual.height();
    int differing = 0;
    // At least 1 x 1, so an empty expected image still gives a writable difference image.
    qwxBitmap difference(std::max(expected.width(), 1), std::max(expected.height(), 1));
    if (same) {
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const bool equal = expected.at(x, y) == actual.at(x, y);
                // Matching pixels become dark grey and differing ones red, which makes the
                // difference image show where the mismatch lies.
                difference.at(x, y) = equal ? Pixel{40, 40, 40, 255} : Pixel{255, 0, 0, 255};
                if (!equal) ++differing;
            }
        same = differing == 0;
    }
    if (same) return ::testing::AssertionSuccess();
    // The name "harness_differs", for example, yields harness_differs_expected.png, _actual.png
    // and _difference.png.
    const std::string stem = outputFolder() + "/" + name;
    toWxImage(expected).SaveFile(stem + "_expected.png", wxBITMAP_TYPE_PNG);
    toWxImage(actual).SaveFile(stem + "_actual.png", wxBITMAP_TYPE_PNG);
    toWxImage(difference).SaveFile(stem + "_difference.png", wxBITMAP_TYPE_PNG);
    return ::testing::AssertionFailure() << name << ": expected " << expected.width() << " x " << expected.height()
                                         << ", actual " << actual.width() << " x " << actual.height() << ", "
                                         << differing << " pixels differ; images in " << stem << "_*.png";
}

std::string writeScreenshot(const std::string& name, const qwxBitmap& image) {
    const std::string folder = outputFolder() + "/screenshots";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    // A failed write adds a test failure, and the path is answered either way.
    if (!toWxImage(image).SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG))
        ADD_FAILURE() << "writeScreenshot: could not write " << path;
    return path;
}

::testing::AssertionResult expectScreenshot(const std::string& name, wxWindow& window) {
    // The screenshot is written before the comparison, so it exists whether or not the comparison
    // passes.
    const qwxBitmap grabbed = grabFromServer(window);
    writeScreenshot(name, grabbed);
    return samePixels(name, composeFromBuffers(window), grabbed);
}

void grabPointerFor(wxWindow& other) {
    GdkWindow* window = gtk_widget_get_window(other.GetHandle());
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    // The other window needs a GDK window, so it must be realized (shown). The grab covers all
    // pointing devices.
    const GdkGrabStatus status =
        gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(status, GDK_GRAB_SUCCESS);
    pumpUntilIdle();
}

void releaseForeignGrab() {
    gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
    pumpUntilIdle();
}

std::string generatedSkinFolder() {
    const char* build = std::getenv("TMN_BUILD_DIR");
    return std::string(build ? build : TMN_DEFAULT_BUILD_DIR) + "/data/skins";
}

// Keeps the current handler and installs a wrapper that counts each dialog and answers with the
// given handler's result. The wrapper captures this, so the object must outlive any dialog shown
// while it is installed.
ExpectModal::ExpectModal(Handler handler) : previous_(modalDialogHandler()) {
    modalDialogHandler() = [this, handler = std::move(handler)](wxDialog& dialog) {
        ++count_;
        return handler(dialog);
    };
}

ExpectModal::~ExpectModal() { modalDialogHandler() = std::move(previous_); }

MessageAnswers::MessageAnswers(std::deque<int> queued) : results(std::move(queued)) {
    // Each box is recorded together with the open-box state seen inside the hook. whileShown then
    // runs, and after that the front queued answer is taken.
    previous_ = setMessageAnswerHook([this](int style, const std::string& title, const std::string& text) {
        calls.push_back({style, title, text, qwxMessageIsOpen(), openMessageBoxCount()});
        if (whileShown) whileShown();
        if (results.empty()) return static_cast<int>(wxID_OK);
        const int result = results.front();
        results.pop_front();
        return result;
    });
}

MessageAnswers::~MessageAnswers() { setMessageAnswerHook(std::move(previous_)); }

// installChooser answers the chooser it replaces, which the destructor installs again.
ScriptedChooser::ScriptedChooser() : previous_(installChooser(this)) {}

ScriptedChooser::~ScriptedChooser() { installChooser(previous_); }

// An empty queue and a queued empty optional both answer no value.
template <typename T>
std::optional<T> nextAnswer(std::deque<std::optional<T>>& queue) {
    if (queue.empty()) return {};
    std::optional<T> answer = queue.front();
    queue.pop_front();
    return answer;
}

// Each method records the request before answering, so requests are kept even when no answer is
// queued.
std::optional<std::string> ScriptedChooser::chooseFile(const FileRequest& request) {
    fileRequests.push_back(request);
    return nextAnswer(files);
}

std::optional<std::string> ScriptedChooser::chooseFolder(const FolderRequest& request) {
    folderRequests.push_back(request);
    return nextAnswer(folders);
}

std::optional<Rgb> ScriptedChooser::chooseColour(Rgb initial) {
    colourRequests.push_back(initial);
    return nextAnswer(colours);
}

std::optional<int> ScriptedChooser::chooseOne(const ChoiceRequest& request) {
    choiceRequests.push_back(request);
    return nextAnswer(choices);
}

ScriptedPopupMenus::ScriptedPopupMenus() : previous_(installPopupMenus(this)) {}

ScriptedPopupMenus::~ScriptedPopupMenus() { installPopupMenus(previous_); }

std::optional<int> ScriptedPopupMenus::popUp(wxWindow& window, wxMenu& menu, const wxPoint& position) {
    // Copies each item's id, plain label and checked state (only checkable items can count as
    // checked). The menu is never shown, and the answer comes from the queue alone.
    Menu record{&window, position, {}};
    for (const wxMenuItem* item : menu.GetMenuItems())
        record.items.push_back({item->GetId(), std::string(item->GetItemLabelText().utf8_str()),
                                item->IsCheckable() && item->IsChecked()});
    menus.push_back(std::move(record));
    return nextAnswer(answers);
}

}  // namespace tmn::test
