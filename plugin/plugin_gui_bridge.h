#pragma once

#include <atomic>
#include <thread>

#include "engine/bridge/gui_bridge.h"
#include "plugin/gui_service_flag.h"

// The plug-in's headless bridge: the host's main thread, the one that created the effect, is the GUI thread. A
// service request from the audio or MIDI thread only raises a flag; the effect's next dispatcher call on the main
// thread takes it down and runs the engine's serviceGuiRequests.
class PluginGuiBridge : public NullGuiBridge, public PluginServiceFlag {
public:
    PluginGuiBridge() : guiThread(std::this_thread::get_id()) {}

    // Any thread.
    bool isGuiThread() override { return std::this_thread::get_id() == guiThread; }
    // Any thread, real-time safe.
    void requestGuiService() override { serviceWanted.store(true, std::memory_order_release); }
    // GUI thread.
    bool takeServiceRequest() override { return serviceWanted.exchange(false, std::memory_order_acquire); }

private:
    const std::thread::id guiThread;         // the thread that built the bridge with its engine
    std::atomic<bool> serviceWanted{false};  // a service request is pending
};
