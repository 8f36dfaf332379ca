#pragma once

// The plug-in's service request: the engine's work for the GUI thread (program changes from MIDI, the MIDI FIFO,
// deferred log rows, posted message boxes) only raises an atomic flag; the effect takes it down at its next
// dispatcher call on the GUI thread, or at effEditIdle, and runs the engine's serviceGuiRequests. Both plug-in bridges,
// the headless one and the wx one, implement it.
class PluginServiceFlag {
public:
    virtual ~PluginServiceFlag() = default;

    // Whether the calling thread is the one that may serve the request. Any thread.
    virtual bool isGuiThread() = 0;
    // Whether a service was requested since the last call; clears the request. GUI thread.
    virtual bool takeServiceRequest() = 0;
};
