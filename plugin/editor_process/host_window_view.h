#pragma once

namespace tmn {

// Whether the host's window, and so the editor's frame inside it, can be seen: its X11 map state on the toolkit's
// own display connection. A host that hides its plug-in window unmaps that window or one of its ancestors, which
// sends the editor's frame no event of its own; asking the server is a round trip. The editor process's thread.
class HostWindowView {
public:
    explicit HostWindowView(unsigned long window) : window(window) {}

    // False while the window or an ancestor is unmapped, or once the window is gone; true without a toolkit display
    // (nothing can be asked, so the editor works as when seen).
    bool viewable();
    // The toolkit's X connection's descriptor, readable when an event comes (an Expose once the window shows again);
    // -1 until a look found the connection.
    int connection() const;

private:
    unsigned long window;     // the host's window the editor's frame lives in
    void* display = nullptr;  // the toolkit's X connection (a Display), found at the first look that has one
};

}  // namespace tmn
