#pragma once

namespace tmn {
class ServiceThread;
}

// The plug-in's service request: the engine's work for the GUI thread (program changes from MIDI, the MIDI FIFO,
// deferred log rows, posted message boxes) only raises an atomic flag, wakes the effect's own service thread and,
// where the effect's GUI session is attached, reaches its GUI timer. The effect takes the flag down at its next
// dispatcher call on the GUI thread, or at effEditIdle, and runs the engine's serviceGuiRequests; the service thread
// serves what needs no GUI where no GUI thread does. The plug-in's bridge implements it.
class PluginServiceFlag {
public:
    virtual ~PluginServiceFlag() = default;

    // Whether the calling thread is the one that may serve the request. Any thread.
    virtual bool isGuiThread() = 0;
    // Whether a service was requested since the last call; clears the request. GUI thread.
    virtual bool takeServiceRequest() = 0;
    // From now on each request also wakes the thread; null: none. Host's thread.
    virtual void wakeOnRequest(tmn::ServiceThread* thread) noexcept = 0;
};
