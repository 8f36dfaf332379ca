#include "plugin/wx/x11_embedding.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace tmn {
namespace {

Display* toolkitDisplay() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

// A host may destroy its window, and with it our frame's X window, before it closes the editor. The toolkit does not
// see that destruction (it would tear the frame's state down under wx); the frame is hidden at once, so nothing is
// drawn into the window that is gone, and the requests naming it until the close fail inside error traps.
GdkFilterReturn hideOnForeignDestruction(GdkXEvent* native, GdkEvent*, gpointer frame) {
    if (static_cast<const XEvent*>(native)->type != DestroyNotify) return GDK_FILTER_CONTINUE;
    ScopedXErrorTrap trap;
    static_cast<wxTopLevelWindow*>(frame)->Hide();
    gdk_display_sync(gdk_display_get_default());
    return GDK_FILTER_REMOVE;
}

GdkWindow* nativeWindowOf(wxTopLevelWindow& frame) {
    GtkWidget* widget = frame.GetHandle();
    return widget ? gtk_widget_get_window(widget) : nullptr;
}

}  // namespace

ScopedXErrorTrap::ScopedXErrorTrap() : display(gdk_display_get_default()) {
    if (display) gdk_x11_display_error_trap_push(static_cast<GdkDisplay*>(display));
}

ScopedXErrorTrap::~ScopedXErrorTrap() {
    if (display && !popped) gdk_x11_display_error_trap_pop_ignored(static_cast<GdkDisplay*>(display));
}

bool ScopedXErrorTrap::failed() {
    if (!display || popped) return false;
    popped = true;
    return gdk_x11_display_error_trap_pop(static_cast<GdkDisplay*>(display)) != 0;
}

bool queryHostWindow(uint64_t windowId, HostWindowGeometry& geometry) {
    Display* display = toolkitDisplay();
    if (!display || windowId == 0) return false;
    XWindowAttributes attributes{};
    ScopedXErrorTrap trap;
    const bool answered = XGetWindowAttributes(display, static_cast<Window>(windowId), &attributes) != 0;
    if (trap.failed() || !answered) return false;
    geometry = {attributes.x, attributes.y, attributes.width, attributes.height};
    return true;
}

uint64_t ownXWindowOf(wxWindow& window) {
    GtkWidget* widget = window.GetHandle();
    GdkWindow* native = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!native || !GDK_IS_X11_WINDOW(native) || !gdk_window_has_native(native)) return 0;
    return gdk_x11_window_get_xid(native);
}

uint64_t reparentIntoHost(wxTopLevelWindow& frame, uint64_t hostWindow) {
    Display* display = toolkitDisplay();
    GtkWidget* widget = frame.GetHandle();
    if (!display || !widget) return 0;
    gtk_widget_realize(widget);
    GdkWindow* native = gtk_widget_get_window(widget);
    if (!native || !GDK_IS_X11_WINDOW(native)) return 0;
    const Window frameWindow = gdk_x11_window_get_xid(native);
    gdk_window_add_filter(native, hideOnForeignDestruction, &frame);
    ScopedXErrorTrap trap;
    XReparentWindow(display, frameWindow, static_cast<Window>(hostWindow), 0, 0);
    XSync(display, False);
    return trap.failed() ? 0 : frameWindow;
}

void reparentToRoot(wxTopLevelWindow& frame, uint64_t frameWindow) {
    if (GdkWindow* native = nativeWindowOf(frame)) gdk_window_remove_filter(native, hideOnForeignDestruction, &frame);
    Display* display = toolkitDisplay();
    if (!display || frameWindow == 0) return;
    ScopedXErrorTrap trap;
    XReparentWindow(display, static_cast<Window>(frameWindow), DefaultRootWindow(display), 0, 0);
    XSync(display, False);
    trap.failed();
}

}  // namespace tmn
