#pragma once

#include <chrono>

namespace tmn {

// One turn of the editor's event pump for hosts that never iterate GLib's default context: the context's pending
// work (paints, timers, X events) while there is some and the budget lasts, then wx's pending events and one idle
// round. It pumps only the plug-in's own wx application: in a host that runs wxWidgets, the host's loop serves the
// editor, and a pump would run the host's pending events and deferred deletions inside its own call. A call nested
// in a modal loop of ours, or in another pump turn, returns at once. Answers whether it pumped. GUI thread.
bool pumpEditorEvents(std::chrono::microseconds budget);

}  // namespace tmn
