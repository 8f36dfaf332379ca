/*
 * Defines the bridge's GUI-thread test as wxWidgets' main-thread check.
 */
#include "plugin/wx/plugin_wx_bridge.h"

#include <wx/thread.h>

namespace tmn {

bool PluginWxGuiBridge::isGuiThread() { return wxIsMainThread(); }

}  // namespace tmn
