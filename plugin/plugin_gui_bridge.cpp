#include "plugin/plugin_gui_bridge.h"

#include "plugin/plugin_gui.h"

bool PluginGuiBridge::guiLibraryMayStart() { return tmn::PluginGui::instance().mayStartLater(); }

void PluginGuiBridge::attach(EngineGuiBridge* bridge) noexcept {
    if (!bridge) return;
    attachedBridge.store(bridge, std::memory_order_release);
    if (heldMessages.load(std::memory_order_relaxed) > 0) requestGuiService();
}

bool PluginGuiBridge::isGuiThread() {
    EngineGuiBridge* bridge = attached();
    return bridge ? bridge->isGuiThread() : std::this_thread::get_id() == guiThread;
}

void PluginGuiBridge::postMessage(int style, const std::string& text) {
    heldMessages.fetch_add(1, std::memory_order_relaxed);
    EngineGuiBridge::postMessage(style, text);
}

void PluginGuiBridge::showPostedMessages() {
    if (!attached() && mayStart() && heldMessages.load(std::memory_order_relaxed) <= kHeldMessageLimit) return;
    heldMessages.store(0, std::memory_order_relaxed);
    EngineGuiBridge::showPostedMessages();
}
