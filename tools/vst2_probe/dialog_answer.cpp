/*
 * Answers a dialog from outside through X. The DialogAnswer constructor starts a worker that opens
 * its own display connection and notes the top-level windows already there. It then polls for a
 * new window that is viewable, not override-redirect and at least 60 pixels on each side. It
 * focuses that window, plays the scripted keys and text through XTest, and polls until the window
 * is no longer viewable. Results go into atomics, which finish reads only after joining the
 * worker.
 */
#include "tools/vst2_probe/dialog_answer.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <vector>

namespace tmn::probe {
namespace {

// Polling interval used both while waiting for the dialog to appear and while waiting for it to
// close.
constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr auto kMostWait = std::chrono::seconds(20);
constexpr auto kMostWaitToGo = std::chrono::milliseconds(10000);  // after the actions, for the dialog to close
constexpr auto kSettle = std::chrono::milliseconds(300);          // the dialog draws and takes its focus
constexpr auto kBetweenActions = std::chrono::milliseconds(200);
// Compared with the smaller of width and height, so a window thinner than 60 pixels in either
// direction is skipped.
constexpr int kSmallestDialog = 60;  // tips and pop-ups are smaller in one direction

// Lists only direct children of the root, in X stacking order from bottom to top; the list is
// empty when the query fails or there are none.
std::vector<Window> topLevelWindows(Display* x) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> windows;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) && children)
        windows.assign(children, children + count);
    if (children) XFree(children);
    return windows;
}

bool viewable(Display* x, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable;
}

// A destroyed window counts as closed, because the attribute query then fails and viewable answers
// false.
bool closedWithin(Display* x, Window dialog, std::chrono::milliseconds most) {
    const auto start = std::chrono::steady_clock::now();
    while (viewable(x, dialog) && std::chrono::steady_clock::now() - start < most) std::this_thread::sleep_for(kPoll);
    return !viewable(x, dialog);
}

// The newest top-level window a person would answer that was not among those at the start; 0 while none.
Window newDialog(Display* x, const std::vector<Window>& before) {
    const std::vector<Window> now = topLevelWindows(x);
    // Walks from the top of the stacking order downwards, so the topmost new window is chosen.
    for (auto window = now.rbegin(); window != now.rend(); ++window) {
        if (std::find(before.begin(), before.end(), *window) != before.end()) continue;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(x, *window, &attributes)) continue;
        if (attributes.map_state == IsViewable && !attributes.override_redirect &&
            std::min(attributes.width, attributes.height) >= kSmallestDialog)
            return *window;
    }
    return 0;
}

