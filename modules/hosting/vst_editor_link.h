#pragma once

#include <mutex>

class qwxVSThost;

namespace tmn {

// An editor window's way back to its host. The window keeps it for its whole life; the host cuts it when it goes,
// so a window that closes after its host has gone (its host was deleted on another thread) reaches nothing.
class VstEditorLink {
public:
    explicit VstEditorLink(qwxVSThost& host) : linkedHost(&host) {}
    VstEditorLink(const VstEditorLink&) = delete;
    VstEditorLink& operator=(const VstEditorLink&) = delete;

    // The user closed the window: the host learns that its editor is no longer open. GUI thread.
    void editorClosed();
    // The host goes: later calls reach nothing. Any thread; waits only for a running editorClosed.
    void cut();

private:
    std::mutex lock;                   // guards linkedHost
    qwxVSThost* linkedHost = nullptr;  // the host, null once cut
};

}  // namespace tmn
