#pragma once

#include <cstdint>

#include "plugin/gui_library_interface.h"

class qwxGenericNative;
class wxFrame;
class wxWindow;
class wxWindowDestroyEvent;

// The plug-in's editor while wxWidgets runs, holding the engine's main panel, driven by the host's effEditIdle calls.
// In a host that runs wxWidgets itself and gave the X window of one of its own wx windows, the editor is a child panel
// of that window: GTK then counts it inside the host's dialogs and their grabs. Elsewhere it is a borderless frame
// reparented into the host's X11 window. While open, that window is an editor root of the modal guard: dialogs above it
// count as the plug-in's. Every call acts only on the thread that started wxWidgets; on another thread
// it logs one error line and does nothing. No exception leaves a call: it is logged and the call answers failure,
// leaving nothing behind.
class wxVstEditor {
public:
    // The effect's calls and its engine; both outlive the editor's windows.
    explicit wxVstEditor(const TmnGuiEffect& effect);
    ~wxVstEditor();
    wxVstEditor(const wxVstEditor&) = delete;
    wxVstEditor& operator=(const wxVstEditor&) = delete;

    // Builds the main panel inside the host's window (its X11 id); a second open closes first. False, with one log
    // line, when the window names no X window or nothing could be shown.
    bool open(void* window);
    // Destroys the main panel and the editor's window at once; the host's window stays as it was. Nothing without
    // open, nor after the host's window took the editor down with it.
    void close();
    // In the plug-in's own wx application: one turn of the event pump, then the engine's service when it was
    // requested. In a host's application nothing: the host's loop serves the windows.
    void idle();

    // The editor's window while open (the frame inside the host's window, or the child panel of the host's wx
    // window), else null.
    wxWindow* wrappingWindow() const;

private:
    bool openOnGuiThread(void* window);
    void openAsChildOf(wxWindow& host, int width, int height);
    bool openAsReparentedFrame(uint64_t hostWindow, int width, int height);
    void closeOnGuiThread();
    void logHostIdentity();
    // The host's wx window is being destroyed with the editor inside: the editor's own teardown, once.
    void onHostWindowDestroyed(wxWindowDestroyEvent& event);
    void discardWindows() noexcept;
    void discardChildPanel() noexcept;
    void discardFrame() noexcept;

    TmnGuiEffect effect;               // the plug-in's calls for the effect
    qwxGenericNative* engine;          // the effect's engine; not owned
    wxFrame* wrapping = nullptr;       // the frame in the host's window while open; owned
    uint64_t wrappingXWindow = 0;      // the frame's X window while open
    wxWindow* hostWxWindow = nullptr;  // the host's wx window holding the child panel while open; not owned
    wxWindow* childPanel = nullptr;    // the editor's child panel of it while open; owned
};
