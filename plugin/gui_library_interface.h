#pragma once

// The boundary between the plug-in and its GUI library ("TormalinII_gui.2", next to the plug-in's file), which
// holds the toolkit, the editor and the module panels. Plain C: only integers, texts and opaque handles cross it, no
// exception leaves a call, and each side frees what it allocates. The plug-in opens the library at the first editor
// open and finds the table through the one exported function TMN_GUI_LIBRARY_ENTRY.
//
// The GUI works on the effect's engine through the engine code of the plug-in's file, which the library links
// against: one copy of the engine's code and of its process-wide state (the log, the panel factory, the process
// folders). The engine reaches its windows through the bridge the GUI attaches to it.
//
// Threads: start and every session call run on the host's GUI thread, the one that starts the toolkit (isGuiThread
// may be asked anywhere); the session calls log one line and do nothing elsewhere, and nothing with a null session.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TMN_GUI_INTERFACE_VERSION 2u
#define TMN_GUI_LIBRARY_ENTRY "tmnGuiLibrary"
#define TMN_GUI_HOST_TEXT_BYTES 70

// The host's identity as the editor logs it at open; texts are zero-terminated.
typedef struct TmnHostIdentity {
    char vendor[TMN_GUI_HOST_TEXT_BYTES];
    char product[TMN_GUI_HOST_TEXT_BYTES];
    int32_t vendorVersion;
    int32_t vstVersion;
} TmnHostIdentity;

// One effect as its GUI session sees it. The plug-in owns it; the session keeps a copy. Every call gets the context
// back unchanged.
typedef struct TmnGuiEffect {
    void* context;  // the plug-in's effect
    void* engine;   // the effect's engine
    // Fills in the host's identity. GUI thread.
    void (*hostIdentity)(void* context, TmnHostIdentity* identity);
    // Runs the engine's work queued for the GUI thread under the effect's lock; when another thread holds that lock,
    // asks for the service again (the session's timer comes back). GUI thread.
    void (*serveMainThread)(void* context);
    // Routes the engine's GUI requests to the session's bridge from now on, for the rest of the engine's life; the
    // session keeps the bridge until it is destroyed, after the engine. GUI thread.
    void (*attachBridge)(void* context, void* bridge);
    // The session's timer turned: the GUI thread's loop runs, and the session serves the engine's requests. The
    // session calls it when it is made and at each turn of its heartbeat timer. GUI thread.
    void (*timerTurned)(void* context);
} TmnGuiEffect;

// The library's calls. Answers of int32_t are 1 for yes and 0 for no.
typedef struct TmnGuiLibrary {
    uint32_t version;  // TMN_GUI_INTERFACE_VERSION
    // Starts the toolkit once per process (or joins the one the host runs) and sets the GUI up; the plug-in's file
    // path becomes the toolkit's program name. pluginIdentity is the plug-in's address of tmn::createPluginEffect:
    // a library bound to another copy of the plug-in refuses. Later calls answer the first one's result. Every
    // failure is logged once.
    int32_t (*start)(const char* pluginPath, const void* pluginIdentity);
    // Whether the calling thread is the toolkit's GUI thread.
    int32_t (*isGuiThread)(void);
    // The GUI of one effect: its bridge (attached at once) and its editor. Null off the GUI thread or on failure.
    void* (*createSession)(const TmnGuiEffect* effect);
    // Deletes a session and everything it made; the plug-in calls it after the effect's engine is gone.
    void (*destroySession)(void* session);
    // Builds the editor inside the host's X11 window (its id as a pointer); a second open closes first.
    int32_t (*openEditor)(void* session, void* window);
    // Destroys the editor's windows; nothing without an open.
    void (*closeEditor)(void* session);
    // One turn of the toolkit's event pump, then the engine's queued work.
    void (*idleEditor)(void* session);
} TmnGuiLibrary;

// The library's one exported function: its table when it speaks the version asked for, else null.
typedef const TmnGuiLibrary* (*TmnGuiLibraryEntry)(uint32_t version);

#ifdef __cplusplus
}
#endif
