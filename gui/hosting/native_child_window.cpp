#include "gui/hosting/native_child_window.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/window.h>

namespace tmn {

std::uint64_t nativeChildWindowId(wxWindow& window) {
    GtkWidget* widget = window.GetHandle();
    if (!widget || !gtk_widget_get_has_window(widget)) return 0;
    gtk_widget_realize(widget);
    GdkWindow* native = gtk_widget_get_window(widget);
    if (!native || !GDK_IS_X11_WINDOW(native) || !gdk_window_ensure_native(native)) return 0;
    // The window must exist on the server before the plug-in's own connection asks about it.
    gdk_display_sync(gdk_window_get_display(native));
    return gdk_x11_window_get_xid(native);
}

}  // namespace tmn
