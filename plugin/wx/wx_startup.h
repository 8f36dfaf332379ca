#pragma once

#include <wx/app.h>

// The plug-in's wxWidgets application: no members, no events of its own; the host's effEditIdle calls drive its
// windows.
class MyDllApp : public wxApp {
public:
    bool OnInit() override { return true; }
    int OnExit() override { return 0; }
};

// The one application object, set when it is created and never cleared while it lives.
extern MyDllApp* theDllApp;

// The application-creation hook that wxEntryStart calls.
wxAppConsole* createPluginApp();

// Starts wxWidgets with the shared object's path as argv[0]; false when it cannot (no display). Host's main thread.
bool startPluginWx(const char* libraryPath);

namespace tmn {

// Starts wxWidgets on the first call in the process, unless the process already runs it. Without a display the
// failure is logged once and the plug-in works without an editor. Once wxWidgets runs (ours or the host's), the GUI
// layer is set up on its thread: the PNG and JPEG image handlers where missing, the panel factory, the wx message
// box, and the effect's hooks for the wx bridge and the wx editor. Never cleaned up: the library stays loaded.
void startPluginWxOnce();

// Test hook: the next editor open throws once, after its checks. Armed by armEditorThrowOnce, or by
// TMN_PLUGIN_EDITOR_THROW_ONCE in the environment when wxWidgets is set up. GUI thread.
void armEditorThrowOnce();
void throwIfEditorTestAsks();

}  // namespace tmn
