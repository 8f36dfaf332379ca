#pragma once

#include <cstdint>

class wxTopLevelWindow;
class wxWindow;

namespace tmn {

// Where and how large a host's X11 window is, relative to its parent.
struct HostWindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// X11 work of the editor on the toolkit's own display connection. GUI thread (the thread that started wxWidgets).

// Whether the id names an existing window of the X server, with its geometry. An id that names none raises an X error
// that a scoped error trap catches: the host process never sees a fatal X error.
bool queryHostWindow(uint64_t windowId, HostWindowGeometry& geometry);

// The X window of the window's GTK widget when its GDK window has one of its own, else 0; never gives it one.
uint64_t ownXWindowOf(wxWindow& window);

// Realises the frame's native window without showing it, puts it into the host's window at (0, 0) and answers its
// X window id; 0 when the toolkit gives it no X window or the server refuses (then nothing was reparented). Until
// reparentToRoot, a destruction of the frame's X window by the host is hidden from the toolkit and hides the frame.
uint64_t reparentIntoHost(wxTopLevelWindow& frame, uint64_t hostWindow);

// Moves the frame's X window back under the root window, so that destroying it never touches the host's window.
void reparentToRoot(wxTopLevelWindow& frame, uint64_t frameWindow);

// Catches every X error raised on the toolkit's connection for its life; the round trip at its end delivers the
// errors of the requests made meanwhile. A host may destroy its window, and our frame inside it, before it closes the
// editor: the frame's last requests then name windows that are gone.
class ScopedXErrorTrap {
public:
    ScopedXErrorTrap();
    ~ScopedXErrorTrap();
    ScopedXErrorTrap(const ScopedXErrorTrap&) = delete;
    ScopedXErrorTrap& operator=(const ScopedXErrorTrap&) = delete;

    // Ends the trap and answers whether an X error arrived.
    bool failed();

private:
    void* display;        // the toolkit's GdkDisplay, null without one
    bool popped = false;  // failed() ended the trap
};

}  // namespace tmn
