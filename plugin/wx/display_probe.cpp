/*
 * Opens the default X display when constructed and closes it on destruction, if it opened.
 */
#include "plugin/wx/display_probe.h"

#include <X11/Xlib.h>

namespace tmn {

DisplayProbe::DisplayProbe() : connection(XOpenDisplay(nullptr)) {}

DisplayProbe::~DisplayProbe() {
    if (connection) XCloseDisplay(static_cast<Display*>(connection));
}

}  // namespace tmn
