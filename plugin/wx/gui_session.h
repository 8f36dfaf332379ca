#pragma once

#include <wx/timer.h>

#include <memory>

#include "gui/bridge/wx_gui_bridge.h"
#include "plugin/gui_library_interface.h"
#include "plugin/wx/wx_vst_editor.h"

namespace tmn {

// The GUI of one effect while wxWidgets runs: the wx bridge, attached to the effect's engine at once, whose timer
// serves the engine through the effect, and the editor. A heartbeat timer tells the effect that the GUI thread's loop
// turns, so that its service thread leaves the requests to this session while it does and serves them where it does
// not (a host that runs no GLib loop). Made, used and deleted on the GUI thread; deleted after the effect's engine, so
// the bridge serves the engine to its end.
class GuiSession {
public:
    explicit GuiSession(const TmnGuiEffect& effect);

    WxGuiBridge& bridge() { return *engineBridge; }
    wxVstEditor& editor() { return *windows; }

private:
    std::unique_ptr<WxGuiBridge> engineBridge;  // the engine's way to its windows
    std::unique_ptr<wxVstEditor> windows;       // the editor; goes before the bridge
    wxTimer heartbeat;                          // tells the effect each turn of the loop; stops first
};

}  // namespace tmn
