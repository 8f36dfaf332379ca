#pragma once

#include <atomic>

#include "gui/bridge/wx_gui_bridge.h"
#include "plugin/gui_service_flag.h"

namespace tmn {

// The plug-in's wx bridge: the wx GUI bridge whose service requests raise the effect's flag instead of the bridge's
// own drain, so that the engine is served at the effect's next dispatcher call or effEditIdle, on the thread that
// started wxWidgets. Built on that thread.
class PluginWxGuiBridge : public WxGuiBridge, public PluginServiceFlag {
public:
    // Any thread: whether it is the thread that started wxWidgets.
    bool isGuiThread() override;
    // Any thread, real-time safe.
    void requestGuiService() override { serviceWanted.store(true, std::memory_order_release); }
    // GUI thread.
    bool takeServiceRequest() override { return serviceWanted.exchange(false, std::memory_order_acquire); }
    // The engine's service runs inside the host's calls: posted boxes wait for the bridge's timer (the host's GUI
    // loop or effEditIdle). Any thread.
    bool showsPostedMessagesOnService() override { return false; }

private:
    std::atomic<bool> serviceWanted{false};  // a service request is pending
};

}  // namespace tmn
