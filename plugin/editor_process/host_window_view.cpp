#include "plugin/editor_process/host_window_view.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace tmn {
namespace {

// The toolkit's X connection, through the toolkit the GUI library loaded; null before it or without one. The X
// errors of a window that is gone are caught by the trap the editor process keeps pushed.
Display* toolkitDisplay() {
    void* gdk = dlopen("libgdk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!gdk) return nullptr;
    const auto defaultDisplay = reinterpret_cast<void* (*)()>(dlsym(gdk, "gdk_display_get_default"));
    const auto xDisplay = reinterpret_cast<Display* (*)(void*)>(dlsym(gdk, "gdk_x11_display_get_xdisplay"));
    dlclose(gdk);
    void* display = defaultDisplay ? defaultDisplay() : nullptr;
    return display && xDisplay ? xDisplay(display) : nullptr;
}

}  // namespace

bool HostWindowView::viewable() {
    if (!display) display = toolkitDisplay();
    if (!display) return true;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(static_cast<Display*>(display), window, &attributes)) return false;
    return attributes.map_state == IsViewable;
}

int HostWindowView::connection() const { return display ? ConnectionNumber(static_cast<Display*>(display)) : -1; }

}  // namespace tmn
