/*
 * Lets the input simulator type a keysym the X keyboard map has no key for. It looks for the
 * highest keycode with no symbols and binds the keysym to it, for both the plain and the shifted
 * level.
 */
#include "tests/gui/controls2/spare_keycode.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace tmn::test {

bool mapToSpareKeycode(unsigned long keysym) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    // Already typeable, so the keyboard map is left unchanged.
    if (XKeysymToKeycode(display, keysym) != 0) return true;
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perCode);
    int spare = 0;
    // The scan runs from the highest keycode downward and stops at the first keycode whose every
    // level is NoSymbol.
    for (int code = last; code >= first && spare == 0; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) empty = empty && map[(code - first) * perCode + i] == NoSymbol;
        if (empty) spare = code;
    }
    XFree(map);
    if (spare == 0) return false;
    KeySym symbols[2] = {keysym, keysym};
    // Two symbols per keycode for one keycode: both levels get the keysym.
    XChangeKeyboardMapping(display, spare, 2, symbols, 1);
    // The sync makes sure the server has applied the new mapping before the lookup below.
    XSync(display, False);
    return XKeysymToKeycode(display, keysym) != 0;
}

}  // namespace tmn::test
