#pragma once

#include <cstdint>

#include "platform/audio_effect.h"

class qwxGenericNative;
class qwxVSTWrapper;
class wxFrame;

// The plug-in's editor while wxWidgets runs: a borderless frame reparented into the host's X11 window, holding the
// engine's main panel, driven by the host's effEditIdle calls. Every call acts only on the thread that started
// wxWidgets; on another thread it logs one error line and does nothing. No exception leaves a call: it is logged and
// the call answers failure, leaving nothing behind.
class wxVstEditor : public AEffEditor {
public:
    explicit wxVstEditor(qwxVSTWrapper* effect);
    ~wxVstEditor() override;

    // The engine's editor size in a rectangle this editor owns; valid at any time.
    bool getRect(ERect** rect) override;
    // Builds the main panel in a frame inside the host's window (its X11 id); a second open closes first. False,
    // with one log line, when the window names no X window or nothing could be shown.
    bool open(void* window) override;
    // Destroys the main panel and the frame at once; the host's window stays as it was. Nothing without open.
    void close() override;
    // One turn of the event pump, then the engine's service when it was requested.
    void idle() override;

    // The frame inside the host's window while open, else null.
    wxFrame* wrappingWindow() const { return wrapping; }

private:
    bool openOnGuiThread(void* window);
    void closeOnGuiThread();
    void logHostIdentity();
    void discardFrame() noexcept;

    qwxGenericNative* engine;       // the effect's engine; not owned
    qwxVSTWrapper* wrapper;         // the owning effect, for host queries; not owned
    ERect rectangle{0, 0, 10, 10};  // handed to the host
    wxFrame* wrapping = nullptr;    // the frame in the host's window while open; owned
    uint64_t wrappingXWindow = 0;   // the frame's X window while open
};
