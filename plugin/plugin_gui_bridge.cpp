#include "plugin/plugin_gui_bridge.h"

#include "plugin/plugin_gui.h"

bool PluginGuiBridge::guiLibraryMayStart() { return tmn::PluginGui::instance().mayStartLater(); }

void PluginGuiBridge::attach(EngineGuiBridge* bridge) {
    if (!bridge) return;
    attachedBridge.store(bridge, std::memory_order_release);
    passPostedMessagesTo(*bridge);
}

// The attached bridge's request posts to its GUI timer: atomics only, as the wake.
void PluginGuiBridge::requestGuiService() {
    serviceWanted.store(true, std::memory_order_release);
    if (EngineGuiBridge* bridge = attached()) bridge->requestGuiService();
    if (tmn::ServiceThread* thread = wakeTarget.load(std::memory_order_acquire)) thread->wake();
}

bool PluginGuiBridge::isGuiThread() {
    EngineGuiBridge* bridge = attached();
    return bridge ? bridge->isGuiThread() : std::this_thread::get_id() == guiThread;
}

int PluginGuiBridge::verticalScrollbarWidth() {
    int answered = answeredBarWidth.load(std::memory_order_acquire);
    if (answered > 0) return answered;
    const int width = target().verticalScrollbarWidth();
    return answeredBarWidth.compare_exchange_strong(answered, width, std::memory_order_acq_rel) ? width : answered;
}

// A box queued here while another thread attaches is passed on by whichever of the two comes second.
void PluginGuiBridge::postMessage(int style, const std::string& text) {
    if (EngineGuiBridge* bridge = attached()) {
        bridge->postMessage(style, text);
        return;
    }
    EngineGuiBridge::postMessage(style, text);
    if (EngineGuiBridge* bridge = attached()) passPostedMessagesTo(*bridge);
}
