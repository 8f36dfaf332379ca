#pragma once

#include <cstdint>

class wxWindow;

namespace tmn {

// The window of the host's own wxWidgets whose GTK widget's GDK window is the X window the host gave (its id), when
// the host runs wxWidgets in this process; else null. Looks through every top-level window and its descendants;
// a window whose GDK window has no X window of its own is passed over without being given one. GUI thread.
wxWindow* findHostWxWindow(uint64_t xWindow);

}  // namespace tmn
