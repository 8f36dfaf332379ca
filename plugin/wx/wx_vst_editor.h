#pragma once

#include <cstdint>

#include "plugin/gui_library_interface.h"

class qwxGenericNative;
class wxFrame;

// The plug-in's editor while wxWidgets runs: a borderless frame reparented into the host's X11 window, holding the
// engine's main panel, driven by the host's effEditIdle calls. Every call acts only on the thread that started
// wxWidgets; on another thread it logs one error line and does nothing. No exception leaves a call: it is logged and
// the call answers failure, leaving nothing behind.
class wxVstEditor {
public:
    // The effect's calls and its engine; both outlive the editor's windows.
    explicit wxVstEditor(const TmnGuiEffect& effect);
    ~wxVstEditor();
    wxVstEditor(const wxVstEditor&) = delete;
    wxVstEditor& operator=(const wxVstEditor&) = delete;

    // Builds the main panel in a frame inside the host's window (its X11 id); a second open closes first. False,
    // with one log line, when the window names no X window or nothing could be shown.
    bool open(void* window);
    // Destroys the main panel and the frame at once; the host's window stays as it was. Nothing without open.
    void close();
    // In the plug-in's own wx application: one turn of the event pump, then the engine's service when it was
    // requested. In a host's application nothing: the host's loop serves the windows.
    void idle();

    // The frame inside the host's window while open, else null.
    wxFrame* wrappingWindow() const { return wrapping; }

private:
    bool openOnGuiThread(void* window);
    void closeOnGuiThread();
    void logHostIdentity();
    void discardFrame() noexcept;

    TmnGuiEffect effect;           // the plug-in's calls for the effect
    qwxGenericNative* engine;      // the effect's engine; not owned
    wxFrame* wrapping = nullptr;   // the frame in the host's window while open; owned
    uint64_t wrappingXWindow = 0;  // the frame's X window while open
};
