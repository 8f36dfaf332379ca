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

// Starts wxWidgets with the given path as argv[0]; false when it cannot (no display). Host's GUI thread.
bool startPluginWx(const char* programPath);

namespace tmn {

// Starts wxWidgets on the first call in the process, unless the process already runs it, with the plug-in's file as
// argv[0]. Without a display, or in a process that holds GTK 2, the failure is logged once and the plug-in works
// without an editor. Once wxWidgets runs (ours or the host's), the GUI layer is set up on its thread: the PNG and JPEG
// image handlers where missing, the panel factory and the wx message box. Never cleaned up: the library stays loaded.
// Answers whether the GUI runs; later calls answer the first one's result. Host's GUI thread.
bool startPluginGuiOnce(const char* pluginPath);

// Test hook: the next editor open throws once, after its checks. Armed by armEditorThrowOnce, or by
// TMN_PLUGIN_EDITOR_THROW_ONCE in the environment when wxWidgets is set up. GUI thread.
void armEditorThrowOnce();
void throwIfEditorTestAsks();

}  // namespace tmn