// Presses control, then shift, then the key, and releases them in reverse order; XSync sends the
// fake events before the next action starts.
void pressKey(Display* x, KeySym symbol, bool shift, bool control) {
    const KeyCode code = XKeysymToKeycode(x, symbol);
    if (!code) {
        std::printf("dialog.unknown_key=%lu\n", static_cast<unsigned long>(symbol));
        return;
    }
    const KeyCode shiftCode = XKeysymToKeycode(x, XK_Shift_L);
    const KeyCode controlCode = XKeysymToKeycode(x, XK_Control_L);
    if (control) XTestFakeKeyEvent(x, controlCode, True, CurrentTime);
    if (shift) XTestFakeKeyEvent(x, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(x, shiftCode, False, CurrentTime);
    if (control) XTestFakeKeyEvent(x, controlCode, False, CurrentTime);
    XSync(x, False);
}

// A key by name, with "ctrl+" and "shift+" before it.
void pressNamedKey(Display* x, std::string name) {
    bool shift = false;
    bool control = false;
    for (bool more = true; more;) {
        more = false;
        // The prefixes may come in any order and may repeat. For example, "shift+ctrl+Tab" sets
        // both flags and leaves "Tab".
        if (name.rfind("ctrl+", 0) == 0) {
            control = more = true;
            name.erase(0, 5);
        } else if (name.rfind("shift+", 0) == 0) {
            shift = more = true;
            name.erase(0, 6);
        }
    }
    const KeySym symbol = XStringToKeysym(name.c_str());
    if (symbol == NoSymbol) {
        std::printf("dialog.unknown_key=%s\n", name.c_str());
        return;
    }
    pressKey(x, symbol, shift, control);
}

// Printable ASCII, whose keysyms are the characters; shifted where the key's plain symbol is another.
void typeText(Display* x, const std::string& text) {
    for (const char character : text) {
        // For printable ASCII the keysym value equals the character code, so the character is used
        // directly as the keysym.
        const auto symbol = static_cast<KeySym>(static_cast<unsigned char>(character));
        const KeyCode code = XKeysymToKeycode(x, symbol);
        // Adds shift when the key's plain (level 0) symbol is a different one; for example, 'A' is
        // on the key whose plain symbol is 'a'. A character that no key carries is reported by
        // pressKey and skipped.
        pressKey(x, symbol, code && XkbKeycodeToKeysym(x, code, 0, 0) != symbol, false);
    }
}

// The dialog once mapped; 0 when none came in time.
Window waitForDialog(Display* x) {
    const auto start = std::chrono::steady_clock::now();
    // The snapshot is taken when the worker starts, so a window that was already mapped by then is
    // never taken for the dialog.
    const std::vector<Window> before = topLevelWindows(x);
    Window dialog = 0;
    // Polls every 20 ms for at most 20 s; gives 0 when no window qualified in that time.
    while (!(dialog = newDialog(x, before)) && std::chrono::steady_clock::now() - start < kMostWait)
        std::this_thread::sleep_for(kPoll);
    return dialog;
}

// Answers the actions run.
int runActions(Display* x, const std::string& actions) {
    std::istringstream words(actions);
    int count = 0;
    // Splits on whitespace, so a text= action cannot contain spaces. Each action, including the
    // first, waits 200 ms before it runs.
    for (std::string action; words >> action; ++count) {
        std::this_thread::sleep_for(kBetweenActions);
        if (action.rfind("text=", 0) == 0)
            typeText(x, action.substr(5));
        else
            pressNamedKey(x, action);
    }
    return count;
}

}  // namespace

// thread is declared last, so actions and the atomics are built before answer runs on the new
// thread.
DialogAnswer::DialogAnswer(std::string steps) : actions(std::move(steps)), thread([this] { answer(); }) {}

DialogAnswer::~DialogAnswer() {
    // Joins so that the worker never outlives the members it writes.
    if (thread.joinable()) thread.join();
}

// Joins first so the atomics hold the worker's final values; a foundMs of -1 prints as found=0.
void DialogAnswer::finish(const char* prefix) {
    if (thread.joinable()) thread.join();
    std::printf("%s.found=%d\n%s.ms=%ld\n%s.size=%d,%d\n%s.actions=%d\n%s.gone=%d\n", prefix, foundMs >= 0 ? 1 : 0,
                prefix, foundMs.load(), prefix, width.load(), height.load(), prefix, done.load(), prefix,
                gone.load() ? 1 : 0);
}

void DialogAnswer::answer() {
    Display* x = XOpenDisplay(nullptr);
    // Without a display the worker ends at once, and finish reports found=0.
    if (!x) return;
    const auto start = std::chrono::steady_clock::now();
    if (const Window dialog = waitForDialog(x)) {
        foundMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        XWindowAttributes attributes{};
        XGetWindowAttributes(x, dialog, &attributes);
        width = attributes.width;
        height = attributes.height;
        std::this_thread::sleep_for(kSettle);
        // RevertToPointerRoot sends the focus back to the pointer's root window once the dialog
        // goes away.
        XSetInputFocus(x, dialog, RevertToPointerRoot, CurrentTime);
        XSync(x, False);
        done = runActions(x, actions);
        // Runs only after the actions; gone is false when the dialog is still viewable after 10 s.
        gone = closedWithin(x, dialog, kMostWaitToGo);
    }
    XCloseDisplay(x);
}

}  // namespace tmn::probe
