#pragma once

#include <cstdint>

class wxWindow;

namespace tmn {

// The X11 id of the window's own native window, made native and realised (with its parents) if it was not: the
// window another maker's editor is embedded in, already known to the server. 0 when the toolkit does not run on
// X11. GUI thread.
std::uint64_t nativeChildWindowId(wxWindow& window);

}  // namespace tmn
